// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog: the question, the printer check with its retries, the report and the notice
// that it is printed.
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "host/printer.hpp"
#include "print/print.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"

struct HelpPage {
  const char* title;
  const char* text;
  int line_count;
};

// Prints the report as one job; 0 when the printer took all of it.
static int print_report(int kind, const HelpPage& page) {
  switch (kind) {
    case REPORT_HELP: print_help_page(page.title, page.text, page.line_count); break;
    case REPORT_EDIT: print_edit_data(); break;
    case REPORT_TUNING: print_tuning_data(); break;
  }
  return printer_end_job();
}

static void run_print_dialog(int n, int kind, const HelpPage& page) {
  static const char* const questions[] = {"Help file print out.", "Edit data print out.",
                                          "Tuning data print out."};
  static const char* const subjects[] = {"the help file.", "the edit data.", "the tuning data."};
  ScreenState& s = g.screen;
  save_layer(n);
  if (ok_cancel(n + 1, g.setup.attr[COLOUR_WINDOW], questions[kind], "", 1)) {
    // A report the printer did not take whole is not complete: the user may try again.
    for (;;) {
      if (printer_ready()) {
        info_box("Please wait for printing", subjects[kind]);
        if (print_report(kind, page) == 0) {
          if (kind == REPORT_EDIT) s.command = s.hotkey_box == HOTKEY_BOX_PRINT ? CMD_HANDLED : CMD_ESC;
          notice_box("Print out complete.", "Press any key.");
          break;
        }
      }
      beep(2);
      if (!ok_cancel(n + 1, g.setup.attr[COLOUR_MESSAGE], "Error !!", "Printer not ready.", 1)) break;
    }
  }
  if (s.command == CMD_ESC)
    discard_layer(n);  // the caller redraws from the main screen
  else
    show_layer(n);
}

void print_dialog(int n, int kind) {
  if (kind != REPORT_EDIT && kind != REPORT_TUNING) return;
  run_print_dialog(n, kind, HelpPage{"", "", 0});
}

void print_edit_data_dialog() { print_dialog(PRINT_LAYER, REPORT_EDIT); }
void print_tuning_data_dialog() { print_dialog(PRINT_LAYER, REPORT_TUNING); }

void print_help_dialog(int n, const char* title, const char* text, int line_count) {
  run_print_dialog(n, REPORT_HELP, HelpPage{title ? title : "", text ? text : "", line_count});
}
