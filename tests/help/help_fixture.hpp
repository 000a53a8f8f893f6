// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help on the headless host: known colours, a help file written into the help path, and a
// screen of dots that sets its help context and reads keys, as every screen does.
#include <string>
#include <vector>

#include "setup/settings.hpp"
#include "core/state.hpp"
#include "help/help_file.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "support/harness.hpp"

constexpr uint8_t BACK = 0x17, HIGHLIGHT = 0x4F, BORDER = 0x1B, HELP = 0x30;

// Pages of a help file: a title and its text lines.
struct HelpPageText {
  std::string title;
  std::vector<std::string> lines;
};

// The help file of the pages: each a NUL, the title, an empty line, the text; CR LF line ends.
inline std::string help_file(const std::vector<HelpPageText>& pages,
                             const std::string& head = "VRC-38T\r\n") {
  std::string s = head;
  for (const HelpPageText& p : pages) {
    s += '\0';
    s += p.title + "\r\n\r\n";
    for (const std::string& line : p.lines) s += line + "\r\n";
  }
  return s;
}

// n text lines "<prefix>1" .. "<prefix>n".
inline std::vector<std::string> numbered_lines(int n, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; i++) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// Pages 0..count-1 titled "Page k", each with one line "text of page k", unless given.
inline std::vector<HelpPageText> plain_pages(int count = 50) {
  std::vector<HelpPageText> pages;
  for (int k = 0; k < count; k++)
    pages.push_back({"Page " + std::to_string(k), {"text of page " + std::to_string(k)}});
  return pages;
}

struct HelpFixture : harness::Fixture {
  void SetUp() override {
    harness::Fixture::SetUp();
    set_default_settings();
    const uint8_t colours[COLOUR_SLOTS] = {BACK, 0x1E, HIGHLIGHT, BORDER, 0x70, 0x4E, 0x3F, HELP, 0x0E, 0x08};
    for (int i = 0; i < COLOUR_SLOTS; i++) g.setup.attr[i] = colours[i];
    allocate_help_buffer();
  }

  static std::string help_file_path() { return harness::drive_path('A') + "/VRC38T/VRC38T.HLP"; }
  static void install(const std::string& bytes) { harness::write_host_file(help_file_path(), bytes); }
  static void install(const std::vector<HelpPageText>& pages) { install(help_file(pages)); }

  // A screen of dots under the help context (menu path code, help topic), reading keys.
  static void open(uint16_t menu_path, uint16_t topic) {
    harness::start([=] {
      save_layer(0);
      fill_chars(0, '.');
      fill_attrs(0, BACK);
      show_layer(0);
      g.screen.menu_path = menu_path;
      g.screen.help_topic = topic;
      for (;;) read_key();
    });
  }
  // The same, and F1.
  static void open_help(uint16_t menu_path, uint16_t topic) {
    open(menu_path, topic);
    harness::key(KEY_F1);
  }

  // Rows and cells as they read.
  static std::string status() { return harness::row(24); }
  static std::string status_row(const std::string& text) {
    return "  " + text + std::string(78 - text.size(), ' ');
  }
  // The attribute of every cell from (x, y) when all width cells have the same one, else -1.
  static int attrs(int x, int y, int width) {
    int a = harness::attr(x, y);
    for (int i = 1; i < width; i++)
      if (harness::attr(x + i, y) != a) return -1;
    return a;
  }
  // Every row of the dots screen (the clock of the key reader stands on row 23).
  static bool dots_screen() {
    for (int y = 0; y < 23; y++)
      if (harness::row(y) != std::string(80, '.')) return false;
    return harness::text(0, 23, 30) == std::string(30, '.');
  }
  // The topic window's title and its six text lines (columns 4..72 of rows 9..14).
  static std::string topic_title() { return harness::text(5, 8, 40); }
  static std::string topic_line(int j) { return harness::text(4, 9 + j, 69); }
  static std::string index_title() { return harness::text(24, 8, 33); }
  static std::string index_entry(int j) { return harness::text(24, 9 + j, 33); }
  // The index entry shown in the feature highlight color, "" when none.
  static std::string selected_entry() {
    for (int j = 0; j < 8; j++)
      if (attrs(24, 9 + j, 33) == g.setup.attr[COLOUR_HIGHLIGHT]) return trim(index_entry(j));
    return "";
  }
  static std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};
