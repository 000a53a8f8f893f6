// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer: pages drawn through it into libvterm (a terminal emulator) come out cell for
// cell as the page holds them, and a small change costs a handful of bytes.
#include "host/term/renderer.hpp"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "host/cp437.hpp"

namespace {

// The VGA palette and the SGR colour index of each PC colour (the PC has blue in bit 0).
const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const int ansi_of_pc[8] = {0 /*black*/, 4 /*blue*/,    2 /*green*/,         6 /*cyan*/,
                           1 /*red*/,   5 /*magenta*/, 3 /*brown: yellow*/, 7 /*grey: white*/};

struct Terminal {
  VTerm* vt;
  VTermScreen* screen;
  bool cursor_visible = true;
  int cursor_shape = 0;

  Terminal() {
    vt = vterm_new(SCREEN_ROWS, SCREEN_COLS);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      auto* t = static_cast<Terminal*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible = val->boolean;
      if (prop == VTERM_PROP_CURSORSHAPE) t->cursor_shape = val->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Terminal() { vterm_free(vt); }
  void feed(const char* bytes, size_t n) { vterm_input_write(vt, bytes, n); }
  VTermScreenCell cell(int x, int y) {
    VTermScreenCell c;
    vterm_screen_get_cell(screen, VTermPos{y, x}, &c);
    return c;
  }
  VTermPos cursor() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos;
  }
};

struct RendererTest : ::testing::Test {
  std::unique_ptr<Renderer> r = std::make_unique<Renderer>();
  Terminal term;
  uint8_t page[PAGE_BYTES] = {};
  RenderCursor cursor{0, 0, true, false};

  void SetUp() override {
    for (int i = 0; i < RENDER_CELLS; i++) {
      page[i * 2] = ' ';
      page[i * 2 + 1] = 0x07;
    }
  }
  void put(int x, int y, uint8_t ch, uint8_t attr) {
    page[(y * SCREEN_COLS + x) * 2] = ch;
    page[(y * SCREEN_COLS + x) * 2 + 1] = attr;
  }
  size_t frame() {
    size_t n = render_frame(r.get(), page, cursor);
    term.feed(r->out, n);
    return n;
  }
  // Every cell shows the glyph of its byte, in the colours of its attribute.
  void expect_screen_is_page(RenderMode mode) {
    for (int y = 0; y < SCREEN_ROWS; y++)
      for (int x = 0; x < SCREEN_COLS; x++) expect_cell(x, y, mode);
  }
  void expect_cell(int x, int y, RenderMode mode) {
    uint8_t ch = page[(y * SCREEN_COLS + x) * 2], attr = page[(y * SCREEN_COLS + x) * 2 + 1];
    VTermScreenCell c = term.cell(x, y);
    uint32_t want = ch == 0 ? ' ' : cp437_code_point(ch);
    ASSERT_EQ(c.chars[0], want) << "glyph of byte " << int(ch) << " at " << x << "," << y;
    ASSERT_EQ(c.width, 1);
    ASSERT_EQ(bool(c.attrs.blink), bool(attr & 0x80)) << "blink of attribute " << int(attr);
    int fg = attr & 15, bg = attr >> 4 & 7;
    if (mode == RENDER_TRUECOLOR) {
      ASSERT_TRUE(VTERM_COLOR_IS_RGB(&c.fg));
      ASSERT_EQ(uint32_t(c.fg.rgb.red << 16 | c.fg.rgb.green << 8 | c.fg.rgb.blue), vga[fg])
          << "attr " << int(attr);
      ASSERT_EQ(uint32_t(c.bg.rgb.red << 16 | c.bg.rgb.green << 8 | c.bg.rgb.blue), vga[bg])
          << "attr " << int(attr);
    } else if (mode == RENDER_16) {
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg));
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.bg));
      ASSERT_EQ(c.fg.indexed.idx, ansi_of_pc[fg & 7] + (fg & 8)) << "attr " << int(attr);
      ASSERT_EQ(c.bg.indexed.idx, ansi_of_pc[bg]) << "attr " << int(attr);
    }
  }
};

TEST_F(RendererTest, EveryCharacterByteHasItsGlyph) {
  for (RenderMode mode : {RENDER_16, RENDER_TRUECOLOR}) {
    renderer_reset(r.get(), mode);
    for (int ch = 0; ch < 256; ch++) put(ch % SCREEN_COLS, ch / SCREEN_COLS, uint8_t(ch), 0x07);
    frame();
    expect_screen_is_page(mode);
  }
  // A few by their look, beyond the table itself.
  EXPECT_STREQ(cp437_glyph(0x01), "☺");
  EXPECT_STREQ(cp437_glyph(0x1F), "▼");
  EXPECT_STREQ(cp437_glyph(0x7F), "⌂");
  EXPECT_STREQ(cp437_glyph(0xC9), "╔");
  EXPECT_STREQ(cp437_glyph(0xDB), "█");
  EXPECT_STREQ(cp437_glyph(0x00), " ");
}

TEST_F(RendererTest, EveryAttributeHasItsColoursAndBlink) {
  for (RenderMode mode : {RENDER_16, RENDER_TRUECOLOR}) {
    renderer_reset(r.get(), mode);
    for (int a = 0; a < 256; a++) put(a % 64, a / 64, 'A' + a % 26, uint8_t(a));
    frame();
    expect_screen_is_page(mode);
  }
}

// libvterm keeps a palette but reads no OSC 4: the palette the renderer gives the terminal is
// read here ("ESC ] 4 ; index ; rgb:rr/gg/bb ... ST") and set into libvterm's, and then every cell
// of the 16 colours comes out in the RGB of the VGA colour of its attribute.
TEST_F(RendererTest, TheSixteenColoursGetTheVgaPalette) {
  char osc[PALETTE_MAX_BYTES];
  renderer_reset(r.get(), RENDER_TRUECOLOR);
  EXPECT_EQ(renderer_palette(r.get(), osc), 0u);
  renderer_reset(r.get(), RENDER_MONO);
  EXPECT_EQ(renderer_palette(r.get(), osc), 0u);
  renderer_reset(r.get(), RENDER_16);
  size_t n = renderer_palette(r.get(), osc);
  ASSERT_GT(n, 0u);
  std::string text(osc, n);
  ASSERT_EQ(text.rfind("\x1b]4;", 0), 0u);
  ASSERT_EQ(text.substr(n - 2), "\x1b\\");
  std::istringstream in(text.substr(4, n - 6));
  std::string index, colour;
  bool set[16] = {};
  VTermState* state = vterm_obtain_state(term.vt);
  while (std::getline(in, index, ';') && std::getline(in, colour, ';')) {
    unsigned red, green, blue;
    ASSERT_EQ(std::sscanf(colour.c_str(), "rgb:%2x/%2x/%2x", &red, &green, &blue), 3) << colour;
    int i = std::stoi(index);
    ASSERT_TRUE(i >= 0 && i < 16 && !set[i]) << index;
    set[i] = true;
    VTermColor c;
    vterm_color_rgb(&c, uint8_t(red), uint8_t(green), uint8_t(blue));
    vterm_state_set_palette_color(state, i, &c);
  }
  for (bool s : set) ASSERT_TRUE(s);

  for (int a = 0; a < 256; a++) put(a % 64, a / 64, 'A' + a % 26, uint8_t(a));
  frame();
  for (int a = 0; a < 256; a++) {
    VTermScreenCell c = term.cell(a % 64, a / 64);
    vterm_screen_convert_color_to_rgb(term.screen, &c.fg);
    vterm_screen_convert_color_to_rgb(term.screen, &c.bg);
    EXPECT_EQ(uint32_t(c.fg.rgb.red << 16 | c.fg.rgb.green << 8 | c.fg.rgb.blue), vga[a & 15]) << a;
    EXPECT_EQ(uint32_t(c.bg.rgb.red << 16 | c.bg.rgb.green << 8 | c.bg.rgb.blue), vga[a >> 4 & 7]) << a;
  }
}

TEST_F(RendererTest, WithoutColoursAttributesBecomeBoldUnderlineReverse) {
  renderer_reset(r.get(), RENDER_MONO);
  put(0, 0, 'n', 0x07);  // normal
  put(1, 0, 'b', 0x0F);  // bright: bold
  put(2, 0, 'r', 0x70);  // reverse
  put(3, 0, 'u', 0x01);  // underline
  put(4, 0, 'k', 0x87);  // blink
  put(5, 0, 'h', 0x00);  // not shown
  put(6, 0, 'c', 0x1F);  // white on blue: bold, not reverse
  put(7, 0, 'y', 0x30);  // black on cyan: reverse
  frame();
  auto a = [&](int x) { return term.cell(x, 0).attrs; };
  EXPECT_FALSE(a(0).bold || a(0).reverse || a(0).underline || a(0).blink);
  EXPECT_TRUE(a(1).bold && !a(1).reverse);
  EXPECT_TRUE(a(2).reverse && !a(2).bold);
  EXPECT_TRUE(a(3).underline && !a(3).reverse);
  EXPECT_TRUE(a(4).blink);
  EXPECT_EQ(term.cell(5, 0).chars[0], uint32_t(' '));
  EXPECT_TRUE(a(6).bold && !a(6).reverse);
  EXPECT_TRUE(a(7).reverse);
  // Back to normal after them.
  put(8, 0, 'z', 0x07);
  frame();
  EXPECT_FALSE(a(8).bold || a(8).reverse || a(8).underline || a(8).blink);
  EXPECT_EQ(term.cell(8, 0).chars[0], uint32_t('z'));
}

TEST_F(RendererTest, AOneCellChangeIsAHandfulOfBytes) {
  renderer_reset(r.get(), RENDER_TRUECOLOR);
  size_t full = frame();
  EXPECT_GT(full, size_t(2000));
  EXPECT_EQ(frame(), size_t(0));  // nothing changed, nothing sent
  put(40, 12, 'X', 0x07);
  size_t one = frame();
  EXPECT_LE(one, size_t(12));
  expect_screen_is_page(RENDER_TRUECOLOR);
  put(41, 12, 'Y', 0x1E);  // a new colour costs its SGR too
  size_t coloured = frame();
  EXPECT_LE(coloured, size_t(50));
  expect_screen_is_page(RENDER_TRUECOLOR);
}

TEST_F(RendererTest, AHighlightMovingRowByRowRedrawsOnlyTheTwoRows) {
  renderer_reset(r.get(), RENDER_16);
  for (int y = 2; y < 20; y++)
    for (int x = 0; x < 60; x++) put(x, y, uint8_t('a' + (x + y) % 26), 0x1F);
  frame();
  for (int y = 2; y < 19; y++) {
    for (int x = 0; x < 60; x++) {
      put(x, y, page[(y * SCREEN_COLS + x) * 2], 0x1F);
      put(x, y + 1, page[((y + 1) * SCREEN_COLS + x) * 2], 0x70);
    }
    size_t n = frame();
    EXPECT_LE(n, size_t(2 * 60 + 40));
    expect_screen_is_page(RENDER_16);
  }
}

TEST_F(RendererTest, RandomChangesAlwaysLeaveTheScreenEqualToThePage) {
  std::mt19937 rng(1234);
  for (RenderMode mode : {RENDER_16, RENDER_TRUECOLOR}) {
    renderer_reset(r.get(), mode);
    frame();
    for (int f = 0; f < 200; f++) {
      int changes = int(rng() % 40);
      for (int i = 0; i < changes; i++) {
        // Clusters and edges: the last column and the last row are where cursor moves go wrong.
        int x = rng() % 4 == 0 ? SCREEN_COLS - 1 - int(rng() % 3) : int(rng() % SCREEN_COLS);
        int y = rng() % 4 == 0 ? SCREEN_ROWS - 1 : int(rng() % SCREEN_ROWS);
        put(x, y, uint8_t(rng()), uint8_t(rng()));
      }
      cursor =
          RenderCursor{int(rng() % SCREEN_COLS), int(rng() % SCREEN_ROWS), rng() % 2 == 0, rng() % 2 == 0};
      frame();
      expect_screen_is_page(mode);
      if (HasFatalFailure()) return;
      if (!cursor.hidden) {
        EXPECT_EQ(term.cursor().col, cursor.col);
        EXPECT_EQ(term.cursor().row, cursor.row);
      }
      EXPECT_EQ(term.cursor_visible, !cursor.hidden);
    }
  }
}

TEST_F(RendererTest, TheCursorIsShownWhereAndAsThePageHasIt) {
  renderer_reset(r.get(), RENDER_16);
  frame();
  EXPECT_FALSE(term.cursor_visible);
  cursor = RenderCursor{10, 5, false, true};
  frame();
  EXPECT_TRUE(term.cursor_visible);
  EXPECT_EQ(term.cursor().col, 10);
  EXPECT_EQ(term.cursor().row, 5);
  EXPECT_EQ(term.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  cursor = RenderCursor{11, 5, false, false};
  size_t n = frame();
  EXPECT_EQ(term.cursor().col, 11);
  EXPECT_EQ(term.cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_LE(n, size_t(12));
  cursor.hidden = true;
  frame();
  EXPECT_FALSE(term.cursor_visible);
  // Off the page is hidden too.
  cursor = RenderCursor{80, 25, false, false};
  frame();
  EXPECT_FALSE(term.cursor_visible);
}

TEST_F(RendererTest, AResetRepaintsEverything) {
  renderer_reset(r.get(), RENDER_16);
  put(3, 3, 'Q', 0x4E);
  frame();
  // The terminal was cleared behind the renderer's back (a resize, a shell).
  const char clear[] = "\x1b[2J";
  term.feed(clear, sizeof clear - 1);
  renderer_reset(r.get(), RENDER_16);
  frame();
  expect_screen_is_page(RENDER_16);
}

}  // namespace
