// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/differences.hpp"

#include <cstring>
#include <string>

#include "host/shown_text.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "core/model_state.hpp"
#include "model/tone.hpp"

namespace {

// Compares two images and prints what differs in the user's terms, then whatever no name covers as
// raw bytes. A table of fields is built first, each with its place in the image, a name and a
// kind; the kind decides how its bytes are compared and shown. The byte pass afterwards uses the
// same table to leave out bits already reported, so a new field added to the table leaves the raw
// listing by itself.
enum Kind { FREQUENCY, TONE, NUMBER, STEP, OPTION_BIT_OFF, FEATURE_BIT_ON, TEXT, REVERSED_TEXT };

// A place in the image with its name. offset and length are in bytes; for the bit kinds the length
// is 1 and only the bit in the mask belongs to the field, so several fields may share a byte.
struct Field {
  int offset, length;
  Kind kind;
  uint8_t bit;  // for the bit kinds
  char name[48];
};

// A field's text as the screens show it, without its leading blanks; "none" when it is blank.
void shown_or_none(const char* text, char* out, size_t size) {
  while (*text == ' ') text++;
  std::snprintf(out, size, "%s", *text ? text : "none");
}

void text_of(const Field& f, const uint8_t* image, char* out, size_t size) {
  const uint8_t* p = image + f.offset;
  switch (f.kind) {
    case FREQUENCY: {
      char text[FREQUENCY_TEXT_SIZE];
      format_bcd_frequency(p, text);
      shown_or_none(text, out, size);
      return;
    }
    case TONE: {
      char text[TONE_TEXT_SIZE];
      format_tone_code(load_word(p), text);
      shown_or_none(text, out, size);
      return;
    }
    case STEP: shown_or_none(step_text(*p), out, size); return;
    case NUMBER:
      // An erased byte means that no number is set, so it is shown as "none" and not as a value.
      if (*p == ERASED)
        std::snprintf(out, size, "none");
      else
        std::snprintf(out, size, "%u", unsigned(*p));
      return;
    // The channel options are stored inverted: a set bit means off. The feature bits below are the
    // other way round.
    case OPTION_BIT_OFF: std::snprintf(out, size, "%s", *p & f.bit ? "off" : "on"); return;
    case FEATURE_BIT_ON: std::snprintf(out, size, "%s", *p & f.bit ? "on" : "off"); return;
    case TEXT: {
      std::string text = shown_text(std::string_view(reinterpret_cast<const char*>(p), size_t(f.length)));
      std::snprintf(out, size, "\"%s\"", text.c_str());
      return;
    }
    // The two characters are stored last first: bytes 'A', 'B' are shown as "BA".
    case REVERSED_TEXT: std::snprintf(out, size, "\"%c%c\"", shown_char(p[1]), shown_char(p[0])); return;
  }
}

// Fills the table and returns its length. There is no bounds check: the caller's array must have
// room for each add made here.
int build_fields(Field* fields) {
  int n = 0;
  // name: a format with one %d for the number, or plain text when number is -1.
  auto add = [&](int offset, int length, Kind kind, uint8_t bit, const char* name, int number) {
    Field& f = fields[n++];
    f = Field{offset, length, kind, bit, {}};
    if (number < 0)
      std::snprintf(f.name, sizeof f.name, "%s", name);
    else
      std::snprintf(f.name, sizeof f.name, name, number);
  };
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    int o = channel_offset(c);
    add(o + CH_RX_FREQ, 4, FREQUENCY, 0, "channel %d receive", c + 1);
    add(o + CH_TX_FREQ, 4, FREQUENCY, 0, "channel %d transmit", c + 1);
    add(o + CH_DECODE, 2, TONE, 0, "channel %d decode", c + 1);
    add(o + CH_ENCODE, 2, TONE, 0, "channel %d encode", c + 1);
    add(o + CH_OPTIONS, 1, OPTION_BIT_OFF, OPTION_LOCKOUT_OFF, "channel %d busy channel lockout", c + 1);
    add(o + CH_OPTIONS, 1, OPTION_BIT_OFF, OPTION_BEAT_SHIFT_OFF, "channel %d beat shift", c + 1);
    add(o + CH_RX_STEP, 1, STEP, 0, "channel %d step", c + 1);
    add(CHANNEL_ENTRY_NUMBER + c, 1, NUMBER, 0, "channel %d frequency entry", c + 1);
    add(DECODE_NUMBER + c, 1, NUMBER, 0, "channel %d decode signalling entry", c + 1);
    add(ENCODE_NUMBER + c, 1, NUMBER, 0, "channel %d encode signalling entry", c + 1);
  }
  for (int k = 0; k < ENTRY_COUNT; k++) {
    add(entry_offset(k) + ENTRY_FREQ, 4, FREQUENCY, 0, "frequency entry %d", k + 1);
    add(entry_offset(k) + ENTRY_STEP, 1, STEP, 0, "frequency entry %d step", k + 1);
  }
  for (int s = 0; s < SIGNALLING_COUNT; s++)
    add(signalling_offset(s), 2, TONE, 0, "signalling entry %d", s + 1);
  add(FEATURE_BITS, 1, FEATURE_BIT_ON, FEATURE_BEEP, "beep tone", -1);
  add(FEATURE_BITS, 1, FEATURE_BIT_ON, FEATURE_BATTERY_SAVE, "battery save", -1);
  add(FEATURE_BITS, 1, FEATURE_BIT_ON, FEATURE_SELF_PROGRAMMING, "self-programming", -1);
  add(SQUELCH_LEVEL, 1, NUMBER, 0, "squelch level", -1);
  add(MONI_KEY, 1, NUMBER, 0, "moni key", -1);
  add(TOT_TIMER, 1, NUMBER, 0, "time-out timer (x 30 s)", -1);
  add(TOT_REKEY, 1, NUMBER, 0, "TOT rekey time (s)", -1);
  add(TOT_RESET, 1, NUMBER, 0, "TOT reset time (s)", -1);
  add(DESTINATION_SECOND, 2, REVERSED_TEXT, 0, "destination", -1);
  add(MODEL_CODE, MODEL_CODE_LENGTH, TEXT, 0, "model code", -1);
  return n;
}

bool field_differs(const Field& f, const uint8_t* a, const uint8_t* b) {
  // The XOR leaves the bits that differ and the mask keeps this field's own, so a change in a
  // neighbouring option of the same byte does not count.
  if (f.kind == OPTION_BIT_OFF || f.kind == FEATURE_BIT_ON) return (a[f.offset] ^ b[f.offset]) & f.bit;
  return std::memcmp(a + f.offset, b + f.offset, size_t(f.length)) != 0;
}

// The bits of a byte that some field names.
uint8_t named_bits(const Field* fields, int n, int offset) {
  uint8_t bits = 0;
  for (int i = 0; i < n; i++) {
    const Field& f = fields[i];
    if (offset < f.offset || offset >= f.offset + f.length) continue;
    // A bit field covers its one bit, any other kind the whole byte. Fields that share a byte add
    // up: masks 0x01 and 0x02 give 0x03.
    bits |= f.kind == OPTION_BIT_OFF || f.kind == FEATURE_BIT_ON ? f.bit : 0xFF;
  }
  return bits;
}

}  // namespace

int print_differences(FILE* out, const uint8_t* a, const char* a_name, const uint8_t* b, const char* b_name,
                      int end) {
  // The size follows build_fields: 10 fields a channel, 2 a frequency entry, 1 a signalling entry
  // and 10 single ones. A field added there needs its place here too.
  static Field fields[CHANNEL_COUNT * 10 + ENTRY_COUNT * 2 + SIGNALLING_COUNT + 10];
  int n = build_fields(fields);
  int lines = 0;
  for (int i = 0; i < n; i++) {
    const Field& f = fields[i];
    // A field is left out when it starts at or past end, the limit up to which the caller wants
    // the images compared.
    if (f.offset >= end || !field_differs(f, a, b)) continue;
    char ta[32], tb[32];
    text_of(f, a, ta, sizeof ta);
    text_of(f, b, tb, sizeof tb);
    std::fprintf(out, "%s: %s %s, %s %s\n", f.name, a_name, ta, b_name, tb);
    lines++;
  }
  for (int o = 0; o < end && o < IMAGE_SIZE; o++) {
    // Keeps the differing bits that no field names. With a difference of 0x05 and named bits 0x03,
    // 0x04 remains and the byte is printed, both values whole; with named bits 0xFF nothing
    // remains.
    uint8_t raw = uint8_t((a[o] ^ b[o]) & ~named_bits(fields, n, o));
    if (!raw) continue;
    std::fprintf(out, "byte 0x%03X: %s 0x%02X, %s 0x%02X\n", o, a_name, a[o], b_name, b[o]);
    lines++;
  }
  // The count covers named fields and raw bytes alike; the callers take 0 as equal and turn it
  // into the exit status.
  return lines;
}
