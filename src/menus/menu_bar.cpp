// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the pull-down loop shared by all six pull-downs.
#include "menus/menus.hpp"

#include "core/state.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"

void (*menu_action_hook)(MenuAction action);

static const char bar_text[] =
    "  File  Model  Edit  Program  Setup                                   F1=Help";

void draw_menu_bar(int n) {
  set_attrs(n, 0, 0, g.setup.attr[COLOUR_BORDER], 80);
  put_field_text(n, 0, 0, 80, bar_text);
}

void draw_pulldown(int n, int m, int selected) {
  const PulldownBox& p = pulldowns[m];
  uint8_t attr = g.setup.attr[COLOUR_MENU];
  int bottom = bottom_row(m);
  // Comes first, since the copy of layer 0 replaces what layer n held; the box is then drawn over
  // it.
  copy_layer(n, 0);
  put_coloured_text(n, p.title_x, 0, attr, p.title);
  // Left end, fill and right end of the top line. The ends come from the menu's table entry, and
  // the tee below then overwrites one cell of this line.
  char connector[4] = {char(p.connector_left), '\xC4', char(p.connector_right), 0};
  put_coloured_line(n, p.x, 1, attr, p.width, connector);
  put_text(n, p.tee_x, 1, "\xC1");  // ┴
  for (int i = 0; i < visible_items(m); i++) {
    const MenuItem& item = p.items[i];
    put_coloured_text(n, p.x, item.row, attr, item.text);
    if (item.hot) put_hotkey_letter(n, item.hot_x, item.row, attr, uint8_t(item.hot));
  }
  // The list of rows ends with 0, which cannot be a separator because row 0 is the bar.
  for (const int* row = p.separators; *row; row++)
    put_coloured_line(n, p.x, *row, attr, p.width, "\xC3\xC4\xB4");
  put_coloured_line(n, p.x, bottom, attr, p.width, "\xC0\xC4\xD9");
  // Follows the item texts, whose own colour would otherwise cover the highlight.
  set_attrs(n, p.highlight_x, p.items[selected].row, g.setup.attr[COLOUR_HIGHLIGHT], p.highlight_width);
  // The box starts at row 1, so its bottom row is also its height: rows 1 to 8 are 8 rows.
  draw_shadow(n, p.x, 1, p.width, bottom);
  put_status_row(n, "Arrows:Move  Enter:Select  Alt:Abort  Esc:Main", "");
}

static void set_help_context(const MenuItem& item) {
  if (item.menu_path == HELP_KEEP) return;
  g.screen.menu_path = item.menu_path;
  g.screen.help_topic = item.help_topic;
}

static int layer_of(int m) { return m == MENU_EDIT ? 11 : 1; }

static void show_pulldown(int m, int selected) {
  int n = layer_of(m);
  save_layer(n);
  draw_pulldown(n, m, selected);
  show_layer(n);
}

// One pull-down until the user leaves it: returns with CMD_ESC, CMD_ALT_TAP, CMD_LEFT or CMD_RIGHT.
static void run_pulldown(int m) {
  const PulldownBox& p = pulldowns[m];
  // A reference into the shared state, so a menu reopens on the item last selected.
  uint16_t& selected = g.menus.selected[m];
  for (;;) {
    int n = visible_items(m);
    // The number of visible items is taken afresh each round; a remembered index beyond it goes
    // back to the first item.
    if (selected >= n) selected = 0;
    show_pulldown(m, selected);
    set_help_context(p.items[selected]);
    read_key();
    for (int i = 0; i < n; i++) {
      // A hot letter selects its item and becomes Enter, so it runs at once. The comparison is
      // exact, byte for byte.
      if (p.items[i].hot && g.screen.key_char == uint8_t(p.items[i].hot)) {
        selected = uint16_t(i);
        g.screen.command = CMD_ENTER;
      }
    }
    switch (g.screen.command) {
      case CMD_ESC:
      case CMD_ALT_TAP:
      case CMD_LEFT:
      case CMD_RIGHT: return;
      // Adding n - 1 steps back without going negative: with 5 items, 0 becomes 4.
      case CMD_UP: selected = uint16_t((selected + n - 1) % n); break;
      case CMD_DOWN: selected = uint16_t((selected + 1) % n); break;
      case CMD_ENTER:
        // A hot letter may have chosen another item than the one the context was set for.
        show_pulldown(m, selected);
        set_help_context(p.items[selected]);
        if (menu_action_hook) menu_action_hook(p.items[selected].action);
        // The action asks for the pull-down to close by leaving CMD_ESC. With another code, such
        // as the CMD_ENTER that remains when no hook is set, the loop draws the menu again.
        if (g.screen.command == CMD_ESC) return;
        break;
      default: break;
    }
  }
}

void run_menu_bar() {
  for (;;) {
    run_pulldown(g.menus.current);
    switch (g.screen.command) {
      case CMD_ESC:
      case CMD_ALT_TAP: return;
      // Wraps as the items do: with six menus, left from 0 gives 5. The index is kept in the
      // state, so the bar later reopens on the same menu.
      case CMD_LEFT: g.menus.current = uint16_t((g.menus.current + MENU_COUNT - 1) % MENU_COUNT); break;
      case CMD_RIGHT: g.menus.current = uint16_t((g.menus.current + 1) % MENU_COUNT); break;
      default: break;
    }
  }
}
