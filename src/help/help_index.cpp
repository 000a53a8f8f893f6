// The index lists of the help, their titles and entries as they stand.
#include "help/help_index.hpp"

#include "frame/state.hpp"

#define PAGE(name, page) \
  { name, HELP_PAGE, page }
#define LIST(name, code) \
  { name, HELP_LIST, code }

static const HelpEntry general_entries[] = {
    LIST("File", 10),    LIST("Model", 11), LIST("Edit", 12),
    LIST("Program", 13), LIST("Setup", 14), LIST("Help", 15),
};
static const HelpEntry file_entries[] = {
    PAGE("Load", 3),  PAGE("Save", 4),      PAGE("Save As", 5), PAGE("Delete", 6),
    PAGE("Print", 7), PAGE("Go to DOS", 8), PAGE("Exit", 9),
};
static const HelpEntry model_entries[] = {PAGE("Model Type", 10), PAGE("Destination", 11)};
static const HelpEntry edit_entries[] = {
    LIST("Key Assignment", 120),
    LIST("Optional Feature", 121),
    LIST("Channel Information", 122),
};
static const HelpEntry program_entries[] = {
    PAGE("Read From Radio", 27),
    PAGE("Write To Radio", 28),
    LIST("Test Mode", 132),
};
static const HelpEntry setup_entries[] = {
    PAGE("Communication Port", 39),
    LIST("Display Color", 141),
    PAGE("Help Path", 49),
};
static const HelpEntry help_entries[] = {
    {"General Help", HELP_FULL_SCREEN, 0},
    {"Keyboard Help", HELP_FULL_SCREEN, 1},
    PAGE("About VRC-38T Help", 2),
};
static const HelpEntry key_entries[] = {PAGE("Moni Key", 12)};
static const HelpEntry feature_entries[] = {
    PAGE("Time Out Timer", 13),       PAGE("TOT Rekey Time", 14),   PAGE("TOT Reset Time", 15),
    PAGE("Squelch Level", 16),        PAGE("Beep Tone", 17),        PAGE("Battery Save", 18),
    PAGE("Busy Channel Lockout", 19), PAGE("Self-Programming", 20),
};
static const HelpEntry channel_entries[] = {
    PAGE("Frequency Receive/Transmit", 21),
    PAGE("ST/DST", 22),
    PAGE("Beat Shift", 23),
    PAGE("Data Copy", 24),
    PAGE("Data Delete", 25),
};
static const HelpEntry test_entries[] = {
    PAGE("Frequency Channel", 29), PAGE("Signalling Tone", 30), PAGE("Frequency Tune", 31),
    PAGE("RF Power", 32),          PAGE("Battery", 33),         PAGE("Squelch (Tight)", 34),
    PAGE("Squelch (Open)", 35),    PAGE("ST Deviation", 36),    PAGE("DST Deviation", 37),
    PAGE("Print Tuning Data", 38),
};
static const HelpEntry display_entries[] = {LIST("Color Color", 1410), PAGE("Black Color", 40)};
static const HelpEntry colour_entries[] = {
    PAGE("Display Back Color", 41),      PAGE("Input Data Color", 42),
    PAGE("Feature Highlight Color", 43), PAGE("Screen Bordor Inf. Color", 44),
    PAGE("Windows Menu Color", 45),      PAGE("General Messege Color", 46),
    PAGE("Windows Color", 47),           PAGE("Help Window Color", 48),
};

#define ENTRIES(a) a, int(sizeof a / sizeof a[0])

const HelpList help_lists[] = {
    {1, "< General Index >", ENTRIES(general_entries)},
    {10, "< File Index >", ENTRIES(file_entries)},
    {11, "< Model Comfirm Index >", ENTRIES(model_entries)},
    {12, "< Edit Index >", ENTRIES(edit_entries)},
    {13, "< Program Index >", ENTRIES(program_entries)},
    {14, "< Setup Index >", ENTRIES(setup_entries)},
    {15, "< Help Index >", ENTRIES(help_entries)},
    {120, "< Key Assignment Index >", ENTRIES(key_entries)},
    {121, "< Optional Feature Index >", ENTRIES(feature_entries)},
    {122, "< Channel Information Index >", ENTRIES(channel_entries)},
    {132, "< Test Mode Index >", ENTRIES(test_entries)},
    {141, "< Display Color Index >", ENTRIES(display_entries)},
    {1410, "< Display Color Index >", ENTRIES(colour_entries)},
};
const int help_list_count = int(sizeof help_lists / sizeof help_lists[0]);

const HelpList* help_list(uint16_t code) {
  for (const HelpList& list : help_lists)
    if (list.code == code) return &list;
  return nullptr;
}

int help_entry_for_page(const HelpList& list, int page) {
  for (int k = 0; k < list.count; k++)
    if (list.entries[k].kind != HELP_LIST && list.entries[k].target == page) return k;
  return -1;
}

int index_step(int direction, int selection) {
  ScreenState& s = g.screen;
  const HelpList* list = help_list(s.menu_path);
  if (direction == HELP_DOWN) {
    if (!list || selection < 0 || selection >= list->count) return selection;
    const HelpEntry& e = list->entries[selection];
    if (e.kind == HELP_LIST) {
      s.menu_path = e.target;
      s.help_topic = HELP_TOPIC_INDEX;
      return 0;
    }
    s.help_topic = e.target;
    return selection;
  }
  if (s.help_topic != HELP_TOPIC_INDEX) {
    // Up from a page: the list of the menu path, on the entry that leads to the page.
    int page = s.help_topic;
    s.help_topic = HELP_TOPIC_INDEX;
    if (!list) {
      s.menu_path = HELP_MENU_GENERAL;
      return selection;
    }
    int k = help_entry_for_page(*list, page);
    return k >= 0 ? k : 0;
  }
  // Up from a list: its parent, on the entry that leads to it.
  if (s.menu_path == HELP_MENU_GENERAL || !list) return selection;
  int code = s.menu_path;
  s.menu_path = uint16_t(code / 10);
  return code % 10;
}
