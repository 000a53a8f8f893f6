// SPDX-License-Identifier: GPL-3.0-or-later
// Screen layers: misuse reports, the drawing calls and their cells.
#include <cstring>

#include "screen/layers.hpp"
#include "screen_fixture.hpp"

using namespace harness;

// Exercises the layer life cycle: save_layer takes a copy of the screen, the drawing calls change
// that copy, and show_layer puts it on the screen and frees the number. Misuse of this order is
// reported on the screen and waits for a key, so those tests press Enter before the code can
// finish. The remaining tests draw with one call at a time and read back the characters and
// attributes. A few calls write to the screen directly and need no layer.
struct Layers : ScreenFixture {};

// Each misuse prints its message at (1, 1), beeps as stated, waits for a key and draws nothing.
TEST_F(Layers, MisuseIsReportedAndDrawsNothing) {
  // The lambdas in the table capture nothing, so they convert to plain function pointers that
  // start can run.
  struct Case {
    const char* name;
    void (*misuse)();
    const char* message;
    int beeps;
  } cases[] = {
      {"draw into a free layer", [] { put_text(3, 0, 0, "X"); }, "Error: Unsaving 3 ", 2},
      {"show a free layer", [] { show_layer(4); }, "Error: Can not load(4)...", 2},
      {"discard a free layer", [] { discard_layer(8); }, "Error: Can not cancel(8)...", 0},
      {"save a held layer",
       [] {
         // The first save is correct and leaves layer 5 held; the second one is the misuse.
         save_layer(5);
         save_layer(5);
       },
       "Error: Can not save(5)...", 2},
      {"draw past the end",
       [] {
         // Column 78 of row 24 is cell 24 * 80 + 78 = 1998, and eight letters reach cell 2005. The
         // layer ends at cell 2004. The 4012 in the message is two bytes for each of 2006 cells.
         save_layer(2);
         put_text(2, 78, 24, "ABCDEFGH");  // cells 1998..2005: the last lies beyond 2005 cells
       },
       "Error: Overflow 4012(2) ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Console text and beeps are compared exactly, for one case at a time, so each case begins
    // with a reset.
    reset();
    start(c.misuse);
    EXPECT_FALSE(finished());  // waiting for a key
    EXPECT_EQ(console(), c.message);
    EXPECT_EQ(text(1, 1, int(strlen(c.message))), c.message);
    EXPECT_EQ(beeps(), c.beeps);
    // The first case aimed its X at this cell; 0 shows that nothing was drawn there.
    EXPECT_EQ(ch(0, 0), 0);
    key(KEY_ENTER);
    EXPECT_TRUE(finished());
  }
}

TEST_F(Layers, SavedLayerSurvivesASecondSave) {
  start([] {
    save_layer(5);
    put_text(5, 0, 0, "first");
    save_layer(5);  // reported; the held copy stays
  });
  // The report of the second save waits for a key, so the code cannot finish without this one.
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  ASSERT_TRUE(layer_held(5));
  // A cell is a character byte followed by its attribute, so five letters in colour 0x07 take ten
  // bytes. None of the letters after an escape is a hex digit, so each \x07 ends where it should.
  EXPECT_EQ(memcmp(layer_cells(5), "f\x07i\x07r\x07s\x07t\x07", 10), 0);
}

TEST_F(Layers, NumbersAboveTheTableAreIgnored) {
  start([] {
    // Unlike a free layer inside the table, these numbers give no message, no beep and no wait, so
    // the code finishes without a key.
    save_layer(121);
    show_layer(121);
    discard_layer(200);
    put_text(121, 0, 0, "X");
  });
  EXPECT_TRUE(finished());
  EXPECT_EQ(console(), "");
  EXPECT_EQ(beeps(), 0);
  EXPECT_FALSE(layer_held(121));
}

TEST_F(Layers, ShowPutsTheLayerOnTheScreenAndFreesIt) {
  start([] {
    save_layer(0);
    put_coloured_text(0, 10, 3, 0x1E, "Hello");
    // Two bytes per cell: row 3, column 10 is byte (240 + 10) * 2 = 500, the character byte. The
    // attribute follows at 501.
    EXPECT_EQ(video_page()[(3 * 80 + 10) * 2], 0);  // nothing visible before the show
    show_layer(0);
  });
  ASSERT_TRUE(finished());
  EXPECT_EQ(text(10, 3, 5), "Hello");
  EXPECT_EQ(attr(10, 3), 0x1E);
  // The column after the five letters keeps 0x07, so the colour does not run past the text.
  EXPECT_EQ(attr(15, 3), 0x07);
  EXPECT_FALSE(layer_held(0));
  EXPECT_FALSE(cursor_visible());
}

TEST_F(Layers, PutTextReturnsTheNextLine) {
  start([] {
    save_layer(0);
    const char* lines = "one\ntwo\n";
    const char* p = put_text(0, 0, 0, lines);
    p = put_text(0, 0, 1, p);
    // Each call steps over one line and its newline. Two lines of three letters and a newline make
    // 8, which is the terminating NUL.
    EXPECT_EQ(p, lines + 8);
    // The last line: the result stays on the NUL, so further lines are empty.
    const char* last = "three";
    p = put_coloured_text(0, 0, 2, 0x1E, last);
    EXPECT_EQ(p, last + 5);
    EXPECT_EQ(put_text(0, 0, 3, p), last + 5);
    const char* cut = "abcd";
    // Three letters fit the field and the d is skipped, so the result is the NUL at offset 4 and
    // not the first letter left out.
    EXPECT_EQ(put_field_text(0, 0, 4, 3, cut), cut + 4);
    show_layer(0);
  });
  EXPECT_EQ(text(0, 0, 4), "one ");
  EXPECT_EQ(text(0, 1, 4), "two ");
  EXPECT_EQ(text(0, 2, 6), "three ");
  EXPECT_EQ(text(0, 3, 1), " ");
}

TEST_F(Layers, FieldTextTabsFillAndSkip) {
  static const char* rest;
  start([] {
    save_layer(0);
    // The # marks untouched cells, which tells cells the field cleared to 0 from cells it never
    // reached.
    fill_chars(0, '#');
    // The first tab clears cells 0 to 8 and puts A at 9. After B at 10, the second tab clears 11
    // to 16 and puts C at 17. The field of 20 is then cleared to its end, and cell 20 keeps its #.
    put_field_text(0, 0, 2, 20, "\tAB\tC");
    // A line longer than its field: the rest of the line is skipped up to its newline.
    rest = put_field_text(0, 0, 3, 5, "abcdefgh\nnext");
    show_layer(0);
  });
  for (int x = 0; x < 9; x++) EXPECT_EQ(ch(x, 2), 0) << x;
  EXPECT_EQ(ch(9, 2), 'A');
  EXPECT_EQ(ch(10, 2), 'B');
  for (int x = 11; x < 17; x++) EXPECT_EQ(ch(x, 2), 0) << x;
  EXPECT_EQ(ch(17, 2), 'C');
  EXPECT_EQ(ch(18, 2), 0);
  EXPECT_EQ(ch(19, 2), 0);
  EXPECT_EQ(ch(20, 2), '#');
  EXPECT_EQ(text(0, 3, 6), "abcde#");
  EXPECT_STREQ(rest, "next");
}

TEST_F(Layers, CentreText) {
  char buf[40];
  // Filling with x beforehand makes any byte that centre_text fails to clear visible.
  memset(buf, 'x', sizeof buf);
  centre_text("Hello", buf, 38);
  // Integer division gives (38 - 5) / 2 = 16 blanks. The 22 bytes compared are those blanks, the
  // five letters and the NUL.
  EXPECT_EQ(std::string(buf, 22), std::string(16, ' ') + "Hello" + '\0');
  EXPECT_EQ(buf[37], 0);  // cleared to the width
  // Text wider than the field is not cut: the result is an empty string.
  centre_text("much too long", buf, 5);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(Layers, HotKeyLetterStaysVisible) {
  start([] {
    save_layer(0);
    put_hotkey_letter(0, 0, 0, 0x3E, 'O');  // letter colour 0Eh equals the window's foreground
    put_hotkey_letter(0, 1, 0, 0x2E, 'O');
    put_hotkey_letter(0, 2, 0, 0x70, 'O');  // different foregrounds: the letter colour is added
    show_layer(0);
  });
  // The background digit stays and the foreground changes: 0x3E becomes 0x32 and 0x2E becomes
  // 0x21. Where the foregrounds differ, the sum is plain, 0x70 + 0x0E = 0x7E.
  EXPECT_EQ(attr(0, 0), 0x32);
  EXPECT_EQ(attr(1, 0), 0x21);
  EXPECT_EQ(attr(2, 0), 0x7E);
  EXPECT_EQ(ch(0, 0), 'O');
}

TEST_F(Layers, LinesFramesAndShadow) {
  start([] {
    save_layer(0);
    fill_attrs(0, 0x17);
    put_coloured_line(0, 10, 1, 0x70, 5, BOX_TEE);
    draw_box(0, 20, 5, 10, 4, 0x3F);
    draw_shadow(0, 20, 5, 10, 4);
    show_layer(0);
  });
  // The length of 5 includes both end pieces, which leaves three line characters between them.
  EXPECT_EQ(text(10, 1, 5), "\xC7\xC4\xC4\xC4\xB6");
  EXPECT_EQ(attr(14, 1), 0x70);
  // Width 10 and height 4 include the frame, so the box covers columns 20 to 29 and rows 5 to 8.
  // The shadow therefore falls on column 30 and row 9.
  EXPECT_EQ(text(20, 5, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(text(20, 6, 10), "\xBA" + std::string(8, ' ') + "\xBA");
  EXPECT_EQ(text(20, 8, 10), "\xC8" + std::string(8, '\xCD') + "\xBC");
  EXPECT_EQ(attr(25, 7), 0x3F);
  // The shadow: row 9 from column 21 to 30, column 30 from row 6 to 9.
  EXPECT_EQ(attr(20, 9), 0x17);
  for (int x = 21; x <= 30; x++) EXPECT_EQ(attr(x, 9), 0x08) << x;
  EXPECT_EQ(attr(30, 5), 0x17);
  for (int y = 6; y <= 9; y++) EXPECT_EQ(attr(30, y), 0x08) << y;
}

TEST_F(Layers, ScreenFrame) {
  start([] {
    save_layer(0);
    draw_screen_frame(0, 0, 23);
    show_layer(0);
  });
  EXPECT_EQ(row(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(row(12), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(row(23), "\xC8" + std::string(78, '\xCD') + "\xBC");
  // The frame ends on row 23; the status row under it must stay untouched.
  EXPECT_EQ(ch(0, 24), 0);
}

TEST_F(Layers, ScrollMovesCellsAndPutsTheNewLine) {
  start([] {
    save_layer(0);
    put_coloured_text(0, 5, 1, 0x1E, "row1");
    put_coloured_text(0, 5, 2, 0x2E, "row2");
    put_text(0, 5, 3, "row3");
    // The limits are inclusive: columns 5 to 8 and rows 1 to 3. Row 1 is lost, rows 2 and 3 move
    // up with their colours, and the new text goes on row 3.
    scroll_up_line(0, 5, 1, 8, 3, "new");
    show_layer(0);
  });
  EXPECT_EQ(text(5, 1, 4), "row2");
  EXPECT_EQ(attr(5, 1), 0x2E);
  EXPECT_EQ(text(5, 2, 4), "row3");
  EXPECT_EQ(text(5, 3, 4), "new ");
  // The new text fills three of the four columns, and the cell left over is set to 0. The text()
  // call above shows such a cell as a blank.
  EXPECT_EQ(ch(8, 3), 0);

  start([] {
    // The new save picks up the screen the first part left: row2, row3, new. Scrolling down drops
    // "new" and frees row 1 for "top".
    save_layer(0);
    scroll_down_line(0, 5, 1, 8, 3, "top");
    show_layer(0);
  });
  EXPECT_EQ(text(5, 1, 4), "top ");
  EXPECT_EQ(text(5, 2, 4), "row2");
  EXPECT_EQ(text(5, 3, 4), "row3");
}

TEST_F(Layers, CopyNeedsBothLayersHeld) {
  start([] {
    save_layer(1);
    put_text(1, 0, 0, "one");
    save_layer(2);
    // The destination comes first: layer 2 receives what was drawn in layer 1.
    copy_layer(2, 1);
    copy_layer(3, 1);  // layer 3 free: nothing happens, no report
    show_layer(2);
  });
  ASSERT_TRUE(finished());
  EXPECT_EQ(text(0, 0, 3), "one");
  EXPECT_EQ(console(), "");
}

TEST_F(Layers, DirectScreenWrites) {
  start([] {
    put_screen_text(30, 23, "[ clock ]");
    repeat_screen_char(0, 24, '*', 3);
    // Only columns 76 to 79 are left on the last row, so four of the eleven letters are written.
    put_screen_text(76, 24, "abcdefghijk");  // stops at the end of the page
  });
  EXPECT_EQ(text(30, 23, 9), "[ clock ]");
  EXPECT_EQ(text(0, 24, 4), "*** ");
  EXPECT_EQ(text(76, 24, 4), "abcd");
  EXPECT_EQ(attr(30, 23), 0x07);
}
