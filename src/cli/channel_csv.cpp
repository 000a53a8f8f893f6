// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/channel_csv.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cli/csv_records.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"
#include "core/model_state.hpp"
#include "model/tone.hpp"

const char* const CSV_HEADER =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
    "CrossMode,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

namespace {

enum Column {
  LOCATION,
  NAME,
  FREQUENCY,
  DUPLEX,
  OFFSET,
  TONE,
  RTONE,
  CTONE,
  DTCS_CODE,
  DTCS_POLARITY,
  RX_DTCS_CODE,
  CROSS_MODE,
  MODE,
  TSTEP,
  SKIP,
  COMMENT,
  URCALL,
  RPT1CALL,
  RPT2CALL,
  DVCODE,
  COLUMNS
};

const char* const column_names[COLUMNS] = {"Location",   "Name",      "Frequency", "Duplex",   "Offset",
                                           "Tone",       "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity",
                                           "RxDtcsCode", "CrossMode", "Mode",      "TStep",    "Skip",
                                           "Comment",    "URCALL",    "RPT1CALL",  "RPT2CALL", "DVCODE"};

// What a column the radio has no use for holds, as the format fills it; also what a missing or
// empty column means on import (but a missing Offset).
const char* const column_defaults[COLUMNS] = {"",     "",    "",   "",    "0.000000",   "",   "88.5",
                                              "88.5", "023", "NN", "023", "Tone->Tone", "FM", "",
                                              "",     "",    "",   "",    "",           ""};

// The step codes as TStep has them, and their grids in 10 Hz units.
const char* const step_csv[4] = {"5.00", "6.25", "10.00", "12.50"};
constexpr uint32_t step_grid[4] = {500, 625, 1000, 1250};
// Every tuning step a channel list may name, the radio's and other radios' (CHIRP's list), in
// 10 Hz units; a TStep of another value is no step.
constexpr uint32_t tuning_steps[] = {100,  250,  500,  625,  900,   1000,  1250, 1500,
                                     2000, 2500, 3000, 5000, 10000, 12500, 20000};

// The ST tones the signalling table editor stores, in 0.1 Hz.
constexpr long ST_LOWEST = 670, ST_HIGHEST = 2503;

constexpr const char* BEAT_SHIFT_ON = "beat shift on";
constexpr const char* BEAT_SHIFT_OFF = "beat shift off";

// Transmit frequencies this far or farther from the receive frequency are written as "split".
constexpr uint32_t SPLIT_FROM = 5000000;  // 50 MHz in 10 Hz units

// The band a model's radio tunes, in 10 Hz units; a model code of no model has the frequency
// table editor's limits.
struct Band {
  const char* name;
  uint32_t low, high;
};

Band band_of(const uint8_t* image) {
  const RadioModel& m = model_of_code(image + MODEL_CODE);
  return {&m == &no_model ? "radio" : m.name, m.band_low, m.band_high};
}

bool bcd_empty(const uint8_t* p) {
  return p[0] == ERASED && p[1] == ERASED && p[2] == ERASED && p[3] == ERASED;
}

bool tone_none(uint16_t code) { return code == TONE_NONE || code == TONE_NONE_ALT; }

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// MHz with six decimals of a frequency in 10 Hz units.
std::string mhz_text(uint32_t units) {
  char text[24];
  std::snprintf(text, sizeof text, "%u.%06u", units / 100000, units % 100000 * 10);
  return text;
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A frequency in MHz ("462.5625", "462.562500") in 10 Hz units: 0; -1 when the text is no
// frequency; -2 when it has digits finer than 10 Hz.
int parse_mhz(const std::string& text, uint32_t* units) {
  size_t i = 0, n = text.size();
  uint32_t whole = 0;
  int digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    if (++digits > 4) return -1;
    whole = whole * 10 + uint32_t(text[i++] - '0');
  }
  uint32_t fraction = 0;
  int places = 0;
  bool finer = false;
  if (i < n && text[i] == '.') {
    i++;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      if (places < 5)
        fraction = fraction * 10 + uint32_t(text[i] - '0');
      else if (text[i] != '0')
        finer = true;
      places++;
      i++;
    }
  }
  if (i != n || (digits == 0 && places == 0)) return -1;
  for (int p = places; p < 5; p++) fraction *= 10;
  *units = whole * 100000 + fraction;
  return finer ? -2 : 0;
}

// A frequency written with its unit after a space, as CHIRP takes it ("146.52 MHz"; "600 kHz",
// whole kHz only), as the MHz text the rest reads; any other text as it is.
std::string in_mhz(const std::string& text) {
  size_t space = text.find(' ');
  if (space == std::string::npos) return text;
  std::string number = text.substr(0, space), unit = trimmed(text.substr(space));
  if (same(unit, "MHz")) return number;
  constexpr size_t KHZ_DIGITS = 6;  // up to 999999 kHz
  if (!same(unit, "kHz") || number.empty() || number.size() > KHZ_DIGITS ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return text;
  unsigned long khz = std::strtoul(number.c_str(), nullptr, 10);
  char mhz[24];
  std::snprintf(mhz, sizeof mhz, "%lu.%03lu", khz / 1000, khz % 1000);
  return mhz;
}

// The frequency of 4 BCD bytes as the CSV has it: the frequency text with a sixth decimal.
std::string frequency_csv(const uint8_t* bcd) {
  char text[FREQUENCY_TEXT_SIZE];
  format_bcd_frequency(bcd, text);
  return trimmed(text) + "0";
}

uint32_t frequency_units(const uint8_t* bcd) {
  uint32_t units = 0;
  parse_mhz(frequency_csv(bcd), &units);
  return units;
}

// The step code the RF frequency table editor gives a frequency (in 10 Hz units) of an entry
// whose step is not set: the nearer of the 5 kHz and 6.25 kHz grids, the model's choice on both.
uint8_t automatic_step(const uint8_t* image, uint32_t units) {
  uint8_t scratch[IMAGE_SIZE];
  std::memcpy(scratch, image, IMAGE_SIZE);
  scratch[entry_offset(0) + ENTRY_STEP] = ERASED;
  char text[FREQUENCY_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%9.5f", units / 100000.0);
  store_entry_frequency(scratch, 0, text);
  return scratch[entry_offset(0) + ENTRY_STEP];
}

// An ST tone as the CSV has it ("88.5"), a DST code's three digits ("023") and its polarity
// letter (N normal, R inverted).
std::string tone_csv(uint16_t code) {
  char text[TONE_TEXT_SIZE];
  format_tone_code(code, text);
  return trimmed(text);
}

std::string dcs_csv(uint16_t code) {
  char text[TONE_TEXT_SIZE];
  format_tone_code(code, text);
  return std::string(text + 1, 3);
}

char polarity_csv(uint16_t code) { return code & 0x4000 ? 'R' : 'N'; }

enum ToneKind { KIND_NONE, KIND_ST, KIND_DST };
ToneKind kind_of(uint16_t code) { return tone_none(code) ? KIND_NONE : code & 0x8000 ? KIND_DST : KIND_ST; }
const char* const kind_names[3] = {"", "Tone", "DTCS"};

// One channel as CSV fields.
void export_channel(const uint8_t* image, int c, std::string f[COLUMNS]) {
  for (int i = 0; i < COLUMNS; i++) f[i] = column_defaults[i];
  const uint8_t* ch = image + channel_offset(c);
  f[LOCATION] = std::to_string(c + 1);
  f[FREQUENCY] = frequency_csv(ch + CH_RX_FREQ);
  uint32_t rx = frequency_units(ch + CH_RX_FREQ);
  if (bcd_empty(ch + CH_TX_FREQ)) {
    f[DUPLEX] = "off";
  } else {
    uint32_t tx = frequency_units(ch + CH_TX_FREQ);
    uint32_t offset = tx > rx ? tx - rx : rx - tx;
    if (offset >= SPLIT_FROM) {
      f[DUPLEX] = "split";
      f[OFFSET] = frequency_csv(ch + CH_TX_FREQ);
    } else if (offset != 0) {
      f[DUPLEX] = tx > rx ? "+" : "-";
      f[OFFSET] = mhz_text(offset);
    }
  }

  // Encode is what the radio transmits, decode what it listens for.
  uint16_t tx = load_word(ch + CH_ENCODE), rx_code = load_word(ch + CH_DECODE);
  ToneKind txk = kind_of(tx), rxk = kind_of(rx_code);
  f[DTCS_POLARITY] = std::string(1, txk == KIND_DST ? polarity_csv(tx) : 'N') +
                     std::string(1, rxk == KIND_DST ? polarity_csv(rx_code) : 'N');
  if (txk == KIND_NONE && rxk == KIND_NONE) {
    f[TONE] = "";
  } else if (txk == KIND_ST && rxk == KIND_NONE) {
    f[TONE] = "Tone";
    f[RTONE] = tone_csv(tx);
  } else if (txk == KIND_ST && rxk == KIND_ST && tx == rx_code) {
    f[TONE] = "TSQL";
    f[CTONE] = tone_csv(tx);
  } else if (txk == KIND_DST && rxk == KIND_DST && (tx & 0x0FFF) == (rx_code & 0x0FFF)) {
    f[TONE] = "DTCS";
    f[DTCS_CODE] = dcs_csv(tx);
  } else {
    f[TONE] = "Cross";
    f[CROSS_MODE] = std::string(kind_names[txk]) + "->" + kind_names[rxk];
    if (txk == KIND_ST) f[RTONE] = tone_csv(tx);
    if (txk == KIND_DST) f[DTCS_CODE] = dcs_csv(tx);
    if (rxk == KIND_ST) f[CTONE] = tone_csv(rx_code);
    if (rxk == KIND_DST) f[RX_DTCS_CODE] = dcs_csv(rx_code);
  }
  // A step that is not set is written as the step the frequency table editor would give it.
  uint8_t step = ch[CH_RX_STEP] < 4 ? ch[CH_RX_STEP] : automatic_step(image, rx);
  f[TSTEP] = step_csv[step < 4 ? step : 0];
  f[COMMENT] = ch[CH_OPTIONS] & OPTION_BEAT_SHIFT_OFF ? BEAT_SHIFT_OFF : BEAT_SHIFT_ON;
}

// A row of the CSV, understood.
struct Row {
  int line;
  int channel;  // 0..14
  uint32_t rx, tx;
  bool tx_off;  // Duplex "off": the channel does not transmit
  int step;     // the step code TStep asks for, -1 for none of the radio's
  uint16_t decode, encode;
  bool beat_shift;
};

// An ST tone the signalling table editor stores (67.0 to 250.3 Hz in 0.1 Hz, "88.5") as the
// tone code it makes of it: 0, or -1.
int st_code(const std::string& text, uint16_t* code) {
  char* end;
  double f = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !(f > 0 && f < 1000)) return -1;
  long tenths = std::lround(f * 10);
  if (std::fabs(f * 10 - double(tenths)) > 1e-6 || tenths < ST_LOWEST || tenths > ST_HIGHEST) return -1;
  char tone[TONE_TEXT_SIZE];
  std::snprintf(tone, sizeof tone, "%5.1f", double(tenths) / 10.0);
  return parse_tone_code(tone, code) == 0 ? 0 : -1;
}

// A DST code of octal digits ("023", or "23"; the radio holds every one) with its polarity letter
// as its tone code: 0, or -1.
int dst_code(const std::string& text, char polarity, uint16_t* code) {
  constexpr size_t DIGITS = 3;
  if (text.empty() || text.size() > DIGITS || text.find_first_not_of("01234567") != std::string::npos)
    return -1;
  std::string digits = std::string(DIGITS - text.size(), '0') + text;
  char tone[TONE_TEXT_SIZE] = {'D', digits[0], digits[1], digits[2], polarity == 'R' ? 'I' : 'N', 0};
  return parse_tone_code(tone, code) == 0 ? 0 : -1;
}

struct Reader {
  int index[COLUMNS];  // the record field of each column, -1 when the file has none
  const uint8_t* base;
  int first;  // the Location of channel 1

  // The value of a column, trimmed; the column's default when it is missing or empty.
  std::string get(const CsvRecord& r, Column c) const {
    std::string v =
        index[c] >= 0 && size_t(index[c]) < r.fields.size() ? trimmed(r.fields[size_t(index[c])]) : "";
    return v.empty() ? column_defaults[c] : v;
  }

  // A frequency of the row within the model's band and on one of the steps: "" or the refusal.
  std::string check_frequency(uint32_t units, int result, const std::string& text, const char* what) const {
    if (result == -1) return std::string(what) + " \"" + text + "\" is no frequency in MHz";
    const Band& b = band_of(base);
    if (units < b.low || units > b.high)
      return std::string(what) + " " + mhz_text(units) + " MHz is outside the band of the " + b.name + " (" +
             mhz_text(b.low) + " to " + mhz_text(b.high) + " MHz)";
    if (result == -2 || (units % step_grid[0] != 0 && units % step_grid[1] != 0))
      return std::string(what) + " " + text + " MHz is off every step (5.00, 6.25, 10.00 and 12.50 kHz)";
    return "";
  }

  // The tones of the row into its codes: "" or the refusal.
  std::string read_tones(const CsvRecord& rec, Row& row) const {
    std::string tone = get(rec, TONE);
    std::string polarity = get(rec, DTCS_POLARITY);
    if (polarity.size() != 2 || (polarity[0] != 'N' && polarity[0] != 'R') ||
        (polarity[1] != 'N' && polarity[1] != 'R'))
      return "DtcsPolarity \"" + polarity + "\" is not NN, NR, RN or RR";
    // What each side uses: "", "Tone" or "DTCS".
    std::string tx, rx;
    Column tx_column = RTONE, rx_column = CTONE;
    if (tone.empty()) {
    } else if (same(tone, "Tone")) {
      tx = "Tone";
    } else if (same(tone, "TSQL")) {
      tx = rx = "Tone";
      tx_column = CTONE;
    } else if (same(tone, "DTCS")) {
      tx = rx = "DTCS";
      tx_column = rx_column = DTCS_CODE;
    } else if (same(tone, "Cross")) {
      std::string mode = get(rec, CROSS_MODE);
      size_t arrow = mode.find("->");
      if (arrow != std::string::npos) {
        tx = mode.substr(0, arrow);
        rx = mode.substr(arrow + 2);
      }
      bool known = arrow != std::string::npos && (tx.empty() || same(tx, "Tone") || same(tx, "DTCS")) &&
                   (rx.empty() || same(rx, "Tone") || same(rx, "DTCS")) && !(tx.empty() && rx.empty());
      if (!known)
        return "CrossMode \"" + mode +
               "\" is not one of Tone->Tone, Tone->DTCS, DTCS->Tone, DTCS->DTCS, Tone->, DTCS->, ->Tone, "
               "->DTCS";
      tx_column = same(tx, "DTCS") ? DTCS_CODE : RTONE;
      rx_column = same(rx, "DTCS") ? RX_DTCS_CODE : CTONE;
    } else {
      return "Tone \"" + tone + "\" is not one of \"\", Tone, TSQL, DTCS, Cross";
    }
    struct {
      const std::string& mode;
      Column column;
      char polarity;
      uint16_t* code;
    } sides[2] = {{tx, tx_column, polarity[0], &row.encode}, {rx, rx_column, polarity[1], &row.decode}};
    for (auto& s : sides) {
      *s.code = TONE_NONE;
      if (s.mode.empty()) continue;
      std::string value = get(rec, s.column);
      if (same(s.mode, "Tone") && st_code(value, s.code) != 0)
        return std::string(column_names[s.column]) + " " + value +
               " is no ST tone the radio holds (67.0 to 250.3 Hz in steps of 0.1 Hz)";
      if (same(s.mode, "DTCS") && dst_code(value, s.polarity, s.code) != 0)
        return std::string(column_names[s.column]) + " " + value + " is no DST code (three octal digits)";
    }
    return "";
  }

  // The row: "" or the refusal.
  std::string read_row(const CsvRecord& rec, Row& row) const {
    row.line = rec.line;
    std::string location = get(rec, LOCATION);
    char* end;
    long l = std::strtol(location.c_str(), &end, 10);
    if (location.empty() || *end || location[0] == '-' || location[0] == '+')
      return "Location \"" + location + "\" is no channel number";
    if (l == 0 && first > 0) return "Locations start at 0: renumber, or use --first-location 0";
    if (l < first || l - first >= CHANNEL_COUNT)
      return "Location " + location + " is outside " + std::to_string(first) + ".." +
             std::to_string(long(first) + CHANNEL_COUNT - 1);
    row.channel = int(l - first);

    std::string frequency = in_mhz(get(rec, FREQUENCY));
    if (frequency.empty()) return "no Frequency";
    int parsed = parse_mhz(frequency, &row.rx);
    std::string why = check_frequency(row.rx, parsed, frequency, "Frequency");
    if (!why.empty()) return why;

    // A file without the Offset column has CHIRP's offset, 600 kHz; an empty Offset is 0.
    std::string duplex = get(rec, DUPLEX),
                offset_text = index[OFFSET] < 0 ? "0.600" : in_mhz(get(rec, OFFSET));
    row.tx = row.rx;
    row.tx_off = false;
    if (duplex.empty()) {
    } else if (same(duplex, "off")) {
      row.tx_off = true;
    } else if (same(duplex, "+") || same(duplex, "-") || same(duplex, "split")) {
      uint32_t offset;
      int r = parse_mhz(offset_text, &offset);
      if (r == -1) return "Offset \"" + offset_text + "\" is no frequency in MHz";
      if (same(duplex, "split")) {
        why = check_frequency(offset, r, offset_text, "transmit frequency (Offset)");
        if (!why.empty()) return why;
        row.tx = offset;
      } else {
        if (duplex == "-" && offset > row.rx)
          return "Offset " + offset_text + " MHz puts the transmit frequency below 0 MHz";
        row.tx = duplex == "+" ? row.rx + offset : row.rx - offset;
        why = check_frequency(row.tx, r, mhz_text(row.tx),
                              ("transmit frequency (Duplex " + duplex + ")").c_str());
        if (!why.empty()) return why;
      }
    } else {
      return "Duplex \"" + duplex + "\" is not one of \"\", +, -, split, off";
    }

    // The radio's one mode is FM; CHIRP's narrow FM is the same channel to it.
    std::string mode = get(rec, MODE);
    if (!same(mode, "FM") && !same(mode, "NFM"))
      return "Mode " + mode + " is not one the radio has (FM, NFM)";

    // TStep is in kHz ("6.25", "12.5"): read as MHz it is 1000 times the grid in 10 Hz units.
    // Another radio's step leaves the choice to the frequency.
    std::string tstep = get(rec, TSTEP);
    uint32_t step = 0;
    row.step = -1;
    if (!tstep.empty()) {
      bool known = false;
      if (parse_mhz(tstep, &step) == 0)
        for (uint32_t t : tuning_steps) known = known || step == t * 1000;
      if (!known) return "TStep \"" + tstep + "\" is no tuning step in kHz";
      for (int s = 0; s < 4; s++)
        if (step == step_grid[s] * 1000) row.step = s;
    }

    why = read_tones(rec, row);
    if (!why.empty()) return why;

    std::string comment = get(rec, COMMENT);
    for (char& c : comment) c = char(std::tolower(static_cast<unsigned char>(c)));
    size_t on = comment.find(BEAT_SHIFT_ON), off = comment.find(BEAT_SHIFT_OFF);
    row.beat_shift = on != std::string::npos && (off == std::string::npos || on < off);
    return "";
  }
};

// What a channel takes from its frequency table entry: both frequencies and the step; and the
// entry its channel in the base names (-1 none).
struct Pair {
  uint8_t rx[4], tx[4], step;
  int named;
};

// The entry serves the pair: the same frequencies, and a step that is the pair's, or that is not
// set and the pair's is the one the frequency table editor would give the entry.
bool entry_holds(const uint8_t* image, int k, const Pair& p) {
  const uint8_t* e = image + entry_offset(k);
  if (std::memcmp(e + ENTRY_FREQ, p.rx, 4) != 0 || std::memcmp(e + ENTRY_FREQ_COPY, p.tx, 4) != 0)
    return false;
  return e[ENTRY_STEP] == p.step ||
         (e[ENTRY_STEP] >= 4 && automatic_step(image, frequency_units(p.rx)) == p.step);
}

bool entry_used(const uint8_t* image, int k) {
  const uint8_t* e = image + entry_offset(k);
  return e[ENTRY_FREQ] != ERASED || e[ENTRY_FREQ_COPY] != ERASED;
}

void put_entry(uint8_t* image, int k, const Pair& p) {
  uint8_t* e = image + entry_offset(k);
  std::memcpy(e + ENTRY_FREQ, p.rx, 4);
  std::memcpy(e + ENTRY_FREQ_COPY, p.tx, 4);
  e[ENTRY_STEP] = p.step;
}

// A code a channel takes from the signalling table, and the entry its channel in the base names.
struct Code {
  uint16_t code;
  int named;
};

bool code_holds(const uint8_t* image, int n, const Code& c) {
  return load_word(image + signalling_offset(n)) == c.code;
}
bool code_used(const uint8_t* image, int n) { return !tone_none(load_word(image + signalling_offset(n))); }
void put_code(uint8_t* image, int n, const Code& c) { store_word(image + signalling_offset(n), c.code); }

// The entries of a table of count entries (the RF frequency table, the signalling table) that
// serve the wants: an entry of the base that holds a want already stays (the one the base's
// channel names, else the first); the others take an entry given to an earlier want that holds
// theirs, else an empty entry, else one no want keeps, and are written into image. -1 for a want
// the table has no room for.
template <class Want>
std::vector<int> assign_entries(const uint8_t* base, uint8_t* image, int count,
                                const std::vector<Want>& wants,
                                bool (*holds)(const uint8_t*, int, const Want&),
                                bool (*used)(const uint8_t*, int), void (*put)(uint8_t*, int, const Want&)) {
  std::vector<int> entry(wants.size(), -1);
  std::vector<bool> kept(size_t(count), false);
  for (size_t i = 0; i < wants.size(); i++) {
    int named = wants[i].named;
    if (named >= 0 && named < count && holds(base, named, wants[i])) entry[i] = named;
    for (int k = 0; k < count && entry[i] < 0; k++)
      if (holds(base, k, wants[i])) entry[i] = k;
    if (entry[i] >= 0) kept[size_t(entry[i])] = true;
  }
  for (size_t i = 0; i < wants.size(); i++) {
    if (entry[i] >= 0) continue;
    for (int k = 0; k < count && entry[i] < 0; k++)
      if (kept[size_t(k)] && holds(image, k, wants[i])) entry[i] = k;
    if (entry[i] >= 0) continue;
    for (int pass = 0; pass < 2 && entry[i] < 0; pass++)
      for (int k = 0; k < count && entry[i] < 0; k++)
        if (!kept[size_t(k)] && (pass == 1 || !used(image, k))) entry[i] = k;
    if (entry[i] < 0) continue;
    put(image, entry[i], wants[i]);
    kept[size_t(entry[i])] = true;
  }
  return entry;
}

// The frequencies and step of a row as the RF frequency table keeps them: the step TStep names
// when the receive frequency lies on its grid, else the one the table editor would give it.
// "" or the refusal.
std::string make_pair(const uint8_t* base, const Row& row, Pair& p) {
  encode_bcd_frequency(row.rx, p.rx);
  bool on_tstep = row.step >= 0 && row.rx % step_grid[row.step] == 0;
  p.step = on_tstep ? uint8_t(row.step) : automatic_step(base, row.rx);
  if (p.step >= 4) return "Frequency " + mhz_text(row.rx) + " MHz is off every step";
  if (row.tx_off) {
    std::memset(p.tx, ERASED, 4);
    return "";
  }
  if (row.tx % step_grid[p.step] != 0)
    return "transmit frequency " + mhz_text(row.tx) + " MHz is off the " + step_csv[p.step] +
           " kHz step of the receive frequency";
  encode_bcd_frequency(row.tx, p.tx);
  return "";
}

}  // namespace

int export_channels(const uint8_t* image, std::string& csv) {
  csv = std::string(CSV_HEADER) + "\n";
  int count = 0;
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    if (bcd_empty(image + channel_offset(c) + CH_RX_FREQ)) continue;
    std::string f[COLUMNS];
    export_channel(image, c, f);
    for (int i = 0; i < COLUMNS; i++) csv += (i ? "," : "") + f[i];
    csv += "\n";
    count++;
  }
  return count;
}

int import_channels(const std::string& csv, const uint8_t* base, int first_location, uint8_t* out,
                    std::vector<CsvRefusal>& refusals) {
  refusals.clear();
  std::vector<CsvRecord> records;
  int unclosed = 0;
  if (read_csv_records(csv, records, &unclosed) != 0) {
    refusals.push_back({unclosed, "a quoted field that is never closed"});
    return -1;
  }
  if (records.empty()) {
    refusals.push_back({0, "no header line"});
    return -1;
  }
  Reader reader{};
  reader.base = base;
  reader.first = first_location;
  for (int& i : reader.index) i = -1;
  const CsvRecord& header = records[0];
  bool twice[COLUMNS] = {};
  for (size_t i = header.fields.size(); i-- > 0;) {
    std::string name = trimmed(header.fields[i]);
    for (int c = 0; c < COLUMNS; c++) {
      if (!same(name, column_names[c])) continue;
      // Which of the two holds the channels' values is anyone's guess.
      if (reader.index[c] >= 0 && !twice[c]) {
        refusals.push_back({header.line, std::string("the column ") + column_names[c] + " is given twice"});
        twice[c] = true;
      }
      reader.index[c] = int(i);
    }
  }
  for (Column c : {LOCATION, FREQUENCY})
    if (reader.index[c] < 0)
      refusals.push_back({header.line, std::string("no ") + column_names[c] + " column"});
  if (!refusals.empty()) return -1;
  // A file with one of the two tone columns uses it for both tones, as CHIRP does.
  if (reader.index[RTONE] < 0) reader.index[RTONE] = reader.index[CTONE];
  if (reader.index[CTONE] < 0) reader.index[CTONE] = reader.index[RTONE];

  std::vector<Row> rows;
  int line_of[CHANNEL_COUNT] = {};
  for (size_t i = 1; i < records.size(); i++) {
    Row row{};
    row.channel = -1;
    std::string why = reader.read_row(records[i], row);
    if (row.channel >= 0) {
      int& first = line_of[row.channel];
      if (first && why.empty())
        why = "Location " + std::to_string(long(row.channel) + first_location) +
              " is given twice (first on line " + std::to_string(first) + ")";
      if (!first) first = row.line;
    }
    if (!why.empty())
      refusals.push_back({row.line, why});
    else
      rows.push_back(row);
  }
  std::vector<Pair> pairs(rows.size());
  for (size_t r = 0; r < rows.size(); r++) {
    std::string why = make_pair(base, rows[r], pairs[r]);
    if (!why.empty()) refusals.push_back({rows[r].line, why});
    pairs[r].named = base[CHANNEL_ENTRY_NUMBER + rows[r].channel] - 1;
  }
  if (!refusals.empty()) return -1;

  uint8_t image[IMAGE_SIZE];
  std::memcpy(image, base, IMAGE_SIZE);
  std::vector<int> entry =
      assign_entries(base, image, ENTRY_COUNT, pairs, entry_holds, entry_used, put_entry);
  for (size_t r = 0; r < rows.size(); r++)
    if (entry[r] < 0)
      refusals.push_back({rows[r].line,
                          "a 16th frequency pair: the RF frequency table holds 15 (receive and "
                          "transmit frequency with their step)"});

  // Every code a row needs, decode then encode.
  struct Need {
    size_t row;
    bool decode;
  };
  std::vector<Need> needs;
  std::vector<Code> codes;
  for (size_t r = 0; r < rows.size(); r++)
    for (bool decode : {true, false}) {
      uint16_t code = decode ? rows[r].decode : rows[r].encode;
      if (code == TONE_NONE) continue;
      needs.push_back({r, decode});
      codes.push_back({code, base[(decode ? DECODE_NUMBER : ENCODE_NUMBER) + rows[r].channel] - 1});
    }
  std::vector<int> number =
      assign_entries(base, image, SIGNALLING_COUNT, codes, code_holds, code_used, put_code);
  for (size_t i = 0; i < needs.size(); i++)
    if (number[i] < 0)
      refusals.push_back({rows[needs[i].row].line, "a 39th code: the signalling table holds 38"});
  if (!refusals.empty()) return -1;

  // The channels: the options a channel not in the base takes from the first used slot, as the
  // busy channel lockout does.
  uint8_t options = ERASED;
  for (int s = 0; s < SLOT_COUNT; s++) {
    if (bcd_empty(base + slot_offset(s) + CH_RX_FREQ)) continue;
    options = base[slot_offset(s) + CH_OPTIONS];
    break;
  }
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    uint8_t* ch = image + channel_offset(c);
    std::memset(ch, ERASED, SLOT_SIZE - 1);  // byte 15 is the base's
    image[CHANNEL_ENTRY_NUMBER + c] = image[DECODE_NUMBER + c] = image[ENCODE_NUMBER + c] = ERASED;
  }
  for (size_t r = 0; r < rows.size(); r++) {
    int c = rows[r].channel;
    uint8_t* ch = image + channel_offset(c);
    const uint8_t* e = image + entry_offset(entry[r]);
    const uint8_t* was = base + channel_offset(c);
    std::memcpy(ch + CH_RX_FREQ, e + ENTRY_FREQ, 4);
    std::memcpy(ch + CH_TX_FREQ, e + ENTRY_FREQ_COPY, 4);
    ch[CH_RX_STEP] = e[ENTRY_STEP];
    ch[CH_TX_STEP] = e[ENTRY_CARRIED];
    image[CHANNEL_ENTRY_NUMBER + c] = uint8_t(entry[r] + 1);
    uint8_t bits = bcd_empty(was + CH_RX_FREQ) ? options : was[CH_OPTIONS];
    ch[CH_OPTIONS] = rows[r].beat_shift ? bits & ~OPTION_BEAT_SHIFT_OFF : bits | OPTION_BEAT_SHIFT_OFF;
    store_word(ch + CH_DECODE, rows[r].decode);
    store_word(ch + CH_ENCODE, rows[r].encode);
  }
  for (size_t i = 0; i < needs.size(); i++) {
    int c = rows[needs[i].row].channel;
    image[(needs[i].decode ? DECODE_NUMBER : ENCODE_NUMBER) + c] = uint8_t(number[i] + 1);
  }
  std::memcpy(out, image, IMAGE_SIZE);
  return 0;
}
