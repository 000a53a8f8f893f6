// SPDX-License-Identifier: GPL-3.0-or-later
// The channels as CSV: export, import over a base data file, and their round trips.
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

void put_bcd(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
    v /= 100;
  }
}

// A UHF image with a channel of every kind of signalling: ST the same both ways, DST normal,
// inverted and of two polarities, ST encode only, the cross kinds; duplex +, - and split, a
// channel that does not transmit, every step, beat shift on and off. Channel 14 is empty.
struct ToneKinds {
  uint8_t image[IMAGE_SIZE];
  ToneKinds() {
    std::memset(image, 0xFF, IMAGE_SIZE);
    std::memcpy(image + 0x3D3, "2296R", 5);
    static const uint16_t codes[] = {0x0670, 0x1000, 0x8023, 0xC754, 0xC023, 0x0915, 0x1230, 0x0719,
                                     0x8125, 0xC131, 0x2503, 0x8065, 0xC411, 0x8732, 0x1567, 0xC606};
    for (int n = 0; n < 16; n++) {
      image[0x220 + 2 * n] = uint8_t(codes[n]);
      image[0x221 + 2 * n] = uint8_t(codes[n] >> 8);
    }
    // Channel, receive and transmit frequency in 10 Hz (0: none), step code, encode and decode
    // signalling numbers (0: none), beat shift.
    static const struct {
      int channel;
      uint32_t rx, tx;
      uint8_t step;
      int enc, dec;
      bool beat;
    } channels[] = {
        {1, 46256250, 46256250, 1, 1, 1, false},   {2, 46255000, 46755000, 3, 2, 0, true},
        {3, 44600625, 44600625, 1, 3, 3, false},   {4, 44601875, 44601875, 1, 4, 4, false},
        {5, 44603125, 44603125, 1, 3, 5, false},   {6, 44000000, 43500000, 0, 6, 7, false},
        {7, 41000000, 47000000, 2, 8, 9, false},   {8, 45000000, 45000000, 0, 10, 11, false},
        {9, 45100000, 45100000, 2, 12, 13, false}, {10, 45200000, 45200000, 0, 14, 0, false},
        {11, 45300000, 45300000, 0, 0, 15, false}, {12, 45400000, 45400000, 0, 0, 16, false},
        {13, 45500000, 0, 0, 0, 0, false},         {15, 47098750, 47098750, 3, 0, 0, true},
    };
    int k = 0;
    for (const auto& c : channels) {
      uint8_t* e = image + 0x110 + 16 * k;
      put_bcd(e, c.rx);
      if (c.tx) put_bcd(e + 4, c.tx);
      e[13] = c.step;
      uint8_t* ch = image + 0x010 + 16 * (c.channel - 1);
      std::memcpy(ch, e, 8);
      ch[13] = c.step;
      ch[12] = c.beat ? 0xFD : 0xFF;
      uint16_t enc = c.enc ? codes[c.enc - 1] : 0xFFFF, dec = c.dec ? codes[c.dec - 1] : 0xFFFF;
      ch[8] = uint8_t(dec);
      ch[9] = uint8_t(dec >> 8);
      ch[10] = uint8_t(enc);
      ch[11] = uint8_t(enc >> 8);
      image[0x280 + c.channel - 1] = uint8_t(k + 1);
      image[0x290 + c.channel - 1] = c.dec ? uint8_t(c.dec) : 0xFF;
      image[0x2B0 + c.channel - 1] = c.enc ? uint8_t(c.enc) : 0xFF;
      k++;
    }
  }
};

// The fixture's channels, written by hand.
const std::string GOLDEN =
    HEADER +
    "1,,462.562500,,0.000000,TSQL,88.5,67.0,023,NN,023,Tone->Tone,FM,6.25,,,beat shift off,,,,\n"
    "2,,462.550000,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,12.50,,,beat shift on,,,,\n"
    "3,,446.006250,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,,beat shift off,,,,\n"
    "4,,446.018750,,0.000000,DTCS,88.5,88.5,754,RR,023,Tone->Tone,FM,6.25,,,beat shift off,,,,\n"
    "5,,446.031250,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,6.25,,,beat shift off,,,,\n"
    "6,,440.000000,-,5.000000,Cross,91.5,123.0,023,NN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n"
    "7,,410.000000,split,470.000000,Cross,71.9,88.5,023,NN,125,Tone->DTCS,FM,10.00,,,beat shift off,,,,\n"
    "8,,450.000000,,0.000000,Cross,88.5,250.3,131,RN,023,DTCS->Tone,FM,5.00,,,beat shift off,,,,\n"
    "9,,451.000000,,0.000000,Cross,88.5,88.5,065,NR,411,DTCS->DTCS,FM,10.00,,,beat shift off,,,,\n"
    "10,,452.000000,,0.000000,Cross,88.5,88.5,732,NN,023,DTCS->,FM,5.00,,,beat shift off,,,,\n"
    "11,,453.000000,,0.000000,Cross,88.5,156.7,023,NN,023,->Tone,FM,5.00,,,beat shift off,,,,\n"
    "12,,454.000000,,0.000000,Cross,88.5,88.5,023,NR,606,->DTCS,FM,5.00,,,beat shift off,,,,\n"
    "13,,455.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n"
    "15,,470.987500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,,beat shift on,,,,\n";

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

// Export, then import over base: the image the CSV gives.
void import_ok(const std::string& csv, const uint8_t* base, uint8_t* out) {
  std::vector<CsvRefusal> refusals;
  ASSERT_EQ(import_channels(csv, base, out, refusals), 0) << refusals_text(refusals);
}

std::string exported(const uint8_t* image) {
  std::string csv;
  export_channels(image, csv);
  return csv;
}

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST_F(ChannelCsv, TheFixtureExportsAsTheCsvWrittenByHand) {
  ToneKinds f;
  std::string csv;
  EXPECT_EQ(export_channels(f.image, csv), 14);
  EXPECT_EQ(csv, GOLDEN);
}

TEST_F(ChannelCsv, RoundTripsGiveBackTheSameChannels) {
  ToneKinds f;
  uint8_t demo[IMAGE_SIZE];
  sim_demo_image(demo);
  const struct {
    const char* name;
    const uint8_t* image;
    const char* model;
  } cases[] = {{"every tone kind", f.image, "2296R"}, {"demo", demo, "4471R"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string csv = exported(c.image);
    // Over the file it came from: byte for byte the same file, every entry kept in place.
    uint8_t back[IMAGE_SIZE];
    import_ok(csv, c.image, back);
    EXPECT_EQ(std::memcmp(back, c.image, IMAGE_SIZE), 0);
    // Over a new file of the model, whose signalling table holds other codes: the same channels.
    uint8_t base[IMAGE_SIZE], other[IMAGE_SIZE];
    fresh_base(base, c.model);
    import_ok(csv, base, other);
    EXPECT_EQ(exported(other), csv);
    // ... and the rest is the base's.
    EXPECT_EQ(std::memcmp(other + 0x3C0, base + 0x3C0, IMAGE_SIZE - 0x3C0), 0);
  }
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
      "1,,146.550000,,0.000000,DTCS,88.5,88.5,754,RR,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n"
      "2,,147.000000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n"
      "7,,147.000000,,0.000000,Tone,79.7,88.5,023,NN,023,Tone->Tone,FM,5.00,,,beat shift on,,,,\n";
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

TEST_F(ChannelCsv, FrequenciesAreRoundedToTheModelsStepsAsTheFrequencyTableEditorDoes) {
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  const struct {
    const char* model;
    const char* frequency;
    const char* tstep;
    uint8_t step;  // the entry's step code
  } cases[] = {
      {"4471R", "146.520000", "", 0},    // on the 5 kHz grid only
      {"4471R", "146.500000", "", 0},    // on both grids: the VHF model takes 5 kHz
      {"2296R", "450.000000", "", 1},    // and the UHF model 6.25 kHz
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
  EXPECT_EQ(
      exported(out),
      HEADER +
          "1,,146.520000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,,beat shift on,,,,\n"
          "2,,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n"
          "3,,147.000000,,0.000000,DTCS,88.5,88.5,732,RN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n");
  // The fewest columns: a frequency to a location, LF line ends, no last line end.
  import_ok("Frequency,Location\n147.330000,9", base, out);
  EXPECT_EQ(
      exported(out),
      HEADER + "9,,147.330000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,beat shift off,,,,\n");
}

TEST_F(ChannelCsv, RefusalsNameTheLineAndLeaveTheOutputAlone) {
  uint8_t demo[IMAGE_SIZE];
  sim_demo_image(demo);
  const std::string head =
      "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,CrossMode\n";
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
      {"1,146.52,,,Tone,69.3\n", 2, "rToneFreq 69.3 is no ST tone the radio has"},
      {"1,146.52,,,TSQL,,88.51\n", 2, "cToneFreq 88.51 is no ST tone the radio has"},
      {"1,146.52,,,DTCS,,,017\n", 2, "DtcsCode 017 is no DST code the radio has"},
      {"1,146.52,,,Cross,,,,,->DTCS\n", 2, ""},  // RxDtcsCode missing: its default 023
      {"1,146.52,,,DTCS,,,089\n", 2, "DtcsCode 089 is no DST code"},
      {"0,146.52\n", 2, "Location 0 is outside 1..15"},
      {"1,146.52\n16,146.52\n", 3, "Location 16 is outside 1..15"},
      {"one,146.52\n", 2, "Location \"one\" is no channel number"},
      {"1,146.52\n2,147.0\n1,147.5\n", 4, "Location 1 is given twice (first on line 2)"},
      {"1,abc\n", 2, "Frequency \"abc\" is no frequency in MHz"},
      {"1,\n", 2, "no Frequency"},
      {"1,146.52,sideways\n", 2, "Duplex \"sideways\" is not one of"},
      {"1,146.52,+,lots\n", 2, "Offset \"lots\" is no frequency in MHz"},
      {"1,146.52,,,Squelch\n", 2, "Tone \"Squelch\" is not one of"},
      {"1,146.52,,,Cross,,,,,Tone->Foo\n", 2, "CrossMode \"Tone->Foo\" is not one of"},
      {"1,146.52,,,DTCS,,,023,NX\n", 2, "DtcsPolarity \"NX\" is not NN, NR, RN or RR"},
      {"1,\"146.52\n", 2, "a quoted field that is never closed"},
      {"1,146.52,,,,,,,,\"two\r\nlines\"\n2,999\n", 4, "Frequency 999.000000 MHz is outside the band"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    uint8_t out[IMAGE_SIZE];
    std::memset(out, 0x5A, IMAGE_SIZE);
    std::vector<CsvRefusal> refusals;
    int r = import_channels(head + c.rows, demo, out, refusals);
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
  EXPECT_EQ(import_channels(head + "1,100\n2,146.52\n3,x\n", demo, out, refusals), -1);
  EXPECT_EQ(
      refusals_text(refusals),
      "line 2: Frequency 100.000000 MHz is outside the band of the HT-880V (136.000000 to 174.000000 MHz)\n"
      "line 4: Frequency \"x\" is no frequency in MHz\n");
  EXPECT_EQ(import_channels("Name,Frequency\nA,146.52\n", demo, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 1: no Location column\n");
  EXPECT_EQ(import_channels("", demo, out, refusals), -1);
  EXPECT_EQ(refusals_text(refusals), "line 0: no header line\n");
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
    EXPECT_EQ(import_channels(c.csv, demo, out, refusals), *c.refused ? -1 : 0);
    EXPECT_EQ(refusals_text(refusals), c.refused);
  }
}

}  // namespace
