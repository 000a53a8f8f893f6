// SPDX-License-Identifier: GPL-3.0-or-later
// The index lists of the help, their titles and entries as they stand.
#include "help/help_index.hpp"

#include <iterator>

#include "core/state.hpp"

// The target of a PAGE entry is a help topic, that of a LIST entry the path code of another list.
// The kind tells which, so a target must not be read without it.
#define PAGE(name, page) \
  { name, HELP_PAGE, page }
#define LIST(name, code) \
  { name, HELP_LIST, code }

// The order is tied to the path codes: going up from a list, index_step takes the last decimal
// digit of its code as the selection in the parent. A LIST entry must therefore stand at the
// position its code ends in, counted from 0. The same holds for the other tables with LIST
// entries.
static const HelpEntry general_entries[] = {
    LIST("File", PATH_FILE),       LIST("Model", PATH_MODEL), LIST("Edit", PATH_EDIT),
    LIST("Program", PATH_PROGRAM), LIST("Setup", PATH_SETUP), LIST("Help", PATH_HELP),
};
static const HelpEntry file_entries[] = {
    PAGE("Load", TOPIC_LOAD),     PAGE("Save", TOPIC_SAVE),   PAGE("Save As", TOPIC_SAVE_AS),
    PAGE("Delete", TOPIC_DELETE), PAGE("Print", TOPIC_PRINT), PAGE("Go to DOS", TOPIC_GO_TO_DOS),
    PAGE("Exit", TOPIC_EXIT),
};
static const HelpEntry model_entries[] = {
    PAGE("Model Type", TOPIC_MODEL_TYPE),
    PAGE("Destination", TOPIC_DESTINATION),
};
static const HelpEntry edit_entries[] = {
    LIST("Key Assignment", PATH_KEY_ASSIGNMENT),
    LIST("Optional Feature", PATH_OPTIONAL_FEATURE),
    LIST("Channel Information", PATH_CHANNELS),
};
// Test Mode stands at position 2, so PATH_TEST_MODE has to end in 2 for the way up to land on it.
static const HelpEntry program_entries[] = {
    PAGE("Read From Radio", TOPIC_READ_FROM_RADIO),
    PAGE("Write To Radio", TOPIC_WRITE_TO_RADIO),
    LIST("Test Mode", PATH_TEST_MODE),
};
static const HelpEntry setup_entries[] = {
    PAGE("Communication Port", TOPIC_COMMUNICATION_PORT),
    LIST("Display Color", PATH_DISPLAY_COLOUR),
    PAGE("Help Path", TOPIC_HELP_PATH),
};
// The first two are written out because their kind is HELP_FULL_SCREEN. Their targets still count
// as pages in help_entry_for_page, which passes over HELP_LIST entries only.
static const HelpEntry help_entries[] = {
    {"General Help", HELP_FULL_SCREEN, TOPIC_GENERAL},
    {"Keyboard Help", HELP_FULL_SCREEN, TOPIC_KEYBOARD},
    PAGE("About VRC-38T Help", TOPIC_ABOUT),
};
static const HelpEntry key_entries[] = {PAGE("Moni Key", TOPIC_MONI_KEY)};
static const HelpEntry feature_entries[] = {
    PAGE("Time Out Timer", TOPIC_TIME_OUT_TIMER),
    PAGE("TOT Rekey Time", TOPIC_TOT_REKEY_TIME),
    PAGE("TOT Reset Time", TOPIC_TOT_RESET_TIME),
    PAGE("Squelch Level", TOPIC_SQUELCH_LEVEL),
    PAGE("Beep Tone", TOPIC_BEEP_TONE),
    PAGE("Battery Save", TOPIC_BATTERY_SAVE),
    PAGE("Busy Channel Lockout", TOPIC_BUSY_CHANNEL_LOCKOUT),
    PAGE("Self-Programming", TOPIC_SELF_PROGRAMMING),
};
static const HelpEntry channel_entries[] = {
    PAGE("Frequency Receive/Transmit", TOPIC_RECEIVE),
    PAGE("ST/DST", TOPIC_ST_DST),
    PAGE("Beat Shift", TOPIC_BEAT_SHIFT),
    PAGE("Data Copy", TOPIC_DATA_COPY),
    PAGE("Data Delete", TOPIC_DATA_DELETE),
};
static const HelpEntry test_entries[] = {
    PAGE("Frequency Channel", TOPIC_FREQUENCY_CHANNEL),
    PAGE("Signalling Tone", TOPIC_SIGNALLING_TONE),
    PAGE("Frequency Tune", TOPIC_FREQUENCY_TUNE),
    PAGE("RF Power", TOPIC_RF_POWER),
    PAGE("Battery", TOPIC_BATTERY),
    PAGE("Squelch (Tight)", TOPIC_SQUELCH_TIGHT),
    PAGE("Squelch (Open)", TOPIC_SQUELCH_OPEN),
    PAGE("ST Deviation", TOPIC_ST_DEVIATION),
    PAGE("DST Deviation", TOPIC_DST_DEVIATION),
    PAGE("Print Tuning Data", TOPIC_PRINT_TUNING_DATA),
};
// This list and the colour roles below it carry the same title in help_lists; only their codes
// tell them apart.
static const HelpEntry display_entries[] = {
    LIST("Color Color", PATH_COLOUR_ROLES),
    PAGE("Black Color", TOPIC_BLACK_COLOUR),
};
// The eight colour roles, in the order of the colour dialog.
static const HelpEntry colour_entries[] = {
    PAGE("Display Back Color", TOPIC_COLOUR_ROLE + 0),
    PAGE("Input Data Color", TOPIC_COLOUR_ROLE + 1),
    PAGE("Feature Highlight Color", TOPIC_COLOUR_ROLE + 2),
    PAGE("Screen Bordor Inf. Color", TOPIC_COLOUR_ROLE + 3),
    PAGE("Windows Menu Color", TOPIC_COLOUR_ROLE + 4),
    PAGE("General Messege Color", TOPIC_COLOUR_ROLE + 5),
    PAGE("Windows Color", TOPIC_COLOUR_ROLE + 6),
    PAGE("Help Window Color", TOPIC_COLOUR_ROLE + 7),
};

// Gives two initialisers, the pointer and the count, so a count follows its table when entries are
// added. It takes the array itself; std::size does not compile on a pointer.
#define ENTRIES(a) a, int(std::size(a))

// Rows are found by code, so their order is free, but a code must occur once: help_list returns
// the first match. A new list needs a row here as well as a LIST entry in its parent.
const HelpList help_lists[] = {
    {PATH_GENERAL_INDEX, "< General Index >", ENTRIES(general_entries)},
    {PATH_FILE, "< File Index >", ENTRIES(file_entries)},
    {PATH_MODEL, "< Model Comfirm Index >", ENTRIES(model_entries)},
    {PATH_EDIT, "< Edit Index >", ENTRIES(edit_entries)},
    {PATH_PROGRAM, "< Program Index >", ENTRIES(program_entries)},
    {PATH_SETUP, "< Setup Index >", ENTRIES(setup_entries)},
    {PATH_HELP, "< Help Index >", ENTRIES(help_entries)},
    {PATH_KEY_ASSIGNMENT, "< Key Assignment Index >", ENTRIES(key_entries)},
    {PATH_OPTIONAL_FEATURE, "< Optional Feature Index >", ENTRIES(feature_entries)},
    {PATH_CHANNELS, "< Channel Information Index >", ENTRIES(channel_entries)},
    {PATH_TEST_MODE, "< Test Mode Index >", ENTRIES(test_entries)},
    {PATH_DISPLAY_COLOUR, "< Display Color Index >", ENTRIES(display_entries)},
    {PATH_COLOUR_ROLES, "< Display Color Index >", ENTRIES(colour_entries)},
};
const int help_list_count = int(std::size(help_lists));

// Null when the path code has no list of its own; index_step handles that case in both directions.
const HelpList* help_list(uint16_t code) {
  for (const HelpList& list : help_lists)
    if (list.code == code) return &list;
  return nullptr;
}

// HELP_LIST entries are skipped because their target is a path code, which could equal a topic
// number by chance. Returns the position in the list, or -1.
int help_entry_for_page(const HelpList& list, int page) {
  for (int k = 0; k < list.count; k++)
    if (list.entries[k].kind != HELP_LIST && list.entries[k].target == page) return k;
  return -1;
}

// Takes one step through the index tree and returns the new selection. The position is held in
// g.screen: menu_path names the list, and help_topic is TOPIC_INDEX while the list itself is
// shown, else the page opened from it.
int index_step(int direction, int selection) {
  ScreenState& s = g.screen;
  const HelpList* list = help_list(s.menu_path);
  if (direction == HELP_DOWN) {
    // Without a list or a valid entry, the position and the selection stay as they were.
    if (!list || selection < 0 || selection >= list->count) return selection;
    const HelpEntry& e = list->entries[selection];
    // Entering a list changes menu_path and starts on its first entry.
    if (e.kind == HELP_LIST) {
      s.menu_path = e.target;
      s.help_topic = TOPIC_INDEX;
      return 0;
    }
    // For a page menu_path stays, and the way up uses it to find the list again.
    s.help_topic = e.target;
    return selection;
  }
  // A direction other than HELP_DOWN counts as up.
  if (s.help_topic != TOPIC_INDEX) {
    // Up from a page: the list of the menu path, on the entry that leads to the page.
    int page = s.help_topic;
    s.help_topic = TOPIC_INDEX;
    // The path has no list to return to, so the step ends at the general index.
    if (!list) {
      s.menu_path = PATH_GENERAL_INDEX;
      return selection;
    }
    // A page the list does not hold puts the selection on the first entry.
    int k = help_entry_for_page(*list, page);
    return k >= 0 ? k : 0;
  }
  // Up from a list: its parent, on the entry that leads to it.
  if (s.menu_path == PATH_GENERAL_INDEX || !list) return selection;
  // The code is kept before menu_path is overwritten, since both results come from it: a code of
  // 123 would lead to list 12 with entry 3 selected.
  int code = s.menu_path;
  s.menu_path = uint16_t(code / 10);
  return code % 10;
}
