// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder: terminal bytes to PC keys and shift flags.
#include "host/term/key_decoder.hpp"

#include "host/keyboard.hpp"
#include "host/cp437.hpp"

namespace {

enum State : uint8_t { GROUND, ESC, ESC_ESC, CSI, CSI_BRACKET, CSI_SKIP, SS3, UTF8 };

// Modifier bits of a sequence's mods field, less one (lock bits dropped).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_CAPS_LOCK = 64, MOD_NUM_LOCK = 128;

// Modifier keys held, as the kitty protocol reports their own press and release.
constexpr uint8_t DOWN_SHIFT_L = 1, DOWN_SHIFT_R = 2, DOWN_CTRL_L = 4, DOWN_CTRL_R = 8, DOWN_ALT_L = 16,
                  DOWN_ALT_R = 32;

// Key codes of the kitty keyboard protocol: the keys of the C0 controls by their byte, the others
// in the private-use plane.
enum KittyKey {
  KITTY_BACKSPACE_AS_BS = 8,  // as some terminals report Backspace
  KITTY_TAB = 9,
  KITTY_ENTER = 13,
  KITTY_ESCAPE = 27,
  KITTY_BACKSPACE = 127,
  KITTY_KP_0 = 57399,  // .. KITTY_KP_0 + 9
  KITTY_KP_DECIMAL = 57409,
  KITTY_KP_DIVIDE,
  KITTY_KP_MULTIPLY,
  KITTY_KP_SUBTRACT,
  KITTY_KP_ADD,
  KITTY_KP_ENTER,
  KITTY_KP_EQUAL,
  KITTY_KP_SEPARATOR,
  KITTY_KP_LEFT,  // .. KITTY_KP_DELETE: the keypad's cursor and editing keys
  KITTY_KP_DELETE = 57426,
  KITTY_KP_BEGIN,
  KITTY_LEFT_SHIFT = 57441,
  KITTY_LEFT_CONTROL,
  KITTY_LEFT_ALT,
  KITTY_RIGHT_SHIFT = 57447,
  KITTY_RIGHT_CONTROL,
  KITTY_RIGHT_ALT,
};
constexpr int KITTY_RELEASE = 3;  // the event type of a key's release

// Backspace and Enter with Alt keep their scan code and lose the character.
constexpr uint8_t SCAN_BACKSPACE = key_scan(KEY_BACKSPACE), SCAN_ENTER = key_scan(KEY_ENTER);

struct Out {
  KeyEvent* ev;
  int n;
};

void emit(Out& o, uint8_t kind, uint16_t value) { o.ev[o.n++] = KeyEvent{kind, value}; }
void emit_key(Out& o, uint16_t key) {
  if (key) emit(o, KEY_EVENT_KEY, key);
}

int shift_of(const KeyDecoder* d) {
  int f = d->console;
  if (d->down & DOWN_SHIFT_L) f |= SHIFT_LEFT;
  if (d->down & DOWN_SHIFT_R) f |= SHIFT_RIGHT;
  if (d->down & (DOWN_CTRL_L | DOWN_CTRL_R)) f |= SHIFT_CTRL;
  if (d->down & (DOWN_ALT_L | DOWN_ALT_R)) f |= SHIFT_ALT;
  return f;
}

// The modifiers the Linux console reports, as a mods value, for sequences that carry none.
int console_mods(const KeyDecoder* d) {
  int m = 0;
  if (d->console & (SHIFT_LEFT | SHIFT_RIGHT)) m |= MOD_SHIFT;
  if (d->console & SHIFT_CTRL) m |= MOD_CTRL;
  if (d->console & SHIFT_ALT) m |= MOD_ALT;
  return m;
}

// The modifiers of a mods value as the PC keys take them.
int with_of(int mods) {
  return ((mods & MOD_SHIFT) ? KEY_WITH_SHIFT : 0) | ((mods & MOD_CTRL) ? KEY_WITH_CTRL : 0) |
         ((mods & MOD_ALT) ? KEY_WITH_ALT : 0);
}

void press_function(KeyDecoder* d, Out& o, int n, int mods) {
  if (n == 12 && mods == 0 && !d->kitty) {
    // Without the kitty protocol no terminal reports Alt alone: F12 stands for its tap.
    emit(o, KEY_EVENT_SHIFT, uint16_t(shift_of(d) | SHIFT_ALT));
    emit(o, KEY_EVENT_SHIFT, uint16_t(shift_of(d)));
    return;
  }
  emit_key(o, key_function(n, with_of(mods)));
}

uint16_t nav_key(int nav, int mods) { return key_nav(nav, with_of(mods)); }

// The character the US layout gives for a key with Shift.
uint32_t shifted(uint32_t c) { return c < 0x80 ? uint8_t(shifted_char(char(c))) : c; }

// A key that types a character: ch is the character, base the key's unshifted character.
uint16_t text_key(uint32_t ch, uint32_t base, int mods) {
  if (mods & MOD_ALT) {
    if (base == ' ') return KEY_SPACE;
    if (base > ' ' && base < 0x7F) return key_alt_char(char(base));
  } else if (mods & MOD_CTRL) {
    if (uint16_t key = base < 0x80 ? key_ctrl_char(char(base)) : 0) return key;
  }
  if (ch >= ' ' && ch < 0x7F) return key_for_char(char(ch));
  int pc = cp437_from_code_point(ch);
  return pc < 0 ? 0 : pc_key(0, uint8_t(pc));
}

// A control byte as a terminal sends it without any sequence: Enter, Tab and Backspace, else the
// key that types it with Ctrl.
uint16_t control_key(uint8_t b) {
  switch (b) {
    case 0x0D:
    case 0x0A: return KEY_ENTER;
    case 0x09: return KEY_TAB;
    case 0x08:
    case 0x7F: return KEY_BACKSPACE;
  }
  static const char with_ctrl[] = "2abcdefghijklmnopqrstuvwxyz[\\]6-";  // by control byte 0x00..0x1F
  return b < ' ' ? key_ctrl_char(with_ctrl[b]) : 0;
}

// ESC and a byte: the key with Alt.
uint16_t alt_key(uint8_t b) {
  switch (b) {
    case 0x0D:
    case 0x0A: return pc_key(SCAN_ENTER, 0);
    case 0x09: return pc_key(SCAN_ALT_TAB, 0);
    case 0x08:
    case 0x7F: return pc_key(SCAN_BACKSPACE, 0);
    case ' ': return KEY_SPACE;
  }
  if (b >= 0x01 && b <= 0x1A) return key_alt_char(char('a' + b - 1));
  if (b > ' ' && b < 0x7F) return key_alt_char(char(b));
  return 0;
}

// The parameters of a control sequence: fields split by ';', each in sub-fields split by ':'.
constexpr int FIELDS = 4, SUBS = 3;
struct Params {
  char prefix;  // '<', '=', '>' or '?' before the numbers, else 0
  int fields;
  int32_t v[FIELDS][SUBS];
  bool given[FIELDS][SUBS];
};

bool parse_params(const KeyDecoder* d, Params* p) {
  *p = Params{};
  int i = 0;
  if (d->len > 0 && d->seq[0] >= '<' && d->seq[0] <= '?') p->prefix = d->seq[i++];
  int f = 0, s = 0;
  p->fields = 1;
  for (; i < d->len; i++) {
    char c = d->seq[i];
    if (c >= '0' && c <= '9') {
      if (f < FIELDS && s < SUBS) {
        if (p->v[f][s] < 10000000) p->v[f][s] = p->v[f][s] * 10 + (c - '0');
        p->given[f][s] = true;
      }
    } else if (c == ':') {
      s++;
    } else if (c == ';') {
      f++;
      s = 0;
      if (f < FIELDS) p->fields = f + 1;
    } else {
      return false;  // an intermediate byte or a misplaced prefix: not a key
    }
  }
  return true;
}

int param(const Params& p, int f, int s, int def) { return p.given[f][s] ? p.v[f][s] : def; }

// The modifier bits of a mods field (1 + bits), lock bits dropped.
int mods_of(int field) { return field > 1 ? (field - 1) & ~(MOD_CAPS_LOCK | MOD_NUM_LOCK) : 0; }

void modifier_key(KeyDecoder* d, Out& o, uint8_t bit, int event) {
  int before = shift_of(d);
  if (event == KITTY_RELEASE)
    d->down &= uint8_t(~bit);
  else
    d->down |= bit;
  int after = shift_of(d);
  if (after != before) emit(o, KEY_EVENT_SHIFT, uint16_t(after));
}

// Keypad keys of the kitty protocol: KITTY_KP_0 .. KITTY_KP_BEGIN.
uint16_t keypad_key(int code, bool digits) {
  static const uint8_t digit_scans[10] = {
      key_scan(KEY_INS), key_scan(KEY_END),   key_scan(KEY_DOWN), key_scan(KEY_PGDN), key_scan(KEY_LEFT),
      SCAN_KEYPAD_5,     key_scan(KEY_RIGHT), key_scan(KEY_HOME), key_scan(KEY_UP),   key_scan(KEY_PGUP)};
  static const int8_t digit_navs[10] = {NAV_INS, NAV_END,   NAV_DOWN, NAV_PGDN, NAV_LEFT,
                                        -1,      NAV_RIGHT, NAV_HOME, NAV_UP,   NAV_PGUP};
  static const int8_t navs[10] = {NAV_LEFT, NAV_RIGHT, NAV_UP,  NAV_DOWN, NAV_PGUP,
                                  NAV_PGDN, NAV_HOME,  NAV_END, NAV_INS,  NAV_DEL};
  int k = code - KITTY_KP_0;
  if (k < 10) {
    if (digits) return pc_key(digit_scans[k], uint8_t('0' + k));
    return digit_navs[k] < 0 ? 0 : nav_key(digit_navs[k], 0);
  }
  switch (code) {
    case KITTY_KP_DECIMAL: return digits ? pc_key(key_scan(KEY_DEL), '.') : nav_key(NAV_DEL, 0);
    case KITTY_KP_DIVIDE: return key_for_char('/');
    case KITTY_KP_MULTIPLY: return pc_key(SCAN_KEYPAD_STAR, '*');
    case KITTY_KP_SUBTRACT: return pc_key(SCAN_KEYPAD_MINUS, '-');
    case KITTY_KP_ADD: return pc_key(SCAN_KEYPAD_PLUS, '+');
    case KITTY_KP_ENTER: return KEY_ENTER;
    case KITTY_KP_EQUAL: return key_for_char('=');
    case KITTY_KP_SEPARATOR: return key_for_char(',');
  }
  if (code >= KITTY_KP_LEFT && code <= KITTY_KP_DELETE) return nav_key(navs[code - KITTY_KP_LEFT], 0);
  return 0;
}

// CSI code[:alternates];mods[:event][;text] u
void kitty_key(KeyDecoder* d, Out& o, int code, int mods_field, int event, int text) {
  switch (code) {
    case KITTY_LEFT_SHIFT: modifier_key(d, o, DOWN_SHIFT_L, event); return;
    case KITTY_RIGHT_SHIFT: modifier_key(d, o, DOWN_SHIFT_R, event); return;
    case KITTY_LEFT_CONTROL: modifier_key(d, o, DOWN_CTRL_L, event); return;
    case KITTY_RIGHT_CONTROL: modifier_key(d, o, DOWN_CTRL_R, event); return;
    case KITTY_LEFT_ALT: modifier_key(d, o, DOWN_ALT_L, event); return;
    case KITTY_RIGHT_ALT: modifier_key(d, o, DOWN_ALT_R, event); return;
  }
  if (event == KITTY_RELEASE) return;  // releases of ordinary keys mean nothing to a PC program
  int mods = mods_of(mods_field);
  switch (code) {
    case KITTY_ESCAPE: emit_key(o, key_control(KEY_ESC, with_of(mods))); return;
    case KITTY_ENTER: emit_key(o, key_control(KEY_ENTER, with_of(mods))); return;
    case KITTY_TAB: emit_key(o, key_control(KEY_TAB, with_of(mods))); return;
    case KITTY_BACKSPACE_AS_BS:
    case KITTY_BACKSPACE: emit_key(o, key_control(KEY_BACKSPACE, with_of(mods))); return;
  }
  if (code >= KITTY_KP_0 && code <= KITTY_KP_BEGIN) {
    bool digits = text > 0 || (mods_field > 1 && ((mods_field - 1) & MOD_NUM_LOCK));
    emit_key(o, keypad_key(code, digits));
    return;
  }
  if (code < ' ' || (code >= 0x7F && code < 0xA0) || (code >= 0xE000 && code < 0xF900)) return;
  // The text is what the layout typed; a key with Alt or Ctrl that types a character (AltGr on
  // some layouts) types that character.
  if (text > 0)
    emit_key(o, text_key(uint32_t(text), uint32_t(text), 0));
  else
    emit_key(o,
             text_key((mods & MOD_SHIFT) ? shifted(uint32_t(code)) : uint32_t(code), uint32_t(code), mods));
}

// CSI n ~ (and the rxvt forms CSI n $, CSI n ^, CSI n @).
void tilde_key(KeyDecoder* d, Out& o, int n, int mods, bool mods_given) {
  if (!mods_given) mods |= console_mods(d);
  switch (n) {
    case 1:
    case 7: emit_key(o, nav_key(NAV_HOME, mods)); return;
    case 2: emit_key(o, nav_key(NAV_INS, mods)); return;
    case 3: emit_key(o, nav_key(NAV_DEL, mods)); return;
    case 4:
    case 8: emit_key(o, nav_key(NAV_END, mods)); return;
    case 5: emit_key(o, nav_key(NAV_PGUP, mods)); return;
    case 6: emit_key(o, nav_key(NAV_PGDN, mods)); return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: press_function(d, o, n - 10, mods); return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: press_function(d, o, n - 11, mods); return;
    case 23:
    case 24:
      // The Linux console and rxvt send Shift+F1 and Shift+F2 as F11 and F12.
      if (!mods_given && (mods & MOD_SHIFT))
        press_function(d, o, n - 22, mods);
      else
        press_function(d, o, n - 12, mods);
      return;
  }
  // ... and Shift+F3..F10 as F13..F20.
  static const int shift_f[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; i++)
    if (n == shift_f[i]) press_function(d, o, i + 3, mods | MOD_SHIFT);
}

// Final bytes shared by CSI and SS3: cursor keys, Home, End, F1-F4.
bool letter_key(KeyDecoder* d, Out& o, char final, int mods) {
  switch (final) {
    case 'A': emit_key(o, nav_key(NAV_UP, mods)); return true;
    case 'B': emit_key(o, nav_key(NAV_DOWN, mods)); return true;
    case 'C': emit_key(o, nav_key(NAV_RIGHT, mods)); return true;
    case 'D': emit_key(o, nav_key(NAV_LEFT, mods)); return true;
    case 'H': emit_key(o, nav_key(NAV_HOME, mods)); return true;
    case 'F': emit_key(o, nav_key(NAV_END, mods)); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': press_function(d, o, final - 'P' + 1, mods); return true;
  }
  return false;
}

void csi_sequence(KeyDecoder* d, Out& o, char final) {
  Params p;
  if (!parse_params(d, &p)) return;
  if (p.prefix == '?') {
    if (final == 'u') emit(o, KEY_EVENT_KITTY_REPLY, uint16_t(param(p, 0, 0, 0)));
    if (final == 'c') emit(o, KEY_EVENT_DA1_REPLY, 0);
    return;
  }
  if (p.prefix) return;
  int mods_field = param(p, 1, 0, 1);
  bool mods_given = p.given[1][0];
  int event = param(p, 1, 1, 1);
  int mods = mods_of(mods_field);
  int alt = d->alt ? MOD_ALT : 0;  // rxvt sends Alt and a key's sequence as ESC and the sequence
  switch (final) {
    case 'u': kitty_key(d, o, param(p, 0, 0, 0), mods_field, event, param(p, 2, 0, 0)); return;
    case '~':
      if (event == KITTY_RELEASE) return;
      // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
      if (param(p, 0, 0, 0) == 27 && p.fields >= 3)
        kitty_key(d, o, param(p, 2, 0, 0), mods_field, 1, 0);
      else
        tilde_key(d, o, param(p, 0, 0, 0), mods | alt, mods_given);
      return;
    case '$': tilde_key(d, o, param(p, 0, 0, 0), MOD_SHIFT | alt, true); return;
    case '^': tilde_key(d, o, param(p, 0, 0, 0), MOD_CTRL | alt, true); return;
    case '@': tilde_key(d, o, param(p, 0, 0, 0), MOD_CTRL | MOD_SHIFT | alt, true); return;
    case 'Z':
      if (event != KITTY_RELEASE) emit_key(o, KEY_BACKTAB);
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift and a cursor key
      letter_key(d, o, char(final - 'a' + 'A'), MOD_SHIFT | alt);
      return;
    case 'O':  // the terminal lost the focus: it will not report the release of what is held
      if (d->down) {
        d->down = 0;
        emit(o, KEY_EVENT_SHIFT, uint16_t(shift_of(d)));
      }
      return;
  }
  if (event == KITTY_RELEASE) return;
  letter_key(d, o, final, (mods_given ? mods : console_mods(d)) | alt);
}

void ss3_sequence(KeyDecoder* d, Out& o, char final) {
  // SS3 may carry a mods number before the final: ESC O 2 P, and in old VTE ESC O 1 ; 2 P.
  int mods_field = 0;
  for (int i = 0; i < d->len; i++) {
    if (d->seq[i] == ';')
      mods_field = 0;
    else if (d->seq[i] >= '0' && d->seq[i] <= '9' && mods_field < 1000)
      mods_field = mods_field * 10 + (d->seq[i] - '0');
  }
  int mods = (mods_field ? mods_of(mods_field) : console_mods(d)) | (d->alt ? MOD_ALT : 0);
  if (final == 'M')
    emit_key(o, (mods & MOD_ALT) ? pc_key(SCAN_ENTER, 0) : KEY_ENTER);
  else if (final >= 'a' && final <= 'd')
    letter_key(d, o, char(final - 'a' + 'A'), MOD_CTRL | (mods & MOD_ALT));  // rxvt Ctrl
  else
    letter_key(d, o, final, mods);
}

void start_utf8(KeyDecoder* d, uint8_t b) {
  d->need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  d->cp = b & (0x3F >> d->need);
  d->state = UTF8;
}

void feed_byte(KeyDecoder* d, uint8_t b, Out& o) {
  for (;;) {
    switch (d->state) {
      case GROUND:
        if (b == 0x1B)
          d->state = ESC;
        else if (b >= 0xC2 && b <= 0xF4)
          start_utf8(d, b);
        else if (b < ' ' || b == 0x7F)
          emit_key(o, control_key(b));
        else if (b < 0x7F)
          emit_key(o, key_for_char(char(b)));
        if (d->state != GROUND) d->began = true;
        return;
      case ESC:
        d->len = 0;
        d->alt = false;
        if (b == '[')
          d->state = CSI;
        else if (b == 'O')
          d->state = SS3;
        else if (b == 0x1B)
          d->state = ESC_ESC;
        else if (b >= 0xC2 && b <= 0xF4)
          start_utf8(d, b);  // Alt and a letter beyond ASCII: the letter
        else {
          d->state = GROUND;
          emit_key(o, alt_key(b));
        }
        return;
      case ESC_ESC:
        if (b == '[' || b == 'O') {  // Alt and a key that sends a sequence (rxvt)
          d->state = b == '[' ? CSI : SS3;
          d->alt = true;
          return;
        }
        emit_key(o, KEY_ESC);  // the first was Esc; the second begins anew
        d->state = ESC;
        continue;
      case CSI:
      case CSI_SKIP:
        if (d->state == CSI && d->len == 0 && b == '[') {
          d->state = CSI_BRACKET;
          return;
        }
        if (b >= 0x20 && b <= 0x3F && b != '$') {
          if (d->len < sizeof d->seq)
            d->seq[d->len++] = char(b);
          else
            d->state = CSI_SKIP;  // longer than any key: drop it when it ends
          return;
        }
        if (b == '$' || (b >= 0x40 && b <= 0x7E)) {
          if (d->state == CSI) csi_sequence(d, o, char(b));
          d->state = GROUND;
          return;
        }
        break;           // not part of a sequence: the sequence is dropped, the byte taken afresh
      case CSI_BRACKET:  // the Linux console's F1-F5: CSI [ A .. CSI [ E
        if (b >= 0x40 && b <= 0x7E) {
          if (b >= 'A' && b <= 'E')
            press_function(d, o, b - 'A' + 1, console_mods(d) | (d->alt ? MOD_ALT : 0));
          d->state = GROUND;
          return;
        }
        break;
      case SS3:
        if (b >= '0' && b <= ';' && d->len < sizeof d->seq) {
          d->seq[d->len++] = char(b);
          return;
        }
        if (b >= 0x40 && b <= 0x7E) {
          ss3_sequence(d, o, char(b));
          d->state = GROUND;
          return;
        }
        break;
      case UTF8:
        if ((b & 0xC0) == 0x80) {
          d->cp = d->cp << 6 | (b & 0x3F);
          if (--d->need == 0) {
            d->state = GROUND;
            emit_key(o, text_key(d->cp, d->cp, 0));
          }
          return;
        }
        break;
    }
    d->state = GROUND;
  }
}

}  // namespace

void key_decoder_reset(KeyDecoder* d, bool kitty) {
  *d = KeyDecoder{};
  d->kitty = kitty;
}

int key_decoder_feed(KeyDecoder* d, const uint8_t* bytes, int n, KeyEvent* out) {
  Out o{out, 0};
  d->began = false;
  for (int i = 0; i < n; i++) feed_byte(d, bytes[i], o);
  if (d->state == GROUND) d->began = false;
  return o.n;
}

bool key_decoder_pending(const KeyDecoder* d) { return d->state != GROUND; }

int key_decoder_timeout(KeyDecoder* d, KeyEvent* out) {
  Out o{out, 0};
  if (d->state == ESC_ESC || ((d->state == CSI || d->state == SS3) && d->alt)) emit_key(o, KEY_ESC);
  if (d->state == ESC || d->state == ESC_ESC)
    emit_key(o, KEY_ESC);
  else if (d->state == CSI && d->len == 0)
    emit_key(o, key_alt_char('['));
  else if (d->state == SS3 && d->len == 0)
    emit_key(o, key_alt_char('O'));
  d->state = GROUND;
  d->alt = false;
  return o.n;
}

int key_decoder_shift(const KeyDecoder* d) { return shift_of(d); }

int key_decoder_console_shift(KeyDecoder* d, int flags, KeyEvent* out) {
  int before = shift_of(d);
  d->console = uint8_t(flags);
  int after = shift_of(d);
  if (after == before) return 0;
  out[0] = KeyEvent{KEY_EVENT_SHIFT, uint16_t(after)};
  return 1;
}
