// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder: what terminals send, and the PC keys and shift flags it makes of them.
#include "host/term/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/keyboard.hpp"

namespace {

// Events written as text, so a failing case shows what came: "key 3B00", "shift 08".
std::string describe(const KeyEvent* ev, int n) {
  std::string s;
  char buf[32];
  for (int i = 0; i < n; i++) {
    if (ev[i].kind == KEY_EVENT_KEY)
      snprintf(buf, sizeof buf, "key %04X ", ev[i].value);
    else if (ev[i].kind == KEY_EVENT_SHIFT)
      snprintf(buf, sizeof buf, "shift %02X ", ev[i].value);
    else if (ev[i].kind == KEY_EVENT_KITTY_REPLY)
      snprintf(buf, sizeof buf, "kitty %d ", ev[i].value);
    else
      snprintf(buf, sizeof buf, "da1 ");
    // The trailing blank does no harm, as both sides of a comparison are built here. No events
    // give an empty string, which is what a dropped sequence is checked against.
    s += buf;
  }
  return s;
}

// A key or shift event in short form, so that the tables below can list them in braces. K and S
// fill in the kind.
struct Ev {
  uint8_t kind;
  uint16_t value;
};
Ev K(uint16_t key) { return {KEY_EVENT_KEY, key}; }
// Flags joined with | are an int, and the braces would refuse to narrow that to uint16_t without
// the cast.
Ev S(int flags) { return {KEY_EVENT_SHIFT, uint16_t(flags)}; }

// Goes through describe like the decoded events, so the two sides can differ in content but not in
// format.
std::string expected(std::initializer_list<Ev> evs) {
  std::vector<KeyEvent> v;
  for (const Ev& e : evs) v.push_back(KeyEvent{e.kind, e.value});
  return describe(v.data(), int(v.size()));
}

// Feeds the bytes, then lets the Esc wait run out if a sequence is left unfinished.
std::string decode(KeyDecoder* d, const std::string& bytes) {
  // Room for the largest number of events the bytes can give, and two more for those the timeout
  // may add at the end.
  std::vector<KeyEvent> out(bytes.size() * KEY_EVENTS_PER_BYTE + 2);
  // The length is passed along, so a NUL byte in the input counts as a key and does not end it.
  int n = key_decoder_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), out.data());
  // The timeout's events go behind those already written, which keeps them in the order of typing.
  if (key_decoder_pending(d)) n += key_decoder_timeout(d, out.data() + n);
  return describe(out.data(), n);
}

// Starts from a fresh decoder, so no unfinished sequence or held modifier passes from one case to
// the next. The overload above keeps the state of the decoder it is given, for tests that span
// several calls.
std::string decode(const std::string& bytes, bool kitty) {
  KeyDecoder d;
  key_decoder_reset(&d, kitty);
  return decode(&d, bytes);
}

// A name for the failure message, the bytes a terminal sends and the events expected. An empty
// event list means that the bytes are swallowed.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Ev> events;
};

// Names the mode in the message, since several tables run in both modes and a case may fail in
// just one.
void check(const std::vector<Case>& cases, bool kitty) {
  for (const Case& c : cases) {
    std::vector<KeyEvent> v;
    for (const Ev& e : c.events) v.push_back(KeyEvent{e.kind, e.value});
    EXPECT_EQ(decode(c.bytes, kitty), describe(v.data(), int(v.size())))
        << c.what << (kitty ? " (kitty)" : " (legacy)");
  }
}

// Kept apart from the text that follows, because a \x escape takes in all hex digits after it:
// "\x1b" followed directly by an a would be read as one larger number. Some literals in the tables
// are split for the same reason.
const std::string E = "\x1b";
const std::string CSI = "\x1b[";
const std::string SS3 = "\x1bO";

std::string num(int n) { return std::to_string(n); }

// The function key sequences of xterm: F1-F4 as SS3 or CSI 1;m P..S, F5-F10 as CSI n~.
std::string xterm_f(int n, int mods) {
  // Indexed by the key number, with slot 0 unused. The numbers skip 16 between F5 and F6, so they
  // are listed and not computed.
  static const int tilde[] = {0, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  // mods is 1 plus the sum of Shift 1, Alt 2 and Ctrl 4, so 1 means no modifier and takes the
  // short form. F3 with Ctrl becomes ESC [ 1 ; 5 R. The cast turns the sum back into a letter.
  if (n <= 4) return mods == 1 ? SS3 + char('P' + n - 1) : CSI + "1;" + num(mods) + char('P' + n - 1);
  // F5 alone gives ESC [ 15 ~, and with Shift ESC [ 15 ; 2 ~.
  return CSI + num(tilde[n]) + (mods == 1 ? "" : ";" + num(mods)) + "~";
}

TEST(KeyDecoder, FunctionKeysWithShiftCtrlAlt) {
  std::vector<Case> cases;
  for (int n = 1; n <= 10; n++) {
    cases.push_back({"F", xterm_f(n, 1), {K(key_f(n))}});
    cases.push_back({"Shift+F", xterm_f(n, 2), {K(key_shift_f(n))}});
    cases.push_back({"Alt+F", xterm_f(n, 3), {K(key_alt_f(n))}});
    cases.push_back({"Ctrl+F", xterm_f(n, 5), {K(key_ctrl_f(n))}});
    // 7 is 1 + 2 + 4, Alt and Ctrl together. The PC key has one code per combination, so one
    // modifier has to win.
    cases.push_back({"Ctrl+Alt+F: Alt wins as on the PC", xterm_f(n, 7), {K(key_alt_f(n))}});
  }
  // Other spellings of F1 to F4 that must lead to the same keys: F1 is also ESC [ 11 ~ and ESC [
  // P.
  for (int n = 1; n <= 4; n++) {
    cases.push_back({"F1-F4 as CSI 1n~ (rxvt, VT220)", CSI + num(10 + n) + "~", {K(key_f(n))}});
    cases.push_back({"F1-F4 as CSI P..S", CSI + char('P' + n - 1), {K(key_f(n))}});
    cases.push_back({"SS3 with a mods number", SS3 + "5" + char('P' + n - 1), {K(key_ctrl_f(n))}});
  }
  for (int n = 1; n <= 5; n++)
    cases.push_back({"Linux console F1-F5", CSI + "[" + char('A' + n - 1), {K(key_f(n))}});
  // rxvt counts shifted function keys on from F11, so number 25, its F13, is Shift+F3 and number
  // 34, its F20, is Shift+F10.
  cases.push_back({"rxvt Shift+F3 as F13", CSI + "25~", {K(key_shift_f(3))}});
  cases.push_back({"rxvt Shift+F10 as F20", CSI + "34~", {K(key_shift_f(10))}});
  // Here the last byte carries the modifier in place of a number: $ for Shift and ^ for Ctrl.
  cases.push_back({"rxvt Shift+F5", CSI + "15$", {K(key_shift_f(5))}});
  cases.push_back({"rxvt Ctrl+F5", CSI + "15^", {K(key_ctrl_f(5))}});
  cases.push_back({"F11", CSI + "23~", {K(KEY_F11)}});
  // F11 and F12 have their own scan code for each modifier, with a zero character byte.
  cases.push_back({"Shift+F11", CSI + "23;2~", {K(pc_key(0x87, 0))}});
  cases.push_back({"Ctrl+F12", CSI + "24;5~", {K(pc_key(0x8A, 0))}});
  cases.push_back({"Alt+F12", CSI + "24;3~", {K(pc_key(0x8C, 0))}});
  cases.push_back({"old VTE Shift+F1", SS3 + "1;2P", {K(key_shift_f(1))}});
  // rxvt sends Alt and a key as ESC and the key's sequence.
  cases.push_back({"rxvt Alt+F1", E + CSI + "11~", {K(key_alt_f(1))}});
  cases.push_back({"rxvt Alt+F10", E + CSI + "21~", {K(key_alt_f(10))}});
  cases.push_back({"rxvt Ctrl+Alt+F5", E + CSI + "15^", {K(key_alt_f(5))}});
  // Plain F12 stands for a tap of Alt in legacy mode. With the ESC prefix it has to remain a key,
  // or Alt+F12 would turn into the tap.
  cases.push_back({"rxvt Alt+F12 is no tap of Alt", E + CSI + "24~", {K(pc_key(0x8C, 0))}});
  cases.push_back({"Alt+F1 as ESC SS3", E + SS3 + "P", {K(key_alt_f(1))}});
  // Both modes must read these the same way, since a terminal may go on sending the older forms
  // after the kitty protocol is on.
  check(cases, false);
  check(cases, true);
}

// A legacy terminal has no sequence for Alt pressed alone, so F12 takes its place with a press and
// a release of the flag. Under the kitty protocol Alt reports itself and F12 is free to be a key.
TEST(KeyDecoder, F12IsATapOfAltOnlyWithoutTheKittyProtocol) {
  EXPECT_EQ(decode(CSI + "24~", false), expected({S(SHIFT_ALT), S(0)}));
  EXPECT_EQ(decode(CSI + "24~", true), expected({K(KEY_F12)}));
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  // The CSI, SS3 and numbered forms of a key end in one PC code. Shift leaves a cursor key
  // unchanged, while Ctrl and Alt give it another scan code with no character. With the ESC prefix
  // Alt prevails over the Shift in rxvt's small letters, so ESC ESC [ a is Alt+Up.
  std::vector<Case> cases = {
      {"Up", CSI + "A", {K(KEY_UP)}},
      {"Down", CSI + "B", {K(KEY_DOWN)}},
      {"Right", CSI + "C", {K(KEY_RIGHT)}},
      {"Left", CSI + "D", {K(KEY_LEFT)}},
      {"Up SS3", SS3 + "A", {K(KEY_UP)}},
      {"Down SS3", SS3 + "B", {K(KEY_DOWN)}},
      {"Right SS3", SS3 + "C", {K(KEY_RIGHT)}},
      {"Left SS3", SS3 + "D", {K(KEY_LEFT)}},
      {"Home", CSI + "H", {K(KEY_HOME)}},
      {"End", CSI + "F", {K(KEY_END)}},
      {"Home SS3", SS3 + "H", {K(KEY_HOME)}},
      {"End SS3", SS3 + "F", {K(KEY_END)}},
      {"Home 1~", CSI + "1~", {K(KEY_HOME)}},
      {"End 4~", CSI + "4~", {K(KEY_END)}},
      {"Home 7~", CSI + "7~", {K(KEY_HOME)}},
      {"End 8~", CSI + "8~", {K(KEY_END)}},
      {"Ins", CSI + "2~", {K(KEY_INS)}},
      {"Del", CSI + "3~", {K(KEY_DEL)}},
      {"PgUp", CSI + "5~", {K(KEY_PGUP)}},
      {"PgDn", CSI + "6~", {K(KEY_PGDN)}},
      {"Shift+Up is Up", CSI + "1;2A", {K(KEY_UP)}},
      {"Ctrl+Left", CSI + "1;5D", {K(pc_key(0x73, 0))}},
      {"Ctrl+Right", CSI + "1;5C", {K(pc_key(0x74, 0))}},
      {"Ctrl+Home", CSI + "1;5H", {K(pc_key(0x77, 0))}},
      {"Ctrl+PgDn", CSI + "6;5~", {K(pc_key(0x76, 0))}},
      {"Alt+Down", CSI + "1;3B", {K(pc_key(0xA0, 0))}},
      {"rxvt Shift+Up", CSI + "a", {K(KEY_UP)}},
      {"rxvt Ctrl+Up", SS3 + "a", {K(pc_key(0x8D, 0))}},
      {"rxvt Alt+Up", E + CSI + "A", {K(pc_key(0x98, 0))}},
      {"rxvt Alt+Shift+Up", E + CSI + "a", {K(pc_key(0x98, 0))}},
      {"rxvt Alt+Home", E + CSI + "7~", {K(pc_key(0x97, 0))}},
      {"rxvt Alt+Del", E + CSI + "3~", {K(pc_key(0xA3, 0))}},
      {"Alt+Left as ESC SS3", E + SS3 + "D", {K(pc_key(0x9B, 0))}},
  };
  check(cases, false);
  check(cases, true);
}

TEST(KeyDecoder, TypingKeys) {
  // ESC begins sequences, marks Alt and is a key itself, so what follows decides. ESC ESC x is Esc
  // and Alt+x, and ESC [ with nothing after it is Alt+[. CR and LF are both Enter, and 0x08 and
  // 0x7F both Backspace. Characters beyond ASCII come as PC character codes with scan code 0: é is
  // 0x82. One without a PC code, such as the euro sign, vanishes without harming the letter after
  // it.
  std::vector<Case> cases = {
      {"Tab", "\t", {K(KEY_TAB)}},
      {"Shift+Tab", CSI + "Z", {K(KEY_BACKTAB)}},
      {"Backspace DEL", "\x7f", {K(KEY_BACKSPACE)}},
      {"Backspace BS", "\x08", {K(KEY_BACKSPACE)}},
      {"Enter CR", "\r", {K(KEY_ENTER)}},
      {"Enter LF", "\n", {K(KEY_ENTER)}},
      {"keypad Enter", SS3 + "M", {K(KEY_ENTER)}},
      {"Esc alone", E, {K(KEY_ESC)}},
      {"Esc twice", E + E, {K(KEY_ESC), K(KEY_ESC)}},
      {"Esc three times", E + E + E, {K(KEY_ESC), K(KEY_ESC), K(KEY_ESC)}},
      {"Esc, then Alt+x", E + E + "x", {K(KEY_ESC), K(key_alt_char('x'))}},
      {"Esc, then ESC [ alone", E + CSI, {K(KEY_ESC), K(key_alt_char('['))}},
      {"Esc, then rxvt Alt+Up", E + E + CSI + "A", {K(KEY_ESC), K(pc_key(0x98, 0))}},
      {"Space", " ", {K(KEY_SPACE)}},
      {"letters", "aZ", {K(key_for_char('a')), K(key_for_char('Z'))}},
      {"digits", "09", {K(key_for_char('0')), K(key_for_char('9'))}},
      {"signs", "!.", {K(key_for_char('!')), K(key_for_char('.'))}},
      {"Alt+x", E + "x", {K(key_alt_char('x'))}},
      {"Alt+X", E + "X", {K(key_alt_char('x'))}},
      {"Alt+1", E + "1", {K(pc_key(0x78, 0))}},
      {"Alt+Backspace", E + "\x7f", {K(pc_key(0x0E, 0))}},
      {"Ctrl+A", "\x01", {K(pc_key(0x1E, 0x01))}},
      {"Ctrl+Z", "\x1a", {K(pc_key(0x2C, 0x1A))}},
      {"Ctrl+2 (NUL)", std::string(1, '\0'), {K(pc_key(0x03, 0x00))}},
      {"Ctrl+\\ Ctrl+] Ctrl+6 Ctrl+-",
       "\x1c\x1d\x1e\x1f",
       {K(pc_key(0x2B, 0x1C)), K(pc_key(0x1B, 0x1D)), K(pc_key(0x07, 0x1E)), K(pc_key(0x0C, 0x1F))}},
      {"Enter, Ctrl+J, Tab and Backspace as bytes",
       "\r\n\t\x08\x7f",
       {K(KEY_ENTER), K(KEY_ENTER), K(KEY_TAB), K(KEY_BACKSPACE), K(KEY_BACKSPACE)}},
      {"Ctrl+Alt+A", E + "\x01", {K(key_alt_char('a'))}},
      {"a letter beyond ASCII (UTF-8)", "\xc3\xa9", {K(pc_key(0, 0x82))}},
      {"a box corner (UTF-8)", "\xe2\x95\x94", {K(pc_key(0, 0xC9))}},
      {"no PC character: dropped",
       "\xe2\x82\xac"
       "a",
       {K(key_for_char('a'))}},
      {"ESC [ alone is Alt+[", CSI, {K(key_alt_char('['))}},
      {"ESC O alone is Alt+O", SS3, {K(key_alt_char('o'))}},
  };
  // Legacy mode alone: KittyKeys covers the forms these keys take under the kitty protocol.
  check(cases, false);
}

TEST(KeyDecoder, EscWaitsForWhatFollowsThenIsEsc) {
  KeyDecoder d;
  key_decoder_reset(&d, false);
  KeyEvent out[4];
  const uint8_t esc = 0x1b;
  // A lone ESC could be the key or the start of a sequence, so it gives no event yet and the
  // decoder reports itself as pending.
  EXPECT_EQ(key_decoder_feed(&d, &esc, 1, out), 0);
  EXPECT_TRUE(key_decoder_pending(&d));
  // The rest of a sequence in the next read still belongs to it.
  const uint8_t rest[] = {'[', 'A'};
  // Feeding [ A separately completes the ESC of the earlier call, which shows that the partial
  // sequence is kept in the decoder between reads.
  int n = key_decoder_feed(&d, rest, 2, out);
  EXPECT_EQ(describe(out, n), expected({K(KEY_UP)}));
  EXPECT_FALSE(key_decoder_pending(&d));
  // Nothing follows within the wait: Esc.
  key_decoder_feed(&d, &esc, 1, out);
  // The decoder does not measure time. The caller decides that the wait is over and says so, which
  // turns the held ESC into the key.
  n = key_decoder_timeout(&d, out);
  EXPECT_EQ(describe(out, n), expected({K(KEY_ESC)}));
  EXPECT_FALSE(key_decoder_pending(&d));
  // A character after ESC in the same read: Alt and the character.
  const uint8_t alt_x[] = {0x1b, 'x'};
  // With the x already there no wait is needed, and the event comes out of the feed itself.
  n = key_decoder_feed(&d, alt_x, 2, out);
  EXPECT_EQ(describe(out, n), expected({K(key_alt_char('x'))}));
}

// The caller counts the Esc wait from the read in which the unfinished sequence began.
TEST(KeyDecoder, TellsWhetherTheUnfinishedSequenceBeganInTheLastRead) {
  KeyDecoder d;
  key_decoder_reset(&d, false);
  KeyEvent out[16];
  // The reads go to one decoder in this order. began is true when the sequence still open at the
  // end of a read started in that same read. In the third, 5 A finishes Ctrl+Up and the ESC after
  // it opens a new one, so the wait has to start afresh.
  struct {
    std::string bytes;
    bool pending, began;
  } reads[] = {
      {E, true, true},          {"[1;", true, false},  // the same sequence goes on
      {"5A" + E, true, true},                          // it ended, and a new one began
      {E, true, false},  // a second ESC: Esc, or Alt and a key's sequence (rxvt)
      {"[A" + CSI, true, true}, {"A", false, false},
      {"x\xc3", true, true},  // a character beyond ASCII is a sequence too
      {"\xa9", false, false},
  };
  // The events are not looked at here, so each read may write over those of the one before.
  for (auto& r : reads) {
    // Feeds directly, because decode would run the timeout and end the very sequence whose state
    // is being checked.
    key_decoder_feed(&d, reinterpret_cast<const uint8_t*>(r.bytes.data()), int(r.bytes.size()), out);
    EXPECT_EQ(key_decoder_pending(&d), r.pending) << r.bytes;
    EXPECT_EQ(d.began, r.began) << r.bytes;
  }
}

// Kitty 0.26.5 as seen: the modifier's own bit comes on its release.
TEST(KeyDecoder, KittyModifiersAsKitty026SendsThem) {
  // The fields are key code, modifiers and event type, where type 3 is a release. An Alt tap
  // arrives as a press without modifiers and a release with 3, Alt still set. Taking the flags
  // from the modifiers would turn that upside down, so they follow the key code and type. Left and
  // right Shift have separate flags, while both Alt keys share one, as do both Ctrl keys.
  std::vector<Case> cases = {
      {"Alt tap", CSI + "57443u" + CSI + "57443;3:3u", {S(SHIFT_ALT), S(0)}},
      {"right Alt tap", CSI + "57449u" + CSI + "57449;3:3u", {S(SHIFT_ALT), S(0)}},
      {"Shift+F10",
       CSI + "57441u" + CSI + "21;2~" + CSI + "21;2:3~" + CSI + "57441;2:3u",
       {S(SHIFT_LEFT), K(key_shift_f(10)), S(0)}},
      {"right Shift", CSI + "57447u" + CSI + "57447;2:3u", {S(SHIFT_RIGHT), S(0)}},
      {"Ctrl tap", CSI + "57442u" + CSI + "57442;5:3u", {S(SHIFT_CTRL), S(0)}},
      {"right Ctrl tap", CSI + "57448u" + CSI + "57448;5:3u", {S(SHIFT_CTRL), S(0)}},
      {"Esc", CSI + "27u", {K(KEY_ESC)}},
      {"Enter", CSI + "13u", {K(KEY_ENTER)}},
      {"F3", CSI + "R", {K(key_f(3))}},
      {"Shift+1",
       CSI + "57441u" + CSI + "49;2;33u" + CSI + "57441;2:3u",
       {S(SHIFT_LEFT), K(key_for_char('!')), S(0)}},
      {"Alt+x",
       CSI + "57443u" + CSI + "120;3u" + CSI + "57443;3:3u",
       {S(SHIFT_ALT), K(key_alt_char('x')), S(0)}},
      {"Ctrl+A",
       CSI + "57442u" + CSI + "97;5u" + CSI + "57442;5:3u",
       {S(SHIFT_CTRL), K(pc_key(0x1E, 0x01)), S(0)}},
      {"Shift and Ctrl held together",
       CSI + "57441u" + CSI + "57442;2u" + CSI + "57441;6:3u" + CSI + "57442;5:3u",
       {S(SHIFT_LEFT), S(SHIFT_LEFT | SHIFT_CTRL), S(SHIFT_CTRL), S(0)}},
  };
  check(cases, true);
}

// Newer kitty versions set the modifier's own bit on its press; the first press after start
// may carry it too. Only the key code and the event type count.
TEST(KeyDecoder, KittyModifiersAsNewerVersionsSendThem) {
  // The reverse of the older form: the press carries the bit and the release no longer does, yet
  // the events must be the same. Type 2 is a repeat; it leaves the flags as they are and gives no
  // event, so a held Ctrl shows up as one press and one release.
  std::vector<Case> cases = {
      {"Alt tap", CSI + "57443;3u" + CSI + "57443;1:3u", {S(SHIFT_ALT), S(0)}},
      {"Shift+F10",
       CSI + "57441;2u" + CSI + "21;2~" + CSI + "21;2:3~" + CSI + "57441;1:3u",
       {S(SHIFT_LEFT), K(key_shift_f(10)), S(0)}},
      {"Ctrl held, repeating",
       CSI + "57442;5u" + CSI + "57442;5:2u" + CSI + "57442;5:2u" + CSI + "57442;1:3u",
       {S(SHIFT_CTRL), S(0)}},
      {"a release of Alt while Shift stays",
       CSI + "57441;2u" + CSI + "57443;4u" + CSI + "57443;2:3u",
       {S(SHIFT_LEFT), S(SHIFT_LEFT | SHIFT_ALT), S(SHIFT_LEFT)}},
  };
  check(cases, true);
}

// Full key reports under the kitty protocol, where ordinary keys also come as numbers and releases
// are reported. Presses and repeats give a key and releases give nothing, or each stroke would
// count twice.
TEST(KeyDecoder, KittyKeys) {
  // A third field holds the text typed, and it goes before the key code: code 101 with text 233 is
  // é. The modifiers include the lock keys, Caps Lock as 64 and Num Lock as 128, which must be
  // masked: 130 is 1 + 1 + 128, plain Shift. Ctrl+Alt with a text of 64 is the character @ and not
  // an Alt key. Keypad 8 with text keeps its scan code and gains the digit; without text it is Up.
  std::vector<Case> cases = {
      {"a", CSI + "97u", {K(key_for_char('a'))}},
      {"a with its text", CSI + "97;;97u", {K(key_for_char('a'))}},
      {"Shift+a with its text", CSI + "97;2;65u", {K(key_for_char('A'))}},
      {"Shift+a without text", CSI + "97;2u", {K(key_for_char('A'))}},
      {"Caps Lock is masked, its text counts", CSI + "97;65;65u", {K(key_for_char('A'))}},
      {"Num Lock is masked", CSI + "1;130P", {K(key_shift_f(1))}},
      {"a repeat is a press", CSI + "97;1:2u", {K(key_for_char('a'))}},
      {"a release is dropped", CSI + "97;1:3u", {}},
      {"F1 press and release", CSI + "P" + CSI + "1;1:3P", {K(KEY_F1)}},
      {"Up press and release", CSI + "A" + CSI + "1;1:3A", {K(KEY_UP)}},
      {"Del release", CSI + "3;1:3~", {}},
      {"Space", CSI + "32u", {K(KEY_SPACE)}},
      {"Tab", CSI + "9u", {K(KEY_TAB)}},
      {"Shift+Tab", CSI + "9;2u", {K(KEY_BACKTAB)}},
      {"Backspace", CSI + "127u", {K(KEY_BACKSPACE)}},
      {"Alt+1", CSI + "49;3u", {K(pc_key(0x78, 0))}},
      {"a letter beyond ASCII", CSI + "233u", {K(pc_key(0, 0x82))}},
      {"a letter beyond ASCII in the text", CSI + "101;;233u", {K(pc_key(0, 0x82))}},
      {"a character typed with Ctrl+Alt (AltGr)", CSI + "113;7;64u", {K(key_for_char('@'))}},
      {"keypad 8 under Num Lock", CSI + "57407;129;56u", {K(pc_key(0x48, '8'))}},
      {"keypad 8 without Num Lock", CSI + "57407u", {K(KEY_UP)}},
      {"keypad Up", CSI + "57419u", {K(KEY_UP)}},
      {"keypad Del with a character", CSI + "57409;129;46u", {K(pc_key(0x53, '.'))}},
      {"keypad Enter", CSI + "57414u", {K(KEY_ENTER)}},
      {"keypad signs",
       CSI + "57410;129;47u" + CSI + "57411;129;42u" + CSI + "57412;129;45u" + CSI + "57413;129;43u",
       {K(pc_key(0x35, '/')), K(pc_key(0x37, '*')), K(pc_key(0x4A, '-')), K(pc_key(0x4E, '+'))}},
      {"keypad 5 under Num Lock, and without it",
       CSI + "57404;129;53u" + CSI + "57404u",
       {K(pc_key(0x4C, '5'))}},
      {"Ctrl+Tab, Alt+Tab, Ctrl+Enter, Alt+Esc, Ctrl+Backspace",
       CSI + "9;5u" + CSI + "9;3u" + CSI + "13;5u" + CSI + "27;3u" + CSI + "127;5u",
       {K(pc_key(0x94, 0)), K(pc_key(0xA5, 0)), K(pc_key(0x1C, 0x0A)), K(pc_key(0x01, 0)),
        K(pc_key(0x0E, 0x7F))}},
      {"Ctrl and Alt with Del and End",
       CSI + "3;5~" + CSI + "3;3~" + CSI + "1;5F" + CSI + "1;3F",
       {K(pc_key(0x93, 0)), K(pc_key(0xA3, 0)), K(pc_key(0x75, 0)), K(pc_key(0x9F, 0))}},
      {"Caps Lock alone", CSI + "57358u" + CSI + "57358;65:3u", {}},
      {"xterm modifyOtherKeys Ctrl+A", CSI + "27;5;97~", {K(pc_key(0x1E, 0x01))}},
      {"focus lost while Alt is held", CSI + "57443u" + CSI + "O", {S(SHIFT_ALT), S(0)}},
      {"focus regained", CSI + "I", {}},
  };
  // Losing the focus clears the held flags, since the release of Alt may go to another window and
  // the flag would otherwise stay set. Regaining it gives no event.
  check(cases, true);
}

// Answers to queries arrive in the same byte stream as the keys and must be told apart from them.
// The number after the question mark is the value of a kitty reply, so ?27u gives 27, while a DA1
// reply counts by its arrival alone.
TEST(KeyDecoder, TerminalReplies) {
  std::vector<Case> cases = {
      {"kitty flags", CSI + "?0u", {{KEY_EVENT_KITTY_REPLY, 0}}},
      {"kitty flags 27", CSI + "?27u", {{KEY_EVENT_KITTY_REPLY, 27}}},
      {"DA1", CSI + "?62;22c", {{KEY_EVENT_DA1_REPLY, 0}}},
      {"kitty then DA1",
       CSI + "?1u" + CSI + "?64;1c",
       {{KEY_EVENT_KITTY_REPLY, 1}, {KEY_EVENT_DA1_REPLY, 0}}},
  };
  // Run with the kitty protocol off, as the reply must be recognised before the protocol is in
  // use.
  check(cases, false);
}

TEST(KeyDecoder, UnknownSequencesAreDropped) {
  // Far longer than any real key sequence. It has to be swallowed up to its final ~, so that no
  // digits leak out as typed characters.
  std::string too_long = CSI + std::string(200, '1') + "~";
  // Dropping a sequence must not cost the input after it, so several cases append a letter that
  // has to arrive. An ESC inside a sequence abandons it and starts the next, and a control byte
  // abandons it and still counts: ESC [ 1 CR x gives Enter and x. The huge numbers do not fit in
  // 64 bits and must not wrap round to a valid key.
  std::vector<Case> cases = {
      {"unknown CSI n~", CSI + "99~a", {K(key_for_char('a'))}},
      {"bracketed paste marks", CSI + "200~" + CSI + "201~", {}},
      {"private replies", CSI + "?25h" + CSI + ">1;2m", {}},
      {"intermediate bytes", CSI + "1 q", {}},
      {"longer than any key", too_long + "b", {K(key_for_char('b'))}},
      {"cut by another ESC", CSI + "1;" + CSI + "A", {K(KEY_UP)}},
      {"cut by a control byte", CSI + "1\rx", {K(KEY_ENTER), K(key_for_char('x'))}},
      {"a stray UTF-8 continuation",
       "\x80\xbf"
       "c",
       {K(key_for_char('c'))}},
      {"a cut UTF-8 character",
       "\xc3"
       "d",
       {K(key_for_char('d'))}},
      {"Linux console unknown", CSI + "[Z", {}},
      {"huge numbers", CSI + "99999999999999999999;99999999999999u", {}},
  };
  check(cases, false);
  check(cases, true);
}

// The Linux console leaves the modifiers out of its sequences. The caller passes the shift state
// in separately, and the decoder applies it to the keys that follow.
TEST(KeyDecoder, LinuxConsoleShiftState) {
  KeyDecoder d;
  key_decoder_reset(&d, false);
  KeyEvent out[2];
  // The return value is the number of events written: one for a change of state, none when the
  // same flags are passed again.
  EXPECT_EQ(key_decoder_console_shift(&d, SHIFT_LEFT, out), 1);
  EXPECT_EQ(describe(out, 1), expected({S(SHIFT_LEFT)}));
  EXPECT_EQ(key_decoder_console_shift(&d, SHIFT_LEFT, out), 0);  // no change, no event
  // The console sends Shift+F1 as F11 and a shifted cursor key with no mods.
  EXPECT_EQ(decode(&d, CSI + "23~"), expected({K(key_shift_f(1))}));
  // Under the held Shift, ESC [ [ A turns into Shift+F1 while the cursor key stays Up. The decoder
  // is the same one throughout, as a reset would lose the flags.
  EXPECT_EQ(decode(&d, CSI + "[A" + CSI + "A"), expected({K(key_shift_f(1)), K(KEY_UP)}));
  key_decoder_console_shift(&d, SHIFT_CTRL, out);
  // The same sequences under Ctrl: ESC [ [ B is Ctrl+F2 and number 17, F6, becomes Ctrl+F6.
  EXPECT_EQ(decode(&d, CSI + "[B" + CSI + "17~"), expected({K(key_ctrl_f(2)), K(key_ctrl_f(6))}));
  key_decoder_console_shift(&d, 0, out);
  // With no modifier held, number 23 is F11 again. The reading as Shift+F1 depends on the Shift
  // state and not on the sequence alone.
  EXPECT_EQ(decode(&d, CSI + "23~"), expected({K(KEY_F11)}));
  EXPECT_EQ(key_decoder_shift(&d), 0);
}

// Modifier flags belong to the decoder and not to a single key: a letter typed in between leaves
// them set until the release arrives.
TEST(KeyDecoder, ShiftStateOutlivesTheKeys) {
  KeyDecoder d;
  key_decoder_reset(&d, true);
  EXPECT_EQ(decode(&d, CSI + "57441u" + CSI + "97;2;65u"), expected({S(SHIFT_LEFT), K(key_for_char('A'))}));
  EXPECT_EQ(key_decoder_shift(&d), SHIFT_LEFT);
  // The release still names Shift in its modifiers (2), but type 3 counts and the flags fall to 0.
  EXPECT_EQ(decode(&d, CSI + "57441;2:3u"), expected({S(0)}));
  EXPECT_EQ(key_decoder_shift(&d), 0);
}

}  // namespace
