// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.hpp"

#include "editors/channel_table.hpp"
#include "editors/clock_line.hpp"
#include "core/hooks.hpp"
#include "app/service_modes.hpp"
#include "setup/settings.hpp"
#include "app/start_screen.hpp"
#include "core/state.hpp"
#include "app/wiring.hpp"
#include "help/help_file.hpp"
#include "host/equipment.hpp"
#include "host/video.hpp"
#include "menus/menus.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "screen/help_context.hpp"
#include "testmode/test_mode.hpp"
#include "screen/layer_numbers.hpp"

static void start_up(int argc, char** argv) {
  wire_program();
  get_cursor_shape(&g.screen.cursor_start, &g.screen.cursor_end);
  g.screen.mono = equipment_mono(equipment());
  set_default_settings();
  colour_defaults();
  black_white_set();
  hide_cursor();
  fill_tuning_items();
  set_tone(1000);
  allocate_help_buffer();
  evaluate_command_line(argc, argv);
  settings_load();
  if ((g.frame.memmap_mode || g.frame.fmake_mode) && key_file_check() != 0) {
    g.frame.memmap_mode = 0;
    g.frame.fmake_mode = 0;
  }
  start_screen();
  wait_any_key();
}

// The menu state: the screen behind the menus is kept in layer 0 while the menu bar runs and
// put back after it; then the top rows and the empty channel-table frame are drawn afresh, and
// the channel table fills the table again when it starts.
static void run_menu_state() {
  save_layer(0);
  run_menu_bar();
  update_clock_line(2);
  show_layer(0);
  save_layer(LAYER_CHANNELS);
  draw_channel_frame(LAYER_CHANNELS);
  draw_heading(LAYER_CHANNELS);
  show_layer(LAYER_CHANNELS);
}

static void main_loop() {
  for (;;) {
    run_channel_table();
    g.screen.help_topic = TOPIC_INDEX;
    if (g.frame.exit_flag) return;
    run_menu_state();
    if (g.frame.exit_flag) return;
  }
}

static void shut_down() {
  set_tone(664);
  release_help_buffer();
  release_all_layers();
  settings_save();
  save_layer(0);
  fill_chars(0, 0);
  fill_attrs(0, 0x07);
  show_layer(0);
  restore_cursor();
  set_cursor_position(0, 0);
}

int program_main(int argc, char** argv) {
  start_up(argc, argv);
  channel_table_start();
  main_loop();
  shut_down();
  return 0;
}
