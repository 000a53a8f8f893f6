// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows console front end: a screen buffer of its own, the page written into it cell by
// cell, the keyboard from the console's key events.
#include "host/wincon/wincon.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.hpp"
#include "host/equipment.hpp"
#include "host/keyboard.hpp"
#include "host/speaker.hpp"
#include "host/cp437.hpp"
#include "host/key_queue.hpp"
#include "host/vga_palette.hpp"
#include "host/video.hpp"
#include "host/wincon/key_map.hpp"

#include <windows.h>

namespace {

struct Console {
  ConsoleOptions options;
  bool opened;
  HANDLE in, original, out;  // out: our screen buffer (original when none could be made)
  DWORD saved_in_mode;
  bool page_changed, redraw;
  uint8_t page[PAGE_BYTES];
  CHAR_INFO shown[SCREEN_COLS * SCREEN_ROWS];
  int cursor_col, cursor_row, cursor_start, cursor_end;
  int left, top, cols, rows;  // the window onto the buffer
  bool too_small;
  KeyQueue keys;
  int shift_keys;  // Left and Right Shift held, by their own events
  bool speaker_on;
  bool in_shell;
  HANDLE wake;  // set by the Ctrl handler
};
Console con;
// Ctrl+C that the console took as a signal (Wine's console always does): a key for the program.
std::atomic<int> ctrl_c_pending;

// The console's own colours for the PC's (the same bit order: blue, green, red, bright); blink
// has no place in a console, and mono shows the attributes as a monochrome adapter does.
WORD console_attr(uint8_t attr) {
  if (!con.options.mono) return WORD(attr & 0x7F);
  int fg = attr & 7, bg = attr >> 4 & 7;
  if (fg == bg && !(attr & 0x08)) return bg ? 0x70 : 0x00;  // hidden
  if (bg > fg) return 0x70;                                 // reverse
  WORD a = (attr & 0x08) ? 0x0F : 0x07;
  if ((attr & 0x77) == 0x01) a |= COMMON_LVB_UNDERSCORE;
  return a;
}

void read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(con.out, &info)) {
    con.left = info.srWindow.Left;
    con.top = info.srWindow.Top;
    con.cols = info.srWindow.Right - info.srWindow.Left + 1;
    con.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  } else {
    con.left = con.top = 0;
    con.cols = SCREEN_COLS;
    con.rows = SCREEN_ROWS;
  }
  con.too_small = con.cols < SCREEN_COLS || con.rows < SCREEN_ROWS;
}

void write_cells(const CHAR_INFO* cells, int rows_from, int rows_to) {
  SMALL_RECT at{SHORT(con.left), SHORT(con.top + rows_from), SHORT(con.left + SCREEN_COLS - 1),
                SHORT(con.top + rows_to - 1)};
  WriteConsoleOutputW(con.out, cells + rows_from * SCREEN_COLS,
                      COORD{SCREEN_COLS, SHORT(rows_to - rows_from)}, COORD{0, 0}, &at);
}

// A window smaller than the page gets a notice until it is resized; Esc, F3 and Ctrl+C leave
// from it (put_key), as in the terminal.
void show_notice() {
  std::vector<CHAR_INFO> blank(size_t(con.cols) * size_t(con.rows), CHAR_INFO{{L' '}, 0x07});
  char size[120];
  std::snprintf(size, sizeof size, "VRC-38T needs a console of %dx%d; this one is %dx%d.", SCREEN_COLS,
                SCREEN_ROWS, con.cols, con.rows);
  const char* lines[] = {size, "Make it larger, or press Esc, F3 or Ctrl+C to leave (nothing is saved)."};
  for (int y = 0; y < 2 && y < con.rows; y++)
    for (int x = 0; lines[y][x] && x < con.cols; x++)
      blank[size_t(y * con.cols + x)].Char.UnicodeChar = wchar_t(lines[y][x]);
  SMALL_RECT at{SHORT(con.left), SHORT(con.top), SHORT(con.left + con.cols - 1),
                SHORT(con.top + con.rows - 1)};
  WriteConsoleOutputW(con.out, blank.data(), COORD{SHORT(con.cols), SHORT(con.rows)}, COORD{0, 0}, &at);
  CONSOLE_CURSOR_INFO c{25, FALSE};
  SetConsoleCursorInfo(con.out, &c);
}

void draw() {
  CHAR_INFO cells[SCREEN_COLS * SCREEN_ROWS];
  int first = -1, last = -1;
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) {
    cells[i].Char.UnicodeChar = wchar_t(cp437_code_point(con.page[i * 2]));
    cells[i].Attributes = console_attr(con.page[i * 2 + 1]);
    if (con.redraw || cells[i].Char.UnicodeChar != con.shown[i].Char.UnicodeChar ||
        cells[i].Attributes != con.shown[i].Attributes) {
      if (first < 0) first = i / SCREEN_COLS;
      last = i / SCREEN_COLS;
    }
  }
  if (first >= 0) write_cells(cells, first, last + 1);
  std::memcpy(con.shown, cells, sizeof cells);
  con.redraw = false;
  // The cursor: its scan lines of the 8 of a character cell as the console's percentage.
  int lines = con.cursor_end - con.cursor_start + 1;
  CONSOLE_CURSOR_INFO c{DWORD(lines < 1 ? 1 : lines > 8 ? 100 : lines * 100 / 8), !cursor_hidden()};
  SetConsoleCursorInfo(con.out, &c);
  if (con.cursor_col >= 0 && con.cursor_col < SCREEN_COLS && con.cursor_row >= 0 &&
      con.cursor_row < SCREEN_ROWS)
    SetConsoleCursorPosition(con.out,
                             COORD{SHORT(con.left + con.cursor_col), SHORT(con.top + con.cursor_row)});
}

void show_page() {
  if (!con.opened || con.in_shell) return;
  if (con.redraw) read_window();
  if (con.too_small) {
    if (con.redraw) show_notice();
    con.redraw = false;
  } else if (con.page_changed || con.redraw) {
    draw();
  }
  con.page_changed = false;
}

void put_shift(int flags) { key_queue_put(&con.keys, KeyEvent{KEY_EVENT_SHIFT, uint16_t(flags)}); }
// While the notice says the console is too small the page cannot be seen, so nothing can ask
// first: Esc, F3 and Ctrl+C end the program there.
void leave_from_notice(uint16_t key) {
  if (key != KEY_ESC && key != key_f(3) && key != key_ctrl_char('c')) return;
  console_close();
  std::exit(key == key_ctrl_char('c') ? 130 : 0);
}

void put_key(uint16_t key) {
  if (!key) return;
  if (con.too_small) leave_from_notice(key);
  key_queue_put(&con.keys, KeyEvent{KEY_EVENT_KEY, key});
}

void key_event(const KEY_EVENT_RECORD& e) {
  if (e.wVirtualKeyCode == VK_SHIFT) {
    int side = e.wVirtualScanCode == 0x36 ? SHIFT_RIGHT : SHIFT_LEFT;
    con.shift_keys = e.bKeyDown ? con.shift_keys | side : con.shift_keys & ~side;
  }
  int flags = console_shift_flags(e.dwControlKeyState, con.shift_keys);
  put_shift(flags);
  if (!e.bKeyDown) return;
  // F12 alone stands for a tap of Alt, as in the terminal and the window.
  if (e.wVirtualKeyCode == VK_F12 && flags == 0) {
    put_shift(SHIFT_ALT);
    put_shift(0);
    return;
  }
  ConsoleKey k{e.wVirtualKeyCode, e.wVirtualScanCode, e.uChar.UnicodeChar, e.dwControlKeyState};
  uint16_t key = console_key_down(k);
  for (int i = 0; i < (e.wRepeatCount ? e.wRepeatCount : 1); i++) put_key(key);
}

// Everything the console has for us, without waiting.
void read_input() {
  for (int n = ctrl_c_pending.exchange(0); n > 0; n--) put_key(key_ctrl_char('c'));
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(con.in, &count) || count == 0) return;
    INPUT_RECORD events[64];
    if (!ReadConsoleInputW(con.in, events, 64, &count)) return;
    for (DWORD i = 0; i < count; i++) {
      if (events[i].EventType == KEY_EVENT)
        key_event(events[i].Event.KeyEvent);
      else if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT)
        con.redraw = true;
    }
  }
}

BOOL WINAPI on_ctrl(DWORD type) {
  if (type == CTRL_C_EVENT) {
    if (!con.in_shell) {
      ctrl_c_pending++;
      SetEvent(con.wake);
    }
    return TRUE;  // the program's key, or the shell's
  }
  if (type == CTRL_BREAK_EVENT && con.in_shell) return TRUE;
  console_close();  // Ctrl+Break, the window closed, logoff, shutdown: the default ends the process
  return FALSE;
}

// The page's rows above the cursor, as plain text in the console the shell gets: the program's
// word to the user ("Type EXIT to return ...") stays above the shell's prompt.
void print_rows_above_cursor() {
  std::wstring text;
  for (int y = 0; y < con.cursor_row && y < SCREEN_ROWS; y++) {
    std::wstring line;
    for (int x = 0; x < SCREEN_COLS; x++)
      line += wchar_t(cp437_code_point(con.page[(y * SCREEN_COLS + x) * 2]));
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line + L"\r\n";
  }
  DWORD n;
  WriteConsoleW(con.original, text.data(), DWORD(text.size()), &n, nullptr);
}

// Our screen buffer shows the PC's colours in the VGA's shades (a console's own scheme has brown
// as dark yellow and light gray near white). Setting the buffer's information takes its window
// as one cell smaller than it gives it, so the window is given one larger.
void set_vga_colours() {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (con.out == con.original || !GetConsoleScreenBufferInfoEx(con.out, &info)) return;
  for (int i = 0; i < 16; i++) {
    uint32_t c = VGA_PALETTE[i];
    info.ColorTable[i] = RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
  }
  info.srWindow.Right++;
  info.srWindow.Bottom++;
  SetConsoleScreenBufferInfoEx(con.out, &info);
}

void enter() {
  SetConsoleMode(con.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  if (con.out != con.original) SetConsoleActiveScreenBuffer(con.out);
}

void leave() {
  SetConsoleMode(con.in, con.saved_in_mode);
  if (con.out != con.original) SetConsoleActiveScreenBuffer(con.original);
}

void before_shell() {
  leave();
  print_rows_above_cursor();
  con.in_shell = true;
}

void after_shell() {
  con.in_shell = false;
  enter();
  FlushConsoleInputBuffer(con.in);
  con.redraw = true;
  show_page();
}

uint8_t* console_video_page() { return con.page; }
// What the program draws reaches the console when it next waits, as with the terminal.
void console_present() { con.page_changed = true; }
void console_set_cursor(int col, int row) {
  con.cursor_col = col;
  con.cursor_row = row;
}
void console_cursor_shape(int start, int end) {
  con.cursor_start = start;
  con.cursor_end = end;
}
void console_get_cursor_shape(int* start, int* end) {
  *start = con.cursor_start;
  *end = con.cursor_end;
}

bool console_key_waiting() {
  read_input();
  return key_queue_waiting(&con.keys);
}
uint16_t console_take_key() {
  read_input();
  return key_queue_take(&con.keys);
}
int console_shift() { return key_queue_shift(&con.keys); }
void console_flush_keys() {
  read_input();
  key_queue_flush(&con.keys);
}

bool console_wait_input(int ms) {
  show_page();
  ULONGLONG deadline = GetTickCount64() + ULONGLONG(ms > 0 ? ms : 0);
  for (;;) {
    read_input();
    if (key_queue_wait_ready(&con.keys)) return true;
    if (con.redraw) show_page();
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    HANDLE wait[2] = {con.in, con.wake};
    DWORD r = WaitForMultipleObjects(2, wait, FALSE, DWORD(deadline - now));
    if (r == WAIT_FAILED) return false;
  }
}

// The console has no pitch: the bell, once each time the speaker goes on.
void console_tone(unsigned) {}
void console_speaker(bool on) {
  if (on && !con.speaker_on && con.opened) {
    DWORD n;
    WriteConsoleW(con.out, L"\a", 1, &n, nullptr);
  }
  con.speaker_on = on;
}

uint16_t console_equipment() {
  return equipment_word(con.options.mono, con.options.serial_ports, con.options.diskettes);
}

void console_print_text(const char* text) {
  teletype(con.page, &con.cursor_col, &con.cursor_row, text);
  console_present();
}

}  // namespace

const FrontendCalls console_calls = {
    console_video_page,  console_present,  console_set_cursor, console_cursor_shape, console_get_cursor_shape,
    console_key_waiting, console_take_key, console_shift,      console_flush_keys,   console_wait_input,
    console_tone,        console_speaker,  console_equipment,  console_print_text,
};

void console_describe(const ConsoleOptions& options) { con.options = options; }

namespace {
struct SavedModes {
  HANDLE out[2];
  DWORD mode[2];
  UINT code_page;
};
SavedModes saved_modes;
void restore_modes() {
  for (int i = 0; i < 2; i++)
    if (saved_modes.out[i]) SetConsoleMode(saved_modes.out[i], saved_modes.mode[i]);
  if (saved_modes.code_page) SetConsoleOutputCP(saved_modes.code_page);
}
}  // namespace

void console_for_commands() {
  const DWORD ids[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool any = false;
  for (int i = 0; i < 2; i++) {
    HANDLE h = GetStdHandle(ids[i]);
    DWORD mode;
    if (!GetConsoleMode(h, &mode)) continue;
    saved_modes.out[i] = h;
    saved_modes.mode[i] = mode;
    SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    any = true;
  }
  if (!any) return;
  saved_modes.code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  std::atexit(restore_modes);
}

int console_open(const ConsoleOptions& options) {
  if (con.opened) return 0;
  con.in = GetStdHandle(STD_INPUT_HANDLE);
  con.original = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(con.in, &con.saved_in_mode) || !GetConsoleMode(con.original, &mode)) {
    std::fprintf(stderr, "vrc38t: standard input and output must be a console\n");
    return -1;
  }
  con.options = options;
  std::memset(con.page, 0, sizeof con.page);
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) con.page[i * 2 + 1] = 0x07;
  con.cursor_col = con.cursor_row = 0;
  con.cursor_start = 6;
  con.cursor_end = 7;
  key_queue_reset(&con.keys);
  con.shift_keys = 0;
  con.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // A screen buffer of its own, as the terminal's alternate screen: what the console showed
  // before is there again when the program ends.
  con.out = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (con.out == INVALID_HANDLE_VALUE) con.out = con.original;
  set_vga_colours();
  SetConsoleCtrlHandler(on_ctrl, TRUE);
  std::atexit(console_close);
  frontend = FrontendHooks{show_page, before_shell, after_shell};
  con.opened = true;
  enter();
  con.redraw = true;
  return 0;
}

void console_close() {
  if (!con.opened) return;
  con.opened = false;
  leave();
  if (con.out != con.original) CloseHandle(con.out);
  con.out = con.original;
}
