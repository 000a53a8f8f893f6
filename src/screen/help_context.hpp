// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the user is, for F1: every menu and screen sets the menu path code (the menu or window,
// and through it the help's index list) and the help topic (the help page) before it reads a key.
#include <cstdint>

enum MenuPath : uint16_t {
  PATH_GENERAL_INDEX = 1,
  PATH_FILE = 10,
  PATH_MODEL = 11,
  PATH_EDIT = 12,
  PATH_PROGRAM = 13,
  PATH_SETUP = 14,
  PATH_HELP = 15,
  PATH_KEY_ASSIGNMENT = 120,
  PATH_OPTIONAL_FEATURE = 121,
  PATH_CHANNELS = 122,
  PATH_TEST_MODE = 132,
  PATH_DISPLAY_COLOUR = 141,
  PATH_COLOUR_ROLES = 1410,
};

// The help pages, by the index entry that leads to each.
enum HelpTopic : uint16_t {
  TOPIC_GENERAL = 0,
  TOPIC_KEYBOARD,
  TOPIC_ABOUT,
  TOPIC_LOAD,
  TOPIC_SAVE,
  TOPIC_SAVE_AS,
  TOPIC_DELETE,
  TOPIC_PRINT,
  TOPIC_GO_TO_DOS,
  TOPIC_EXIT,
  TOPIC_MODEL_TYPE,
  TOPIC_DESTINATION,
  TOPIC_MONI_KEY,
  TOPIC_TIME_OUT_TIMER,
  TOPIC_TOT_REKEY_TIME,
  TOPIC_TOT_RESET_TIME,
  TOPIC_SQUELCH_LEVEL,
  TOPIC_BEEP_TONE,
  TOPIC_BATTERY_SAVE,
  TOPIC_BUSY_CHANNEL_LOCKOUT,
  TOPIC_SELF_PROGRAMMING,
  TOPIC_RECEIVE,  // the channel table's frequency columns
  TOPIC_ST_DST,
  TOPIC_BEAT_SHIFT,
  TOPIC_DATA_COPY,
  TOPIC_DATA_DELETE,
  TOPIC_NO_ENTRY,  // a page no index entry leads to
  TOPIC_READ_FROM_RADIO,
  TOPIC_WRITE_TO_RADIO,
  TOPIC_FREQUENCY_CHANNEL,  // the first page of the test mode
  TOPIC_SIGNALLING_TONE,
  TOPIC_FREQUENCY_TUNE,
  TOPIC_RF_POWER,
  TOPIC_BATTERY,
  TOPIC_SQUELCH_TIGHT,
  TOPIC_SQUELCH_OPEN,
  TOPIC_ST_DEVIATION,
  TOPIC_DST_DEVIATION,
  TOPIC_PRINT_TUNING_DATA,
  TOPIC_COMMUNICATION_PORT,
  TOPIC_BLACK_COLOUR,
  TOPIC_COLOUR_ROLE,  // the first of the eight colour roles, 41..48
  TOPIC_HELP_PATH = 49,
  TOPIC_PRINTING_TUNING_DATA = 104,  // the print of the tuning data runs under it
  TOPIC_INDEX = 1000,                // the index list of the menu path
};
