// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index tree of the help: the index lists by menu path code, the page or list each entry
// leads to, and the steps down and up the tree. The one table that maps a help context (menu
// path code and help topic) to what the help shows.
#include <cstdint>

#include "screen/help_context.hpp"

enum HelpTargetKind : uint8_t {
  HELP_PAGE,         // a page in the topic window
  HELP_LIST,         // another index list
  HELP_FULL_SCREEN,  // a page in the full-screen viewer (the Help Index's first two entries)
};

struct HelpEntry {
  const char* name;
  HelpTargetKind kind;
  uint16_t target;  // page number or menu path code of the list
};

struct HelpList {
  uint16_t code;  // menu path code
  const char* title;
  const HelpEntry* entries;
  int count;
};

extern const HelpList help_lists[];
extern const int help_list_count;

// The index list of a menu path code; nullptr for a code that has none.
const HelpList* help_list(uint16_t code);
// The entry of the list that leads to a page, -1 when none does.
int help_entry_for_page(const HelpList& list, int page);

constexpr int HELP_DOWN = 0, HELP_UP = 1;
// Moves the help context one level down (Enter on entry `selection` of the list shown) or up
// (F1, from the list or from the topic page shown) and returns the entry to select.
int index_step(int direction, int selection);
