// SPDX-License-Identifier: GPL-3.0-or-later
// The channels as CSV: export, import over a base data file, and their round trips; what is
// exported is checked by CHIRP's reading rules, written out below, not by our own reader.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/channel_csv.hpp"
#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "radio_sim.hpp"
#include "support/harness.hpp"

namespace {

using ChannelCsv = harness::Fixture;

const std::string HEADER = std::string(CSV_HEADER) + "\n";

// ---- CHIRP's reading of a CSV file, as its generic CSV driver does it ----
namespace chirp {

// chirp_common.TONES and DTCS_CODES, its standard lists.
const double TONES[] = {67.0,  69.3,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,
                        94.8,  97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3,
                        131.8, 136.5, 141.3, 146.2, 151.4, 156.7, 159.8, 162.2, 165.5, 167.9,
                        171.3, 173.8, 177.3, 179.9, 183.5, 186.2, 189.9, 192.8, 196.6, 199.5,
                        203.5, 206.5, 210.7, 218.1, 225.7, 229.1, 233.6, 241.8, 250.3, 254.1};
const int DTCS_CODES[] = {
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115, 116, 122, 125,
    131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223, 225, 226, 243, 244, 245, 246,
    251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315, 325, 331, 332, 343, 346, 351, 356, 364, 365,
    371, 411, 412, 413, 423, 431, 432, 445, 446, 452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526,
    532, 546, 565, 606, 612, 624, 627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754};

// Python's str.strip(), int() and float() of a field: false where Python raises.
std::string strip(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\f\v");
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1);
}
bool py_int(const std::string& text, long long* v) {
  std::string s = strip(text);
  size_t i = s.size() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
  *v = std::strtoll(s.c_str(), nullptr, 10);
  return true;
}
bool py_float(const std::string& text, double* v) {
  std::string s = strip(text);
  char* end;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == 0;
}

// chirp_common.parse_freq: Hz.
bool parse_freq(const std::string& text, long long* hz) {
  std::string s = strip(text);
  long long whole, part;
  if (s.empty()) {
    *hz = 0;
    return true;
  }
  if (s.size() > 4 && s.compare(s.size() - 4, 4, " MHz") == 0)
    return parse_freq(s.substr(0, s.find(' ')), hz);
  if (s.size() > 4 && s.compare(s.size() - 4, 4, " kHz") == 0) {
    if (!py_int(s.substr(0, s.find(' ')), &whole)) return false;
    *hz = whole * 1000;
    return true;
  }
  size_t dot = s.find('.');
  if (dot == std::string::npos) {
    if (!py_int(s, &whole)) return false;
    *hz = whole * 1000000;
    return true;
  }
  std::string mhz = s.substr(0, dot), khz = s.substr(dot + 1);
  if (khz.find('.') != std::string::npos) return false;  // more than two parts
  if (mhz.empty()) mhz = "0";
  khz.resize(std::max<size_t>(khz.size(), 6), '0');
  if (khz.size() > 6 || !py_int(mhz, &whole) || !py_int(khz, &part)) return false;
  *hz = whole * 1000000 + part;
  return true;
}

// chirp_common.parse_power: watts; a power of 0 W fails when CHIRP takes its logarithm.
bool parse_power(const std::string& text, double* watts) {
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  std::string s = strip(text);
  if (!digits) {
    if (!s.empty() && (s.back() == 'W' || s.back() == 'w')) s = strip(s.substr(0, s.size() - 1));
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  }
  return py_float(s, watts) && *watts > 0;
}

// What csv.reader gives for the text (after the byte order mark is read away): a list of fields
// a line, a quoted field running over line ends; an empty line is an empty list.
std::vector<std::vector<std::string>> csv_reader(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  std::string field;
  bool quoted = false, in_line = false;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (quoted) {
      if (c != '"')
        field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"')
        field += text[i++];
      else
        quoted = false;
    } else if (c == '"' && field.empty()) {
      quoted = in_line = true;
    } else if (c == ',') {
      line.push_back(field);
      field.clear();
      in_line = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      if (in_line || !field.empty()) line.push_back(field);
      lines.push_back(line);
      line.clear();
      field.clear();
      in_line = false;
    } else {
      field += c;
      in_line = true;
    }
  }
  if (in_line || !field.empty()) {
    line.push_back(field);
    lines.push_back(line);
  }
  return lines;
}

struct Memory {
  long long number = -1, freq = 0, offset = 600000, dtcs = 23, rx_dtcs = 23;
  std::string name, duplex, tmode, polarity = "NN", cross_mode = "Tone->Tone", mode = "FM", skip, comment;
  double rtone = 88.5, ctone = 88.5, tuning_step = 5.0, watts = 50;  // 50 W: CHIRP's default power
  bool power_given = false;
};

// The text columns, with the value lists Memory checks when such a field is set (Name and
// Comment take any text).
using Values = std::vector<std::string>;
const Values TONE_MODES = {"", "Tone", "TSQL", "DTCS", "DTCS-R", "TSQL-R", "Cross"};
const Values CROSS_MODES = {"Tone->Tone", "DTCS->", "->DTCS",     "Tone->DTCS",
                            "DTCS->Tone", "->Tone", "DTCS->DTCS", "Tone->"};
const Values MODES = {"WFM", "FM",  "NFM",  "AM",  "NAM", "DV",   "USB",   "LSB", "CW",   "RTTY", "DIG",
                      "PKT", "NCW", "NCWR", "CWR", "P25", "Auto", "RTTYR", "FSK", "FSKR", "DMR",  "DN"};
const Values DUPLEXES = {"", "+", "-", "split", "off"};
const Values POLARITIES = {"NN", "NR", "RN", "RR"};
const Values SKIPS = {"", "S", "P"};
const struct {
  const char* header;
  const Values* valid;
  std::string Memory::*field;
} TEXT_COLUMNS[] = {{"Name", nullptr, &Memory::name},
                    {"Duplex", &DUPLEXES, &Memory::duplex},
                    {"Tone", &TONE_MODES, &Memory::tmode},
                    {"DtcsPolarity", &POLARITIES, &Memory::polarity},
                    {"CrossMode", &CROSS_MODES, &Memory::cross_mode},
                    {"Mode", &MODES, &Memory::mode},
                    {"Skip", &SKIPS, &Memory::skip},
                    {"Comment", nullptr, &Memory::comment}};

struct Reading {
  bool detected = false;  // the file is taken for a generic CSV file at all
  std::vector<Memory> memories;
  std::vector<std::string> errors;  // the rows CHIRP drops, with why
};

// generic_csv.CSVRadio: the file is one of its files when, after the byte order mark and the
// comment lines, it starts with the Location header; comment lines (a first field beginning
// with '#') are skipped everywhere; the first other line is the header; a row with fewer fields
// than the header is dropped; each column CHIRP knows is parsed by its type and checked against
// Memory's value lists; a row whose Frequency is empty or 0 is left out without a word; a file
// with only one of rToneFreq and cToneFreq uses it for both tones.
Reading read(std::string text) {
  Reading r;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::string rest = text;
  while (!rest.empty() && rest[0] == '#')
    rest.erase(0, rest.find('\n') == std::string::npos ? rest.size() : rest.find('\n') + 1);
  r.detected = rest.rfind("Location,", 0) == 0 || rest.rfind("\"Location\",", 0) == 0;
  std::vector<std::string> header;
  bool have_header = false;
  for (const auto& line : csv_reader(text)) {
    if (!line.empty() && !line[0].empty() && line[0][0] == '#') continue;
    if (!have_header) {
      header = line;
      have_header = true;
      continue;
    }
    if (line.size() < header.size()) {
      r.errors.push_back("Column number mismatch");
      continue;
    }
    Memory m;
    std::string error;
    auto column = [&](const char* name) -> const std::string* {
      for (size_t i = 0; i < header.size(); i++)
        if (header[i] == name) return &line[i];
      return nullptr;
    };
    auto fail = [&](const char* what) {
      if (error.empty()) error = what;
    };
    for (const std::string& h : header) {
      const std::string* v = column(h.c_str());
      long long n;
      double d;
      for (const auto& t : TEXT_COLUMNS) {
        if (h != t.header) continue;
        if (t.valid && std::find(t.valid->begin(), t.valid->end(), *v) == t.valid->end())
          fail((std::string("[") + t.header + "]").c_str());
        m.*t.field = *v;
      }
      if (h == "Location") {
        if (!v->empty() && !py_int(*v, &m.number)) fail("[number]");
      } else if (h == "Frequency" || h == "Offset") {
        if (!parse_freq(*v, h == "Frequency" ? &m.freq : &m.offset)) fail("[freq]");
      } else if (h == "rToneFreq" || h == "cToneFreq") {
        // Memory takes any float from 50 to 300 Hz, exclusive.
        if (!py_float(*v, &d) || !(d > 50 && d < 300)) fail("[tone]");
        (h == "rToneFreq" ? m.rtone : m.ctone) = d;
      } else if (h == "DtcsCode" || h == "RxDtcsCode") {
        // An empty code is None, which Memory refuses; it takes every code of octal digits.
        bool octal = py_int(*v, &n) && n >= 0 && n <= 777 && n % 10 < 8 && n / 10 % 10 < 8;
        if (v->empty() || !octal) fail("[dtcs]");
        (h == "DtcsCode" ? m.dtcs : m.rx_dtcs) = n;
      } else if (h == "TStep") {
        if (!py_float(*v, &m.tuning_step)) fail("[tuning_step]");
      } else if (h == "Power") {
        if (!parse_power(*v, &m.watts)) fail("[power] no power CHIRP can read");
        m.power_given = true;
      }
    }
    bool has_r = column("rToneFreq"), has_c = column("cToneFreq");
    if (has_r && !has_c) m.ctone = m.rtone;
    if (has_c && !has_r) m.rtone = m.ctone;
    if (error.empty() && m.freq == 0) continue;
    if (error.empty() && m.number < 0) error = "Invalid Location field";
    if (!error.empty())
      r.errors.push_back(error);
    else
      r.memories.push_back(m);
  }
  if (r.memories.empty()) r.errors.push_back("No channels found");
  return r;
}

// What a memory sends and listens for, as CHIRP's tone modes mean it: 'N' nothing, 'T' a tone in
// 0.1 Hz, 'D' a DTCS code (its octal digits as a decimal number) with polarity 'N' or 'R';
// 'X' for what no tone mode of this radio does (TSQL-R, DTCS-R).
struct Signal {
  char kind;
  long value;
  char polarity;
  bool operator==(const Signal& o) const {
    return kind == o.kind && value == o.value && (kind != 'D' || polarity == o.polarity);
  }
};
Signal tone(double hz) { return {'T', std::lround(hz * 10), 'N'}; }
Signal sends(const Memory& m) {
  std::string tx = m.cross_mode.substr(0, m.cross_mode.find("->"));
  if (m.tmode == "Tone" || (m.tmode == "Cross" && tx == "Tone")) return tone(m.rtone);
  if (m.tmode == "TSQL") return tone(m.ctone);
  if (m.tmode == "DTCS" || (m.tmode == "Cross" && tx == "DTCS")) return {'D', long(m.dtcs), m.polarity[0]};
  return {m.tmode == "" || m.tmode == "Cross" ? 'N' : 'X', 0, 'N'};
}
Signal listens(const Memory& m) {
  std::string rx = m.cross_mode.substr(m.cross_mode.find("->") + 2);
  if (m.tmode == "TSQL" || (m.tmode == "Cross" && rx == "Tone")) return tone(m.ctone);
  if (m.tmode == "DTCS") return {'D', long(m.dtcs), m.polarity[1]};
  if (m.tmode == "Cross" && rx == "DTCS") return {'D', long(m.rx_dtcs), m.polarity[1]};
  return {m.tmode == "" || m.tmode == "Tone" || m.tmode == "Cross" ? 'N' : 'X', 0, 'N'};
}
// The transmit frequency in Hz, -1 when the memory does not transmit.
long long transmits(const Memory& m) {
  if (m.duplex == "+") return m.freq + m.offset;
  if (m.duplex == "-") return m.freq - m.offset;
  if (m.duplex == "split") return m.offset;
  if (m.duplex == "off") return -1;
  return m.freq;
}

}  // namespace chirp

// ---- The radio's image, read byte by byte ----

// A BCD frequency in Hz, -1 when erased.
long long hz_of(const uint8_t* p) {
  if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF) return -1;
  long long v = 0;
  for (int i = 3; i >= 0; i--) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 15);
  return v * 10;
}

// A tone code word as a Signal: bit 15 clear an ST tone in BCD tenths, set a DST code (three
// octal digits in nibbles, bit 14 inverted).
chirp::Signal signal_of(uint16_t code) {
  if (code == 0xFFFF || code == 0x7FFF) return {'N', 0, 'N'};
  long digits = ((code >> 8) & 15) * 100 + ((code >> 4) & 15) * 10 + (code & 15);
  if (code & 0x8000) return {'D', digits, code & 0x4000 ? 'R' : 'N'};
  return {'T', ((code >> 12) & 3) * 1000 + digits, 'N'};
}

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void put_bcd(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
    v /= 100;
  }
}

// A radio image built from a table: the signalling table's first codes, and channels that each
// take the next frequency table entry.
struct Channel {
  int number;       // 1..15
  uint32_t rx, tx;  // 10 Hz units; tx 0: does not transmit
  uint8_t step;     // step code, 0xFF: not set
  int enc, dec;     // signalling numbers, 0: none
  bool beat;        // beat shift on
  double tstep;     // the TStep CHIRP reads: the step, or for a step not set the one the RF
                    // frequency table editor gives the frequency
};
struct Radio {
  const char* model;
  std::vector<uint16_t> codes;
  std::vector<Channel> channels;
  uint8_t image[IMAGE_SIZE];
  Radio(const char* m, std::vector<uint16_t> c, std::vector<Channel> ch)
      : model(m), codes(std::move(c)), channels(std::move(ch)) {
    std::memset(image, 0xFF, IMAGE_SIZE);
    std::memcpy(image + 0x3D3, model, 5);
    for (size_t n = 0; n < codes.size(); n++) {
      image[0x220 + 2 * n] = uint8_t(codes[n]);
      image[0x221 + 2 * n] = uint8_t(codes[n] >> 8);
    }
    int k = 0;
    for (const Channel& c : channels) {
      uint8_t* e = image + 0x110 + 16 * k;
      put_bcd(e, c.rx);
      if (c.tx) put_bcd(e + 4, c.tx);
      e[13] = c.step;
      uint8_t* ch = image + 0x010 + 16 * (c.number - 1);
      std::memcpy(ch, e, 8);
      ch[13] = c.step;
      ch[12] = c.beat ? 0xFD : 0xFF;
      uint16_t enc = code(c.enc), dec = code(c.dec);
      ch[8] = uint8_t(dec);
      ch[9] = uint8_t(dec >> 8);
      ch[10] = uint8_t(enc);
      ch[11] = uint8_t(enc >> 8);
      image[0x280 + c.number - 1] = uint8_t(k + 1);
      image[0x290 + c.number - 1] = c.dec ? uint8_t(c.dec) : 0xFF;
      image[0x2B0 + c.number - 1] = c.enc ? uint8_t(c.enc) : 0xFF;
      k++;
    }
  }
  uint16_t code(int number) const { return number ? codes[size_t(number - 1)] : 0xFFFF; }
};

// A UHF radio with a channel of every kind of signalling: ST the same both ways, DST normal,
// inverted and of two polarities, ST encode only, the cross kinds; tones and codes off the pick
// lists (69.3 and D036 of CHIRP's standard lists, 100.1 and D017 of none); duplex +, - and split,
// a channel that does not transmit, every step, a step not set, beat shift on and off. Channel
// 14 is empty.
Radio every_kind() {
  return Radio("2296R",
               {0x0670, 0x1001, 0x8023, 0xC754, 0xC023, 0x0915, 0x1230, 0x0719, 0x8125, 0xC131, 0x2503,
                0x8065, 0xC411, 0x8036, 0x0693, 0xC017},
               {
                   {1, 46256250, 46256250, 1, 1, 1, false, 6.25},
                   {2, 46255000, 46755000, 3, 2, 0, true, 12.5},
                   {3, 44600625, 44600625, 1, 3, 3, false, 6.25},
                   {4, 44601875, 44601875, 1, 4, 4, false, 6.25},
                   {5, 44603125, 44603125, 1, 3, 5, false, 6.25},
                   {6, 44000000, 43500000, 0, 6, 7, false, 5.0},
                   {7, 41000000, 47000000, 2, 8, 9, false, 10.0},
                   {8, 45000000, 45000000, 0, 10, 11, false, 5.0},
                   {9, 45100000, 45100000, 2, 12, 13, false, 10.0},
                   {10, 45200000, 45200000, 0, 14, 0, false, 5.0},
                   {11, 45300000, 45300000, 0, 0, 15, false, 5.0},
                   {12, 45400000, 45400000, 0, 0, 16, false, 5.0},
                   {13, 45500000, 0, 0xFF, 0, 0, false, 6.25},  // on both grids: the UHF model's 6.25
                   {15, 47098750, 47098750, 3, 0, 0, true, 12.5},
               });
}

// A VHF radio with 6.25 kHz channels whose frequencies lie on the 5 kHz grid too, steps not set
// on either grid, and codes off every list (123.4, D777, D000) or only on CHIRP's (159.8, D246).
Radio vhf_steps() {
  return Radio("4471R", {0x1598, 0x8246, 0xC777, 0x1234, 0x0670, 0x8000},
               {
                   {1, 15512500, 15512500, 1, 1, 1, false, 6.25},
                   {2, 15000000, 15000000, 1, 2, 2, true, 6.25},
                   {3, 14652000, 14652000, 0xFF, 4, 0, false, 5.0},
                   {4, 14650625, 14650625, 0xFF, 0, 3, false, 6.25},
                   {5, 14694000, 14634000, 0, 5, 6, false, 5.0},
                   {6, 16255000, 0, 2, 0, 0, false, 10.0},
                   {7, 15513750, 15513750, 3, 0, 0, false, 12.5},
                   {9, 14800000, 14800000, 3, 1, 1, false, 12.5},
               });
}

// The fixture's channels, written by hand.
const std::string GOLDEN =
    HEADER +
    "1,,462.562500,,0.000000,TSQL,88.5,67.0,023,NN,023,Tone->Tone,FM,6.25,,beat shift off,,,,\n"
    "2,,462.550000,+,5.000000,Tone,100.1,88.5,023,NN,023,Tone->Tone,FM,12.50,,beat shift on,,,,\n"
    "3,,446.006250,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,beat shift off,,,,\n"
    "4,,446.018750,,0.000000,DTCS,88.5,88.5,754,RR,023,Tone->Tone,FM,6.25,,beat shift off,,,,\n"
    "5,,446.031250,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,6.25,,beat shift off,,,,\n"
    "6,,440.000000,-,5.000000,Cross,91.5,123.0,023,NN,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n"
    "7,,410.000000,split,470.000000,Cross,71.9,88.5,023,NN,125,Tone->DTCS,FM,10.00,,beat shift off,,,,\n"
    "8,,450.000000,,0.000000,Cross,88.5,250.3,131,RN,023,DTCS->Tone,FM,5.00,,beat shift off,,,,\n"
    "9,,451.000000,,0.000000,Cross,88.5,88.5,065,NR,411,DTCS->DTCS,FM,10.00,,beat shift off,,,,\n"
    "10,,452.000000,,0.000000,Cross,88.5,88.5,036,NN,023,DTCS->,FM,5.00,,beat shift off,,,,\n"
    "11,,453.000000,,0.000000,Cross,88.5,69.3,023,NN,023,->Tone,FM,5.00,,beat shift off,,,,\n"
    "12,,454.000000,,0.000000,Cross,88.5,88.5,023,NR,017,->DTCS,FM,5.00,,beat shift off,,,,\n"
    "13,,455.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,beat shift off,,,,\n"
    "15,,470.987500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,beat shift on,,,,\n";

// A new data file of the model: the defaults, every channel empty, the 38 default codes.
void fresh_base(uint8_t* base, const char* model_code) {
  set_defaults(false);
  std::memcpy(base, g.model.edit, IMAGE_SIZE);
  std::memcpy(base + 0x3D3, model_code, 5);
}

std::string refusals_text(const std::vector<CsvRefusal>& refusals) {
  std::string s;
  for (const CsvRefusal& r : refusals) s += "line " + std::to_string(r.line) + ": " + r.why + "\n";
  return s;
}

// The image the CSV gives over base.
void import_ok(const std::string& csv, const uint8_t* base, uint8_t* out, int first_location = 1) {
  std::vector<CsvRefusal> refusals;
  ASSERT_EQ(import_channels(csv, base, first_location, out, refusals), 0) << refusals_text(refusals);
}

std::string exported(const uint8_t* image) {
  std::string csv;
  export_channels(image, csv);
  return csv;
}

// The channels of the image are CHIRP's memories of the CSV, each on channel Location -
// first_location + 1: the same frequencies and signalling, and no other channel used.
void expect_channels_are(const uint8_t* image, const chirp::Reading& chirp, int first_location) {
  EXPECT_TRUE(chirp.errors.empty()) << chirp.errors[0];
  int used = 0;
  for (int c = 0; c < 15; c++) used += image[0x010 + 16 * c] != 0xFF;
  EXPECT_EQ(used, int(chirp.memories.size()));
  for (const chirp::Memory& m : chirp.memories) {
    SCOPED_TRACE("Location " + std::to_string(m.number));
    long long c = m.number - first_location;
    ASSERT_TRUE(c >= 0 && c < 15);
    const uint8_t* ch = image + 0x010 + 16 * c;
    EXPECT_EQ(hz_of(ch), m.freq);
    EXPECT_EQ(hz_of(ch + 4), chirp::transmits(m));
    EXPECT_TRUE(signal_of(word(ch + 10)) == chirp::sends(m)) << word(ch + 10);
    EXPECT_TRUE(signal_of(word(ch + 8)) == chirp::listens(m)) << word(ch + 8);
  }
}

TEST_F(ChannelCsv, CHIRPReadsTheExportAsTheRadiosChannels) {
  Radio radios[] = {every_kind(), vhf_steps()};
  EXPECT_EQ(exported(radios[0].image), GOLDEN);
  for (const Radio& f : radios) {
    SCOPED_TRACE(f.model);
    std::string csv;
    EXPECT_EQ(export_channels(f.image, csv), int(f.channels.size()));
    chirp::Reading r = chirp::read(csv);
    EXPECT_TRUE(r.detected);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.memories.size(), f.channels.size());
    for (size_t i = 0; i < f.channels.size(); i++) {
      const Channel& c = f.channels[i];
      const chirp::Memory& m = r.memories[i];
      SCOPED_TRACE("channel " + std::to_string(c.number));
      EXPECT_EQ(m.number, c.number);
      EXPECT_EQ(m.freq, 10LL * c.rx);
      EXPECT_EQ(chirp::transmits(m), c.tx ? 10LL * c.tx : -1);
      EXPECT_TRUE(chirp::sends(m) == signal_of(f.code(c.enc))) << m.tmode << " " << m.cross_mode;
      EXPECT_TRUE(chirp::listens(m) == signal_of(f.code(c.dec))) << m.tmode << " " << m.cross_mode;
      EXPECT_EQ(m.tuning_step, c.tstep);
      EXPECT_EQ(m.mode, "FM");
      EXPECT_FALSE(m.power_given);  // no Power column: CHIRP's default power
      EXPECT_EQ(m.comment, c.beat ? "beat shift on" : "beat shift off");
    }
  }
  // The reading rules themselves: an empty Power drops the row (and a file of such rows is no
  // channel list), as does an empty tone or code.
  EXPECT_EQ(chirp::read("Location,Frequency,Power\n1,146.52,\n").errors,
            (std::vector<std::string>{"[power] no power CHIRP can read", "No channels found"}));
  EXPECT_EQ(
      chirp::read("Location,Frequency,rToneFreq,DtcsCode\n1,146.52,,023\n2,146.52,88.5,\n").errors.size(),
      3u);
}

TEST_F(ChannelCsv, RoundTripsGiveBackTheSameChannels) {
  Radio uhf = every_kind(), vhf = vhf_steps();
  uint8_t demo[IMAGE_SIZE];
  sim_demo_image(demo);
  const struct {
    const char* name;
    const uint8_t* image;
    const char* model;
  } cases[] = {
      {"every tone kind", uhf.image, "2296R"}, {"VHF steps", vhf.image, "4471R"}, {"demo", demo, "4471R"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string csv = exported(c.image);
    // Over the file it came from: byte for byte the same file, every entry kept in place, the
    // steps not set still not set.
    uint8_t back[IMAGE_SIZE];
    import_ok(csv, c.image, back);
    EXPECT_EQ(std::memcmp(back, c.image, IMAGE_SIZE), 0);
    EXPECT_EQ(exported(back), csv);
    // Over a new file of the model, whose signalling table holds other codes: the same channels.
    uint8_t base[IMAGE_SIZE], other[IMAGE_SIZE];
    fresh_base(base, c.model);
    import_ok(csv, base, other);
    EXPECT_EQ(exported(other), csv);
    // ... and the rest is the base's.
    EXPECT_EQ(std::memcmp(other + 0x3C0, base + 0x3C0, IMAGE_SIZE - 0x3C0), 0);
  }
  // The 6.25 kHz channels of the VHF radio on the 5 kHz grid keep their step.
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  fresh_base(base, "4471R");
  import_ok(exported(vhf.image), base, out);
  EXPECT_EQ(out[0x010 + 13], 1);
  EXPECT_EQ(out[0x010 + 16 + 13], 1);
}

TEST_F(ChannelCsv, EveryChannelNamesEntriesHoldingItsFrequenciesAndCodes) {
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  fresh_base(base, "2296R");
  import_ok(GOLDEN, base, out);
  for (int c = 0; c < 15; c++) {
    SCOPED_TRACE("channel " + std::to_string(c + 1));
    const uint8_t* ch = out + 0x010 + 16 * c;
    if (c == 13) {
      for (int i = 0; i < 15; i++) EXPECT_EQ(ch[i], 0xFF);
      EXPECT_EQ(out[0x280 + c], 0xFF);
      continue;
    }
    int k = out[0x280 + c];
    ASSERT_TRUE(k >= 1 && k <= 15);
    const uint8_t* e = out + 0x110 + 16 * (k - 1);
    EXPECT_EQ(std::memcmp(ch, e, 8), 0);
    EXPECT_EQ(ch[13], e[13]);
    for (int which : {0, 1}) {
      int number = out[(which ? 0x2B0 : 0x290) + c];
      uint16_t code = word(ch + 8 + 2 * which);
      if (code == 0xFFFF) {
        EXPECT_EQ(number, 0xFF);
      } else {
        ASSERT_TRUE(number >= 1 && number <= 38);
        EXPECT_EQ(word(out + 0x220 + 2 * (number - 1)), code);
      }
    }
  }
}

TEST_F(ChannelCsv, UsedEntriesOfTheBaseStayInPlaceAndNewOnesTakeFreeOrUnneededEntries) {
  uint8_t demo[IMAGE_SIZE], out[IMAGE_SIZE];
  sim_demo_image(demo);
  // Channel 1 moves to 146.55 with DST 754 inverted both ways (not in the demo's table, which is
  // full); channel 7 is new on 147.00, the pair of channel 2.
  std::string csv =
      HEADER +
      "1,,146.550000,,0.000000,DTCS,88.5,88.5,754,RR,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n"
      "2,,147.000000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n"
      "7,,147.000000,,0.000000,Tone,79.7,88.5,023,NN,023,Tone->Tone,FM,5.00,,beat shift on,,,,\n";
  import_ok(csv, demo, out);
  // Entry 2 stays and serves channels 2 and 7; the new pair takes the first empty entry, 7;
  // entry 1, which no channel needs now, keeps its frequency.
  EXPECT_EQ(out[0x280 + 1], 2);
  EXPECT_EQ(out[0x280 + 6], 2);
  EXPECT_EQ(out[0x280 + 0], 7);
  EXPECT_EQ(std::memcmp(out + 0x110, demo + 0x110, 6 * 16), 0);
  const uint8_t want[4] = {0x00, 0x50, 0x65, 0x14};
  EXPECT_EQ(std::memcmp(out + 0x110 + 16 * 6, want, 4), 0);
  EXPECT_EQ(out[0x110 + 16 * 6 + 13], 0);
  // Codes: 100.0 (entry 12) and 79.7 (entry 5) stay where they were; D754I goes to the first
  // entry no channel needs, entry 1 (67.0).
  EXPECT_EQ(out[0x290 + 1], 12);
  EXPECT_EQ(out[0x2B0 + 6], 5);
  EXPECT_EQ(out[0x290 + 6], 0xFF);
  EXPECT_EQ(out[0x290 + 0], 1);
  EXPECT_EQ(out[0x2B0 + 0], 1);
  EXPECT_EQ(word(out + 0x220), 0xC754);
  for (int n = 1; n < 38; n++) EXPECT_EQ(word(out + 0x220 + 2 * n), word(demo + 0x220 + 2 * n)) << n + 1;
  // Channels 3..6 are gone; the new channel 7 has the options of the demo's first channel with
  // beat shift on.
  for (int c = 2; c < 6; c++) EXPECT_EQ(out[0x010 + 16 * c], 0xFF);
  EXPECT_EQ(out[0x010 + 16 * 6 + 12], 0xFD);
}

TEST_F(ChannelCsv, OfTwoEntriesThatHoldAChannelsPairOrCodeTheOneItsChannelNamesIsKept) {
  // Entries 1 and 2 both hold 146.52 simplex at 5 kHz; signalling entries 3 and 4 both 100.0.
  // Channel 1 names entry 2 and number 4; channel 2, new, names nothing.
  Radio f("4471R", {0x0670, 0x0719, 0x1000, 0x1000},
          {{3, 14652000, 14652000, 0, 3, 3, false, 5.0}, {1, 14652000, 14652000, 0, 4, 4, false, 5.0}});
  std::string csv = "Location,Frequency,Tone,cToneFreq\n1,146.52,TSQL,100.0\n2,146.52,TSQL,100.0\n";
  uint8_t out[IMAGE_SIZE];
  import_ok(csv, f.image, out);
  EXPECT_EQ(out[0x280 + 0], 2);
  EXPECT_EQ(out[0x290 + 0], 4);
  EXPECT_EQ(out[0x2B0 + 0], 4);
  // The new channel takes the first that holds it.
  EXPECT_EQ(out[0x280 + 1], 1);
  EXPECT_EQ(out[0x290 + 1], 3);
  // A named entry that holds something else is passed over for the first that holds the pair.
  f.image[0x280 + 0] = 3;  // entry 3 is empty
  import_ok(csv, f.image, out);
  EXPECT_EQ(out[0x280 + 0], 1);
}

TEST_F(ChannelCsv, FrequenciesTakeTheStepTStepNamesOrTheOneTheFrequencyTableEditorGives) {
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  const struct {
    const char* model;
    const char* frequency;
    const char* tstep;
    uint8_t step;  // the entry's step code
  } cases[] = {
      {"4471R", "146.520000", "", 0},      // on the 5 kHz grid only
      {"4471R", "146.500000", "", 0},      // on both grids: the VHF model takes 5 kHz
      {"2296R", "450.000000", "", 1},      // and the UHF model 6.25 kHz
      {"4471R", "155.125000", "6.25", 1},  // on both grids, and TStep names 6.25 kHz
      {"4471R", "150.000000", "6.25", 1},  {"2296R", "450.000000", "5.00", 0},
      {"2296R", "462.5625", "5.00", 1},  // a TStep the frequency is not on: the nearer grid
      {"2296R", "450.000000", "10.00", 2}, {"2296R", "450.000000", "12.50", 3},
      {"2296R", "450.000000", "2.50", 1},  // a step the radio lacks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.frequency + " " + c.tstep);
    fresh_base(base, c.model);
    import_ok(std::string("Location,Frequency,TStep\n1,") + c.frequency + "," + c.tstep + "\n", base, out);
    EXPECT_EQ(out[0x110 + 13], c.step);
    EXPECT_EQ(out[0x010 + 13], c.step);
  }
}

TEST_F(ChannelCsv, ExportWritesSplitForFrequencies50MHzApartOrMore) {
  const struct {
    uint32_t rx, tx;
    const char* duplex_offset;
  } cases[] = {
      {41000000, 46000000, "split,460.000000"},
      {41000000, 45999375, "+,49.993750"},
      {46000000, 41000000, "split,410.000000"},
      {45999375, 41000000, "-,49.993750"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duplex_offset);
    Radio f("2296R", {}, {{1, c.rx, c.tx, 1, 0, 0, false, 6.25}});
    std::string csv = exported(f.image);
    EXPECT_NE(csv.find(std::string(",") + c.duplex_offset + ","), std::string::npos) << csv;
    chirp::Reading r = chirp::read(csv);
    ASSERT_EQ(r.memories.size(), 1u);
    EXPECT_EQ(chirp::transmits(r.memories[0]), 10LL * c.tx);
    uint8_t back[IMAGE_SIZE];
    import_ok(csv, f.image, back);
    EXPECT_EQ(std::memcmp(back, f.image, IMAGE_SIZE), 0);
  }
}

TEST_F(ChannelCsv, ImportTakesCHIRPsOwnLayoutsAsCHIRPReadsThem) {
  uint8_t vhf[IMAGE_SIZE], uhf[IMAGE_SIZE], out[IMAGE_SIZE];
  fresh_base(vhf, "4471R");
  fresh_base(uhf, "2296R");
  const struct {
    const char* name;
    std::string csv;
    const uint8_t* base;
    int first_location;
  } cases[] = {
      {"CHIRP's current layout: comment lines before the header, between rows and at the end, CR LF, "
       "a quoted header, Locations from 0, powers",
       "# Club channels\r\n"
       "# saved by CHIRP\r\n"
       "\"Location\",\"Name\",\"Frequency\",\"Duplex\",\"Offset\",\"Tone\",\"rToneFreq\",\"cToneFreq\","
       "\"DtcsCode\",\"DtcsPolarity\",\"RxDtcsCode\",\"CrossMode\",\"Mode\",\"TStep\",\"Skip\",\"Power\","
       "\"Comment\",\"URCALL\",\"RPT1CALL\",\"RPT2CALL\",\"DVCODE\"\r\n"
       "0,Simplex,146.520000,,0.600000,TSQL,88.5,159.8,023,NN,023,Tone->Tone,FM,5.00,,50W,Calling,,,,\r\n"
       "# the repeaters\r\n"
       "1,Repeater,146.940000,-,0.600000,Tone,69.3,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n"
       "2,\"Dcs, low\",147.000000,+,0.600000,DTCS,88.5,88.5,036,NR,023,Tone->Tone,NFM,5.00,,1.5W,,,,,\r\n"
       "3,Cross,145.230000,-,0.600000,Cross,199.5,88.5,122,NN,754,Tone->DTCS,FM,5.00,S,50W,,,,,\r\n"
       "# end of the list",
       vhf, 0},
      {"CHIRP's layout before RxDtcsCode, CrossMode and Power",
       "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,"
       "Comment,URCALL,RPT1CALL,RPT2CALL\n"
       "1,PMR 1,446.006250,,0.000000,,88.5,88.5,023,NN,NFM,6.25,,,,,\n"
       "2,FRS 15,462.550000,,5.000000,TSQL,88.5,165.5,023,NN,NFM,12.50,,,,,\n"
       "3,Rpt,442.825000,+,5.000000,DTCS,88.5,88.5,452,RN,FM,5.00,,,,,\n",
       uhf, 1},
      {"the fewest columns", "Location,Frequency\n1,146.520\n2,147.000\n", vhf, 1},
      {"only rToneFreq", "Location,Frequency,Tone,rToneFreq\n1,146.52,TSQL,100.0\n2,146.55,Tone,123.0\n", vhf,
       1},
      {"only cToneFreq", "Location,Frequency,Tone,cToneFreq\n1,146.52,TSQL,100.0\n2,146.55,Tone,123.0\n", vhf,
       1},
      {"no Offset column: CHIRP's 600 kHz", "Location,Frequency,Duplex\n1,146.94,-\n2,147.00,+\n3,147.5,\n",
       vhf, 1},
      {"frequencies with their unit",
       "Location,Frequency,Duplex,Offset\n1,146.52 MHz,+,600 kHz\n2,147.5 MHz,,\n", vhf, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chirp::Reading r = chirp::read(c.csv);
    EXPECT_TRUE(r.detected);
    import_ok(c.csv, c.base, out, c.first_location);
    expect_channels_are(out, r, c.first_location);
  }
  // One tone column is both tones.
  import_ok(cases[3].csv, vhf, out);
  EXPECT_EQ(word(out + 0x010 + 8), 0x1000);
  EXPECT_EQ(word(out + 0x010 + 10), 0x1000);

  // The list from 0 without --first-location 0: the line of Location 0 says so.
  std::vector<CsvRefusal> refusals;
  EXPECT_EQ(import_channels(cases[0].csv, vhf, 1, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 4: Locations start at 0: renumber, or use --first-location 0\n");
}

TEST_F(ChannelCsv, ImportTakesEveryStandardToneAndCodeTheRadioHolds) {
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  fresh_base(base, "4471R");
  std::vector<CsvRefusal> refusals;
  // Every tone of CHIRP's list up to 250.3 Hz, stored as the signalling table editor stores a
  // typed tone: its tenths as four BCD digits.
  for (double t : chirp::TONES) {
    char row[64];
    std::snprintf(row, sizeof row, "Location,Frequency,Tone,rToneFreq\n1,146.52,Tone,%.1f\n", t);
    SCOPED_TRACE(row);
    long tenths = std::lround(t * 10);
    int r = import_channels(row, base, 1, out, refusals);
    if (tenths > 2503) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(
          refusals_text(refusals),
          "line 2: rToneFreq 254.1 is no ST tone the radio holds (67.0 to 250.3 Hz in steps of 0.1 Hz)\n");
      continue;
    }
    ASSERT_EQ(r, 0) << refusals_text(refusals);
    uint16_t bcd =
        uint16_t(tenths / 1000 << 12 | tenths / 100 % 10 << 8 | tenths / 10 % 10 << 4 | tenths % 10);
    EXPECT_EQ(word(out + 0x010 + 10), bcd);
    EXPECT_EQ(word(out + 0x220 + 2 * (out[0x2B0] - 1)), bcd);
  }
  // Every code of CHIRP's list, of both polarities, and codes of no list.
  std::vector<int> codes(std::begin(chirp::DTCS_CODES), std::end(chirp::DTCS_CODES));
  codes.insert(codes.end(), {0, 17, 777});
  for (int d : codes) {
    char row[80];
    std::snprintf(row, sizeof row, "Location,Frequency,Tone,DtcsCode,DtcsPolarity\n1,146.52,DTCS,%03d,RN\n",
                  d);
    SCOPED_TRACE(row);
    ASSERT_EQ(import_channels(row, base, 1, out, refusals), 0) << refusals_text(refusals);
    uint16_t nibbles = uint16_t(d / 100 << 8 | d / 10 % 10 << 4 | d % 10);
    EXPECT_EQ(word(out + 0x010 + 10), 0xC000 | nibbles);
    EXPECT_EQ(word(out + 0x010 + 8), 0x8000 | nibbles);
  }
  // Tones the editor holds that no list has.
  import_ok("Location,Frequency,Tone,rToneFreq\n1,146.52,Tone,100.1\n", base, out);
  EXPECT_EQ(word(out + 0x010 + 10), 0x1001);
}

TEST_F(ChannelCsv, ImportReadsWhatOtherProgramsExport) {
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  fresh_base(base, "4471R");
  // A byte order mark, CR LF, columns in another order, one of ours missing and others added,
  // quoted fields with a comma, a doubled quote and a line end.
  std::string csv =
      "\xEF\xBB\xBF"
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,"
      "Comment,Bank\r\n"
      "1,\"Calling, \"\"simplex\"\"\",146.520000,,0.000000,TSQL,88.5,\"100.0\",023,NN,FM,5.00,,\"from the "
      "club\r\nbeat shift on\",A\r\n"
      "2,Rpt,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,NFM,5.00,S,,B\r\n"
      "\r\n"
      "3,,147.000000,,,DTCS,,,732,RN\r\n";
  import_ok(csv, base, out);
  EXPECT_EQ(exported(out),
            HEADER +
                "1,,146.520000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,beat shift on,,,,\n"
                "2,,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n"
                "3,,147.000000,,0.000000,DTCS,88.5,88.5,732,RN,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n");
  // The fewest columns: a frequency to a location, LF line ends, no last line end.
  import_ok("Frequency,Location\n147.330000,9", base, out);
  EXPECT_EQ(
      exported(out),
      HEADER + "9,,147.330000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,beat shift off,,,,\n");
}

TEST_F(ChannelCsv, RefusalsNameTheLineAndLeaveTheOutputAlone) {
  uint8_t demo[IMAGE_SIZE];
  sim_demo_image(demo);
  const std::string head =
      "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,CrossMode,Mode\n";
  const struct {
    std::string rows;
    int line;
    const char* why;
  } cases[] = {
      {"1,146.52\n2,450.000000\n", 3, "Frequency 450.000000 MHz is outside the band of the HT-880V"},
      {"1,120.000000\n", 2, "outside the band of the HT-880V (136.000000 to 174.000000 MHz)"},
      {"1,146.5213\n", 2, "Frequency 146.5213 MHz is off every step"},
      {"1,146.520001\n", 2, "off every step"},
      {"1,146.52,+,0.0021\n", 2, "off every step"},
      {"1,173.5,+,0.6\n", 2, "transmit frequency (Duplex +) 174.100000 MHz is outside the band"},
      {"1,146.52,split,446.0\n", 2, "transmit frequency (Offset) 446.000000 MHz is outside the band"},
      {"1,146.52,-,0.01375\n", 2,
       "transmit frequency 146.506250 MHz is off the 5.00 kHz step of the receive frequency"},
      // An offset equal to the receive frequency, and one above it.
      {"1,146.52,-,146.52\n", 2, "transmit frequency (Duplex -) 0.000000 MHz is outside the band"},
      {"1,146.52,-,146.525\n", 2, "Offset 146.525 MHz puts the transmit frequency below 0 MHz"},
      {"1,146.52,,,Tone,254.1\n", 2, "rToneFreq 254.1 is no ST tone the radio holds"},
      {"1,146.52,,,Tone,66.9\n", 2, "rToneFreq 66.9 is no ST tone the radio holds"},
      {"1,146.52,,,TSQL,,88.51\n", 2, "cToneFreq 88.51 is no ST tone the radio holds"},
      {"1,146.52,,,DTCS,,,089\n", 2, "DtcsCode 089 is no DST code (three octal digits)"},
      {"1,146.52,,,DTCS,,,1234\n", 2, "DtcsCode 1234 is no DST code"},
      {"1,146.52,,,Cross,,,,,->DTCS\n", 2, ""},  // RxDtcsCode missing: its default 023
      {"0,146.52\n", 2, "Locations start at 0: renumber, or use --first-location 0"},
      {"1,146.52\n16,146.52\n", 3, "Location 16 is outside 1..15"},
      {"one,146.52\n", 2, "Location \"one\" is no channel number"},
      {"1,146.52\n2,147.0\n1,147.5\n", 4, "Location 1 is given twice (first on line 2)"},
      {"1,abc\n", 2, "Frequency \"abc\" is no frequency in MHz"},
      {"1,146.52MHz\n", 2, "Frequency \"146.52MHz\" is no frequency in MHz"},
      {"1,146.52 GHz\n", 2, "Frequency \"146.52 GHz\" is no frequency in MHz"},
      {"1,146520.5 kHz\n", 2, "Frequency \"146520.5 kHz\" is no frequency in MHz"},
      {"1,\n", 2, "no Frequency"},
      {"1,146.52,sideways\n", 2, "Duplex \"sideways\" is not one of"},
      {"1,146.52,+,lots\n", 2, "Offset \"lots\" is no frequency in MHz"},
      {"1,146.52,,,Squelch\n", 2, "Tone \"Squelch\" is not one of"},
      {"1,146.52,,,TSQL-R\n", 2, "Tone \"TSQL-R\" is not one of"},
      {"1,146.52,,,Cross,,,,,Tone->Foo\n", 2, "CrossMode \"Tone->Foo\" is not one of"},
      {"1,146.52,,,DTCS,,,023,NX\n", 2, "DtcsPolarity \"NX\" is not NN, NR, RN or RR"},
      {"1,146.52,,,,,,,,,AM\n", 2, "Mode AM is not one the radio has (FM, NFM)"},
      {"1,146.52,,,,,,,,,WFM\n", 2, "Mode WFM is not one the radio has"},
      {"1,146.52\n2,147.0,,,,,,,,,DV\n", 3, "Mode DV is not one the radio has"},
      {"1,146.52,,,,,,,,,DMR\n", 2, "Mode DMR is not one the radio has"},
      {"1,146.52,,,,,,,,,nfm\n", 2, ""},
      {"1,\"146.52\n", 2, "a quoted field that is never closed"},
      {"1,146.52,,,,,,,,\"two\r\nlines\"\n2,999\n", 4, "Frequency 999.000000 MHz is outside the band"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    uint8_t out[IMAGE_SIZE];
    std::memset(out, 0x5A, IMAGE_SIZE);
    std::vector<CsvRefusal> refusals;
    int r = import_channels(head + c.rows, demo, 1, out, refusals);
    if (!*c.why) {
      EXPECT_EQ(r, 0) << refusals_text(refusals);
      continue;
    }
    EXPECT_EQ(r, -1);
    ASSERT_EQ(refusals.size(), 1u) << refusals_text(refusals);
    EXPECT_EQ(refusals[0].line, c.line);
    EXPECT_NE(refusals[0].why.find(c.why), std::string::npos) << refusals[0].why;
    for (int i = 0; i < IMAGE_SIZE; i++) ASSERT_EQ(out[i], 0x5A);
  }
  // Every refused row is named, not only the first; a file without the columns it needs is
  // refused at its header.
  std::vector<CsvRefusal> refusals;
  uint8_t out[IMAGE_SIZE];
  EXPECT_EQ(import_channels(head + "1,100\n2,146.52\n3,x\n", demo, 1, out, refusals), -1);
  EXPECT_EQ(
      refusals_text(refusals),
      "line 2: Frequency 100.000000 MHz is outside the band of the HT-880V (136.000000 to 174.000000 MHz)\n"
      "line 4: Frequency \"x\" is no frequency in MHz\n");
  EXPECT_EQ(import_channels("Name,Frequency\nA,146.52\n", demo, 1, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 1: no Location column\n");
  EXPECT_EQ(import_channels("", demo, 1, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 0: no header line\n");
  // Comment lines alone are no header either.
  EXPECT_EQ(import_channels("# nothing here\n#,\n", demo, 1, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 0: no header line\n");
  // Locations counted from --first-location.
  EXPECT_EQ(import_channels(head + "0,146.52\n15,146.52\n", demo, 0, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 3: Location 15 is outside 0..14\n");
  EXPECT_EQ(import_channels(head + "0,146.52\n0,147.0\n", demo, 0, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 3: Location 0 is given twice (first on line 2)\n");
}

// A column given twice is refused at the header (which of the two is meant is anyone's guess);
// a TStep that is no tuning step at all is refused with its line, while another radio's step
// leaves the step to the frequency.
TEST_F(ChannelCsv, TwoColumnsOfOneNameAndTStepsThatAreNoStepAreRefused) {
  uint8_t demo[IMAGE_SIZE];
  sim_demo_image(demo);
  const struct {
    std::string csv;
    const char* refused;  // "" when it is taken
  } cases[] = {
      {"Location,Frequency,frequency\n1,146.52,147.0\n", "line 1: the column Frequency is given twice\n"},
      {"Location,TStep,Frequency,TStep,TStep\n1,5.0,146.52,5.0,5.0\n",
       "line 1: the column TStep is given twice\n"},
      {"Location,Frequency,TStep\n1,146.52,7.3\n", "line 2: TStep \"7.3\" is no tuning step in kHz\n"},
      {"Location,Frequency,TStep\n1,146.52,0\n", "line 2: TStep \"0\" is no tuning step in kHz\n"},
      {"Location,Frequency,TStep\n1,146.52,abc\n2,146.54,-5\n",
       "line 2: TStep \"abc\" is no tuning step in kHz\nline 3: TStep \"-5\" is no tuning step in kHz\n"},
      {"Location,Frequency,TStep\n1,146.52,5.0\n2,146.54,25.00\n3,146.56,\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    uint8_t out[IMAGE_SIZE];
    std::vector<CsvRefusal> refusals;
    EXPECT_EQ(import_channels(c.csv, demo, 1, out, refusals), *c.refused ? -1 : 0);
    EXPECT_EQ(refusals_text(refusals), c.refused);
  }
}

}  // namespace
