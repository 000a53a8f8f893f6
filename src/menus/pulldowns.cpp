// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/pulldowns.hpp"

#include "core/state.hpp"
#include "screen/help_context.hpp"

// Holds the pull-downs as constant tables and works out how much of a menu shows at the moment.
// Each row of pulldowns points to one item table and one separator list, and its place must match
// the Pulldown enum, since callers index it by menu number. The tables never change. The mode
// flags in g.frame decide through visible_items how many items count, and bottom_row builds on
// that number.
#define V "\xB3"  // │

// Columns are screen columns, not offsets into the text. With the box at x 0, the line character
// stands at 0 and a blank at 1, so the L of Load is at 2 and the A of "save As" at 7.
static const MenuItem file_items[] = {
    {V " Load       " V, 2, 'L', 2, PATH_FILE, TOPIC_LOAD, ACTION_LOAD},
    {V " Save(=F4)  " V, 3, 'S', 2, PATH_FILE, TOPIC_SAVE, ACTION_SAVE},
    {V " save As    " V, 4, 'A', 7, PATH_FILE, TOPIC_SAVE_AS, ACTION_SAVE_AS},
    {V " Delete     " V, 5, 'D', 2, PATH_FILE, TOPIC_DELETE, ACTION_DELETE},
    {V " Print(=F5) " V, 7, 'P', 2, PATH_FILE, TOPIC_PRINT, ACTION_PRINT},
    {V " Go to dos  " V, 9, 'G', 2, PATH_FILE, TOPIC_GO_TO_DOS, ACTION_GO_TO_DOS},
    {V " eXit (=F3) " V, 10, 'X', 3, PATH_FILE, TOPIC_EXIT, ACTION_EXIT},
};
// These are the rows the item table skips. The closing 0 cannot be mistaken for a separator,
// because row 0 holds the tabs.
static const int file_separators[] = {6, 8, 0};

static const MenuItem model_items[] = {
    {V " Model Confirm " V, 2, 0, 0, PATH_MODEL, TOPIC_INDEX, ACTION_MODEL_CONFIRM},
};

// The last two items show only in fmake_mode. They are hidden by shortening the count, so they
// must stay at the end.
static const MenuItem edit_items[] = {
    {V " Key assignment   " V, 2, 'K', 15, PATH_KEY_ASSIGNMENT, TOPIC_INDEX, ACTION_KEY_ASSIGNMENT},
    {V " Optional feature " V, 3, 'O', 15, PATH_OPTIONAL_FEATURE, TOPIC_INDEX, ACTION_OPTIONAL_FEATURE},
    {V " Frequency table  " V, 4, 'F', 15, HELP_KEEP, HELP_KEEP, ACTION_FREQUENCY_TABLE},
    {V " Signalling table " V, 5, 'S', 15, HELP_KEEP, HELP_KEEP, ACTION_SIGNALLING_TABLE},
};

// Memory map and Clear EEPROM show only in memmap_mode, and must stay last for the same reason as
// in edit_items.
static const MenuItem program_items[] = {
    {V " Read from radio         " V, 2, 'R', 21, PATH_PROGRAM, TOPIC_READ_FROM_RADIO, ACTION_READ},
    {V " Write to radio          " V, 3, 'W', 21, PATH_PROGRAM, TOPIC_WRITE_TO_RADIO, ACTION_WRITE},
    {V " Test mode               " V, 4, 'T', 21, PATH_TEST_MODE, TOPIC_INDEX, ACTION_TEST_MODE},
    {V " Memory map              " V, 5, 'M', 21, PATH_PROGRAM, TOPIC_INDEX, ACTION_MEMORY_MAP},
    {V " Clear EEPROM            " V, 6, 'C', 21, PATH_PROGRAM, TOPIC_INDEX, ACTION_CLEAR_EEPROM},
};

static const MenuItem setup_items[] = {
    {V " Communication port " V, 2, 'C', 30, PATH_SETUP, TOPIC_COMMUNICATION_PORT, ACTION_PORT},
    {V " Display color      " V, 3, 'D', 30, PATH_DISPLAY_COLOUR, TOPIC_INDEX, ACTION_DISPLAY_COLOUR},
    {V " Help path          " V, 4, 'H', 30, PATH_SETUP, TOPIC_HELP_PATH, ACTION_HELP_PATH},
};

static const MenuItem help_items[] = {
    {V " General help  " V, 2, 'G', 64, PATH_HELP, TOPIC_GENERAL, ACTION_HELP},
    {V " Keyboard help " V, 3, 'K', 64, PATH_HELP, TOPIC_KEYBOARD, ACTION_HELP},
    {V " About VRC-38T " V, 4, 'A', 64, PATH_HELP, TOPIC_ABOUT, ACTION_ABOUT},
};

static const int no_separators[] = {0};

// Row 1 corners: ├ ┐ under tabs that stand on the box's left edge, ┌ ┤ under the Help tab.
const PulldownBox pulldowns[MENU_COUNT] = {
    {0, 14, V " File " V, 0, 0xC3, 0xBF, 7, file_items, 7, file_separators, 2, 10},
    {6, 17, V " Model " V, 6, 0xC3, 0xBF, 14, model_items, 1, no_separators, 8, 13},
    {13, 20, V " Edit " V, 13, 0xC3, 0xBF, 20, edit_items, 4, no_separators, 15, 16},
    {19, 27, V " Program " V, 19, 0xC3, 0xBF, 29, program_items, 5, no_separators, 21, 23},
    {28, 22, V " Setup " V, 28, 0xC3, 0xBF, 36, setup_items, 3, no_separators, 30, 18},
    {62, 17, V " F1=Help " V, 68, 0xDA, 0xB4, 68, help_items, 3, no_separators, 64, 13},
};

// Gives a count of leading items, not a set of them. The literals 2 and 3 have to follow any item
// added to or moved within the Edit or Program table.
int visible_items(int m) {
  if (m == MENU_EDIT && !g.frame.fmake_mode) return 2;
  if (m == MENU_PROGRAM && !g.frame.memmap_mode) return 3;
  return pulldowns[m].item_count;
}

// Goes by the row of the last visible item, so separators are allowed for. File ends at 10 + 1 =
// 11; Edit ends at row 4 with two items and at row 6 with four.
int bottom_row(int m) {
  const PulldownBox& p = pulldowns[m];
  return p.items[visible_items(m) - 1].row + 1;
}
