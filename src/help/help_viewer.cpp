// SPDX-License-Identifier: GPL-3.0-or-later
// The help windows: the full-screen viewer, the topic window and the index window.
#include "help/help.hpp"

#include <cstdio>

#include "core/state.hpp"
#include "help/help_file.hpp"
#include "help/help_index.hpp"
#include "print/print.hpp"
#include "host/video.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

// Layers: the screen behind the topic and index windows (and their redraws in the next one, each
// over a copy of that screen, so that the windows the user steps through never pile up),
// the screen behind the full-screen viewer (and its redraws), and the screen behind the notice
// shown while the help file is read.
constexpr int HELP_LAYER = LAYER_HELP;
constexpr int VIEWER_LAYER = LAYER_HELP_VIEWER;
constexpr int LOADING_LAYER = LAYER_HELP_LOADING;

constexpr int TOPIC_X = 3, TOPIC_Y = 8, TOPIC_WIDTH = 74, TOPIC_HEIGHT = 8, TOPIC_LINES = 6;
constexpr int TOPIC_TEXT_X = 4, TOPIC_TEXT_WIDTH = 69, TOPIC_MARK_X = 75;
constexpr int INDEX_X = 22, INDEX_Y = 8, INDEX_WIDTH = 38, INDEX_HEIGHT = 10, INDEX_ROWS = 8;
constexpr int INDEX_TEXT_X = 24, INDEX_TEXT_WIDTH = 33, INDEX_MARK_X = 58;
constexpr int VIEWER_TEXT_X = 2, VIEWER_TEXT_Y = 2, VIEWER_TEXT_WIDTH = 76;

#define UP_DOWN "\x18,\x19"
#define MARK_ABOVE "\x1E"
#define MARK_BELOW "\x1F"

static uint8_t help_attr() { return g.setup.attr[COLOUR_HELP]; }

static bool ends_help(int16_t command) { return command == CMD_ESC || command == CMD_ALT_TAP; }

static void put_title(int n, int x, int y, const char* title) {
  char text[HELP_TITLE_MAX + 8];
  snprintf(text, sizeof text, "< %s >", title);
  put_text(n, x, y, text);
}

// The full-screen viewer.

static const char* viewer_status(int32_t top, int32_t last) {
  if (last == 0) return UP_DOWN ":Move  F5:Print  Alt:Abort  Esc:Main";
  if (top == 0) return UP_DOWN ":Move  PgDn:Page Down  F5:Print  Alt:Abort  Esc:Main";
  if (top >= last) return UP_DOWN ":Move  PgUp:Page Up  F5:Print  Alt:Abort  Esc:Main";
  return UP_DOWN ":Move  PgUp:Page Up  PgDn:Page Down  F5:Print  Alt:Abort  Esc:Main";
}

static void draw_full_page(int n, int page, int32_t top, int32_t last) {
  draw_box(n, 0, 1, SCREEN_COLS, 23, help_attr());
  put_title(n, 4, 1, help_page_title(page));
  int32_t count = help_line_count(page);
  for (int j = 0; j < SCREEN_LINES; j++) {
    int32_t line = top + j;
    int y = VIEWER_TEXT_Y + j;
    if (line % SCREEN_LINES == SCREEN_LINES - 1) {
      char separator[96];
      snprintf(separator, sizeof separator,
               "----------------------------------< %d >--------------------------------------",
               int(line / SCREEN_LINES + 1));
      put_field_text(n, VIEWER_TEXT_X, y, VIEWER_TEXT_WIDTH, separator);
    } else if (line < count) {
      put_field_text(n, VIEWER_TEXT_X, y, VIEWER_TEXT_WIDTH, help_display_line(page, line));
    }
  }
  put_status_row(n, viewer_status(top, last), "");
}

void full_screen_viewer(int page) {
  ScreenState& s = g.screen;
  int32_t last = help_line_count(page) / SCREEN_LINES * SCREEN_LINES;
  int32_t top = 0;
  save_layer(VIEWER_LAYER);
  for (;;) {
    save_layer(VIEWER_LAYER + 1);
    draw_full_page(VIEWER_LAYER + 1, page, top, last);
    show_layer(VIEWER_LAYER + 1);
    read_key();
    switch (s.command) {
      case CMD_UP:
        if (top > 0) top--;
        break;
      case CMD_DOWN:
        if (top < last) top++;
        break;
      case CMD_PGUP:
        if (top % SCREEN_LINES)
          top -= top % SCREEN_LINES;
        else if (top > 0)
          top -= SCREEN_LINES;
        break;
      case CMD_PGDN:
        if (top < last) top = (top / SCREEN_LINES + 1) * SCREEN_LINES;
        break;
      case CMD_HOME: top = 0; break;
      case CMD_END: top = last; break;
      case CMD_F5:
        print_help_dialog(HELP_PRINT_LAYER, help_page_title(page), help_text_line(page, 0),
                          help_line_count(page));
        if (s.command == CMD_ESC) {
          discard_layer(VIEWER_LAYER);
          return;
        }
        break;
      case CMD_ESC: discard_layer(VIEWER_LAYER); return;
      case CMD_ALT_TAP:
      case CMD_HANDLED: show_layer(VIEWER_LAYER); return;
      default: break;
    }
  }
}

// The topic window.

static void draw_topic(int n, int page, int32_t top) {
  int32_t count = help_line_count(page);
  draw_box(n, TOPIC_X, TOPIC_Y, TOPIC_WIDTH, TOPIC_HEIGHT, help_attr());
  put_title(n, TOPIC_X + 2, TOPIC_Y, help_page_title(page));
  for (int j = 0; j < TOPIC_LINES && top + j < count; j++)
    put_field_text(n, TOPIC_TEXT_X, TOPIC_Y + 1 + j, TOPIC_TEXT_WIDTH, help_text_line(page, top + j));
  if (top > 0) put_text(n, TOPIC_MARK_X, TOPIC_Y + 1, MARK_ABOVE);
  if (top + TOPIC_LINES < count) put_text(n, TOPIC_MARK_X, TOPIC_Y + TOPIC_LINES, MARK_BELOW);
  draw_shadow(n, TOPIC_X, TOPIC_Y, TOPIC_WIDTH, TOPIC_HEIGHT);
  put_status_row(n, UP_DOWN ",Space,F2:Move  F1:Help Index  Alt:Abort  Esc:Main", "");
}

// The page of the help topic until F1 (command code CMD_HANDLED) or the end of the help.
static void topic_window(int page) {
  ScreenState& s = g.screen;
  int32_t count = help_line_count(page), top = 0;
  for (;;) {
    save_layer(HELP_LAYER + 1);
    copy_layer(HELP_LAYER + 1, HELP_LAYER);
    draw_topic(HELP_LAYER + 1, page, top);
    show_layer(HELP_LAYER + 1);
    read_key();
    switch (s.command) {
      case CMD_DOWN:
      case CMD_F2:
        if (top < count - TOPIC_LINES) top++;
        break;
      case CMD_UP:
      case CMD_SHIFT_F2:
        if (top > 0) top--;
        break;
      case CMD_HOME: top = 0; break;
      case CMD_END: top = count > TOPIC_LINES ? count - TOPIC_LINES : 0; break;
      case CMD_HANDLED: return;
      default:
        if (ends_help(s.command)) return;
        break;
    }
  }
}

// The index window.

static void draw_index(int n, const HelpList& list, int selected, int first) {
  draw_box(n, INDEX_X, INDEX_Y, INDEX_WIDTH, INDEX_HEIGHT, help_attr());
  put_text(n, INDEX_TEXT_X, INDEX_Y, list.title);
  for (int j = 0; j < INDEX_ROWS && first + j < list.count; j++) {
    int k = first + j, y = INDEX_Y + 1 + j;
    put_field_text(n, INDEX_TEXT_X, y, INDEX_TEXT_WIDTH, list.entries[k].name);
    if (k == selected) set_attrs(n, INDEX_TEXT_X, y, g.setup.attr[COLOUR_HIGHLIGHT], INDEX_TEXT_WIDTH);
  }
  if (first > 0) put_text(n, INDEX_MARK_X, INDEX_Y + 1, MARK_ABOVE);
  if (first + INDEX_ROWS < list.count) put_text(n, INDEX_MARK_X, INDEX_Y + INDEX_ROWS, MARK_BELOW);
  draw_shadow(n, INDEX_X, INDEX_Y, INDEX_WIDTH, INDEX_HEIGHT);
  if (list.code == PATH_GENERAL_INDEX)
    put_status_row(n, UP_DOWN ",Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main", "");
  else
    put_status_row(n, UP_DOWN ",Space,F2:Move  Enter:Select  F1:Help Index  Alt:Abort  Esc:Main", "");
}

// The list of the menu path code with an entry selected, until Enter or F1 has stepped through
// the tree (the new selection is returned) or the help ends (-1).
static int index_window(int selected) {
  ScreenState& s = g.screen;
  const HelpList& list = *help_list(s.menu_path);
  if (selected < 0 || selected >= list.count) selected = 0;
  int first = selected < INDEX_ROWS ? 0 : list.count - INDEX_ROWS;
  for (;;) {
    save_layer(HELP_LAYER + 1);
    copy_layer(HELP_LAYER + 1, HELP_LAYER);
    draw_index(HELP_LAYER + 1, list, selected, first);
    show_layer(HELP_LAYER + 1);
    read_key();
    switch (s.command) {
      case CMD_DOWN:
      case CMD_F2:
        if (selected < list.count - 1) selected++;
        if (selected >= first + INDEX_ROWS) first = selected - INDEX_ROWS + 1;
        break;
      case CMD_UP:
      case CMD_SHIFT_F2:
        if (selected > 0) selected--;
        if (selected < first) first = selected;
        break;
      case CMD_HOME: selected = first = 0; break;
      case CMD_END:
        selected = list.count - 1;
        first = list.count > INDEX_ROWS ? list.count - INDEX_ROWS : 0;
        break;
      case CMD_ENTER:
        if (list.entries[selected].kind == HELP_FULL_SCREEN) {
          // General Help and Keyboard Help: F1 there comes back to this list.
          full_screen_viewer(list.entries[selected].target);
          if (ends_help(s.command)) return -1;
          break;
        }
        return index_step(HELP_DOWN, selected);
      case CMD_HANDLED:
        if (list.code == PATH_GENERAL_INDEX) break;
        return index_step(HELP_UP, selected);
      default:
        if (ends_help(s.command)) return -1;
        break;
    }
  }
}

// Shows the help context's page or list, and the ones the user steps to, until the help ends.
static void help_windows(int selected) {
  ScreenState& s = g.screen;
  for (;;) {
    if (s.help_topic == TOPIC_INDEX) {
      // A menu path code without a list of its own opens the General Index.
      if (!help_list(s.menu_path)) s.menu_path = PATH_GENERAL_INDEX;
      selected = index_window(selected);
      if (selected < 0) return;
    } else {
      topic_window(s.help_topic);
      if (ends_help(s.command)) return;
      selected = index_step(HELP_UP, selected);
    }
  }
}

// Loads the help file the first time; the notice stands while it is read.
static bool help_ready() {
  if (!g.help.held) return false;
  if (!g.help.load_due) return true;
  save_layer(LOADING_LAYER);
  info_box("Please wait for loading", "the Help file from disk.");
  int r = load_help_file();
  show_layer(LOADING_LAYER);
  return r == 0;
}

void help_entry() {
  ScreenState& s = g.screen;
  uint16_t menu_path = s.menu_path, topic = s.help_topic;
  if (!help_ready()) return;
  int selected = 0;
  if (menu_path == PATH_HELP && topic < FULL_SCREEN_PAGES) {
    full_screen_viewer(topic);
    if (ends_help(s.command)) return;
    // F1 in the viewer: the Help Index, on the page's entry.
    s.help_topic = TOPIC_INDEX;
    selected = topic;
  }
  save_layer(HELP_LAYER);
  help_windows(selected);
  s.menu_path = menu_path;
  s.help_topic = topic;
  show_layer(HELP_LAYER);
}
