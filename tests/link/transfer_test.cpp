// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, writing and clearing the radio as the user meets it: dialogs, progress window, retry.
#include <cstring>
#include <string>
#include <vector>

#include "core/state.hpp"
#include "host/serial.hpp"
#include "host/video.hpp"
#include "link/transfer.hpp"
#include "model/image.hpp"
#include "screen/keys.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"
#include "support/radio.hpp"

using namespace harness;

namespace {

struct Transfer : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    radio::reset(SIM_VHF);
    sim_demo_image(radio::sim().eeprom);
    colour_defaults();
    apply_colour_table();
    set_defaults(false);  // a UHF model, no destination, every channel empty
    std::memcpy(before, g.model.edit, sizeof before);
  }
  uint8_t before[1024];

  static bool shows(const char* text) { return screen().find(text) != std::string::npos; }
  static bool edit_is(const uint8_t* bytes) { return std::memcmp(g.model.edit, bytes, 1024) == 0; }
  // The cells of a dialog button, highlighted when its attribute is the feature highlight color.
  static bool highlighted(int x, int y) { return attr(x, y) == g.setup.attr[COLOUR_HIGHLIGHT]; }
  // The edit data name the demo radio, so that a write is accepted.
  static void edit_as_radio() { std::memcpy(g.model.edit + 0x3D0, radio::sim().eeprom + 0x3D0, 8); }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }
};

TEST_F(Transfer, ReadCopiesTheRadioIntoTheEditData) {
  start([] { read_from_radio(); });
  EXPECT_TRUE(shows("Read data from the radio."));
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Done reading the radio data."));
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(edit_is(radio::sim().eeprom));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.model.new_data, 1);
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_FALSE(radio::line_open());
  EXPECT_EQ(count(radio::transcript(), "> 52"), 128);
}

TEST_F(Transfer, CancelReadsNothing) {
  start([] { read_from_radio(); });
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(radio::opens(), 0);
  EXPECT_TRUE(edit_is(before));
}

TEST_F(Transfer, ProgressWindowRunsOneBlockBehindDuringARead) {
  static std::vector<std::string> seen;  // block and percentage as each block read starts
  seen.clear();
  radio::on_send([](uint8_t first) {
    if (first == 'R') seen.push_back(text(29, 12, 3) + "/" + text(51, 12, 3));
  });
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  ASSERT_EQ(seen.size(), 128u);
  EXPECT_EQ(seen[0], "  0/  0");
  EXPECT_EQ(seen[1], "  0/  0");  // block 0 done: the display shows its address
  EXPECT_EQ(seen[2], "  1/  0");
  EXPECT_EQ(seen[64], " 63/ 49");
  EXPECT_EQ(seen[127], "126/ 98");
  EXPECT_TRUE(shows("Done reading the radio data."));
}

TEST_F(Transfer, ProgressWindowCarriesTheBlinkingTitleOfTheTransferAndAnEmptyBar) {
  static std::vector<std::string> window;  // rows 9..14, columns 22..57, at the first block
  static uint8_t title_attr, frame_attr;
  static std::string status;
  for (int write : {0, 1}) {
    SCOPED_TRACE(write ? "write" : "read");
    radio::reset(SIM_VHF);
    sim_demo_image(radio::sim().eeprom);
    edit_as_radio();
    window.clear();
    radio::on_send([](uint8_t first) {
      if ((first != 'R' && first != 'W') || !window.empty()) return;
      for (int y = 9; y <= 14; y++) window.push_back(text(22, y, 36));
      title_attr = attr(33, 10);
      frame_attr = attr(22, 10);
      status = row(24);
    });
    start([write] { radio_transfer(write); });
    key(KEY_ENTER);
    ASSERT_EQ(window.size(), 6u);
    const std::string h(34, '\xCD');
    EXPECT_EQ(window[0], "\xC9" + h + "\xBB");
    EXPECT_EQ(window[1], std::string("\xBA          ") + (write ? "Now Data Writing." : "Now Data Reading.") +
                             "       \xBA");
    EXPECT_EQ(window[2], "\xC7" + std::string(34, '\xC4') + "\xB6");
    EXPECT_EQ(window[3], "\xBA Block  0" + std::string(21, ' ') + "0 % \xBA");  // block 0, 0 %
    EXPECT_EQ(window[4], "\xBA " + std::string(32, '\xB0') + " \xBA");
    EXPECT_EQ(window[5], "\xC8" + h + "\xBC");
    EXPECT_EQ(frame_attr, g.setup.attr[COLOUR_WINDOW]);
    EXPECT_EQ(title_attr, g.setup.attr[COLOUR_WINDOW] ^ 0x80);  // it blinks
    EXPECT_EQ(status, std::string(80, ' '));                    // no key help while the radio is busy
    EXPECT_TRUE(shows(write ? "Done writing the PC data." : "Done reading the radio data."));
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
  }
}

TEST_F(Transfer, ProgressShowsBlockPercentageAndBar) {
  const struct {
    uint16_t total, done;
    const char* block;
    const char* percent;
    int cells;
  } cases[] = {
      {10, 0, "  0", "  0", 0},       {1024, 1016, "127", " 99", 31},  // the last block of a read under way
      {1024, 1024, "128", "100", 32}, {984, 976, "122", " 99", 31},
      {984, 984, "123", "100", 32},  // a write ends at block 123
  };
  for (const auto& c : cases) {
    for (int x = 24; x < 56; x++) video_page()[(13 * 80 + x) * 2] = 0xB0;
    progress_update(c.total, c.done);
    EXPECT_EQ(text(29, 12, 3), c.block);
    EXPECT_EQ(text(51, 12, 3), c.percent);
    int full = 0;
    for (int x = 24; x < 56; x++) full += uint8_t(ch(x, 13)) == 0xDB;
    EXPECT_EQ(full, c.cells) << c.total << " " << c.done;
  }
}

// A key typed while the radio is busy is dropped: the box that follows still waits for one. The
// keys go in as the radio hears a block in the middle, or "PROGRAM" (with no block after it).
TEST_F(Transfer, KeysTypedWhileTheRadioWorksAreDropped) {
  const struct {
    const char* name;
    int write;
    SimModel model;
    uint8_t during;  // the first byte of the send while which the keys are typed
    const char* then;
  } cases[] = {
      {"a read", 0, SIM_VHF, 'R', "Done reading the radio data."},
      {"a write", 1, SIM_VHF, 'W', "Done writing the PC data."},
      {"PROGRAM to a blank radio", 0, SIM_BLANK, 'P', "Check radio type. Retry or Cancel ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    radio::reset(c.model);
    if (c.model == SIM_VHF) {
      radio::enter_programming();
      sim_demo_image(radio::sim().eeprom);
      edit_as_radio();
    }
    static int sends;
    static uint8_t during;
    sends = 0;
    during = c.during;
    radio::on_send([](uint8_t first) {
      if (first == during && ++sends == (during == 'P' ? 1 : 60)) {
        queue_key(KEY_ENTER);
        queue_key(key_for_char('c'));
      }
    });
    int write = c.write;
    start([write] { radio_transfer(write); });
    key(KEY_ENTER);
    EXPECT_GE(sends, 1);
    EXPECT_TRUE(shows(c.then)) << screen();
    EXPECT_FALSE(finished());
    key(key_for_char('c'));
    ASSERT_TRUE(finished());
    radio::on_send(nullptr);
  }
}

TEST_F(Transfer, BlankRadioCanBeWrittenButNotRead) {
  radio::reset(SIM_BLANK);
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Check radio type. Retry or Cancel ?"));
  EXPECT_TRUE(highlighted(45, 12));  // Cancel preselected
  EXPECT_EQ(beeps(), 2);
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_TRUE(edit_is(before));
  EXPECT_FALSE(radio::line_open());

  start([] { write_to_radio(); });
  EXPECT_TRUE(shows("Write data to the radio."));
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Done writing the PC data."));
  EXPECT_EQ(std::memcmp(radio::sim().eeprom, g.model.edit, 0x3D8), 0);
}

TEST_F(Transfer, RadioWithoutModelTypeIsRefusedForReadAndAskedForWrite) {
  radio::reset(SIM_NONE);
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Model type is none."));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());  // no Retry box after the refusal
  EXPECT_EQ(count(radio::transcript(), "> 52"), 0);
  EXPECT_TRUE(edit_is(before));

  // Write: Cancel is preselected and refuses; Ok overwrites.
  for (uint16_t answer : {KEY_ENTER, key_for_char('o')}) {
    radio::clear_transcript();
    start([] { write_to_radio(); });
    key(KEY_ENTER);
    EXPECT_TRUE(shows("Warning !!"));
    EXPECT_TRUE(shows("Model type is none. Overwrite ?"));
    EXPECT_TRUE(highlighted(43, 13));  // Cancel
    key(answer);
    bool ok = answer != KEY_ENTER;
    EXPECT_EQ(shows("Done writing the PC data."), ok);
    EXPECT_EQ(count(radio::transcript(), "> 57"), ok ? 123 : 0);
    if (ok) key(KEY_ENTER);
    ASSERT_TRUE(finished());
  }
}

TEST_F(Transfer, WriteGoesOnlyToTheRadioTheEditDataName) {
  const struct {
    const char* name;
    bool named;
    uint8_t fixed;
    bool written;
  } cases[] = {
      {"the low nibble of the fixed byte differs", true, 0xF5, true},
      {"another model: the edit data are the default UHF one", false, 0xF0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    radio::reset(SIM_VHF);
    sim_demo_image(radio::sim().eeprom);
    radio::sim().eeprom[0x3D2] = c.fixed;
    set_defaults(false);
    if (c.named) edit_as_radio();
    start([] { write_to_radio(); });
    key(KEY_ENTER);
    EXPECT_EQ(shows("Done writing the PC data."), c.written);
    EXPECT_EQ(shows("Check radio type. Retry or Cancel ?"), !c.written);
    if (!c.written) {
      EXPECT_TRUE(highlighted(45, 12));  // Cancel preselected
    }
    EXPECT_EQ(count(radio::transcript(), "> 57"), c.written ? 123 : 0);
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(radio::line_open());
  }
}

TEST_F(Transfer, WriteStopsAtTheModelCode) {
  edit_as_radio();
  for (int i = 0; i < 0x3D0; i++) g.model.edit[i] = uint8_t(i * 7);
  for (int i = 0x3D8; i < 1024; i++) g.model.edit[i] = 0x11;  // tuning values of another radio
  uint8_t radio_before[1024];
  std::memcpy(radio_before, radio::sim().eeprom, sizeof radio_before);
  start([] { write_to_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Done writing the PC data."));
  EXPECT_TRUE(shows("Press any key"));
  const uint8_t* e = radio::sim().eeprom;
  EXPECT_EQ(std::memcmp(e, g.model.edit, 0x3D8), 0);
  EXPECT_EQ(std::memcmp(e + 0x3D8, radio_before + 0x3D8, 0x28), 0);
  std::string t = radio::transcript();
  EXPECT_EQ(count(t, "> 57"), 123);
  EXPECT_NE(t.find("> 57 | > 03 D0 | > 08"), std::string::npos);
  EXPECT_EQ(t.find("> 03 D8"), std::string::npos);
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(g.model.new_data, 0);  // a write does not replace the edit data
}

TEST_F(Transfer, FailedReadLeavesTheEditDataAndRetryStartsOverWithAFreshLink) {
  radio::sim().silent_after = 9 + 2 + 14 * 50;  // PROGRAM, identify, then 50 blocks
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Error !!"));
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 21), "<-,->,Space,F2:Move  ");  // the port opened: the key help stays
  EXPECT_TRUE(highlighted(31, 12));                     // Retry preselected
  EXPECT_TRUE(edit_is(before));
  EXPECT_EQ(std::memcmp(g.model.image, before, 1024), 0);  // the half-read image is rebuilt
  EXPECT_EQ(radio::opens(), 1);

  radio::sim().silent_after = -1;
  radio::clear_transcript();
  key(KEY_ENTER);  // Retry
  EXPECT_TRUE(shows("Done reading the radio data."));
  EXPECT_EQ(radio::opens(), 2);
  // The radio stayed in programming mode: the new link starts with the identify request.
  EXPECT_EQ(radio::transcript().rfind("> 02 | <", 0), 0u);
  EXPECT_TRUE(edit_is(radio::sim().eeprom));
}

TEST_F(Transfer, FailedWriteStopsAtTheBlockTheRadioDidNotAcknowledge) {
  // The radio answers identify (8 bytes and the acknowledge), then one acknowledge a block:
  // answer byte 9 + n is block n's.
  const struct {
    const char* name;
    bool silent;
  } cases[] = {{"silence", true}, {"a wrong byte", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    radio::reset(SIM_VHF);
    radio::enter_programming();
    sim_demo_image(radio::sim().eeprom);
    uint8_t radio_before[1024];
    std::memcpy(radio_before, radio::sim().eeprom, sizeof radio_before);
    set_defaults(false);
    edit_as_radio();
    for (int i = 0; i < 0x3D0; i++) g.model.edit[i] = uint8_t(i * 3);
    uint8_t edit[1024];
    std::memcpy(edit, g.model.edit, sizeof edit);
    if (c.silent) {
      radio::sim().silent_after = 9 + 40;
    } else {
      radio::sim().wrong_at = 9 + 40;
      radio::sim().wrong_value = 0x15;
    }
    start([] { write_to_radio(); });
    key(KEY_ENTER);
    EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
    EXPECT_FALSE(shows("Done writing"));
    std::string t = radio::transcript();
    EXPECT_EQ(count(t, "> 57"), 41);  // nothing after the block that failed
    EXPECT_TRUE(edit_is(edit));
    // The radio keeps the 41 blocks it took, and the rest of its own.
    const uint8_t* e = radio::sim().eeprom;
    EXPECT_EQ(std::memcmp(e, edit, 41 * 8), 0);
    EXPECT_EQ(std::memcmp(e + 41 * 8, radio_before + 41 * 8, 1024 - 41 * 8), 0);
    key(key_for_char('c'));
    ASSERT_TRUE(finished());
    EXPECT_NE(g.screen.command, CMD_ESC);
    EXPECT_FALSE(radio::line_open());
  }
}

// A write that stops after its first block went out leaves the radio half written: the status row
// of the question says so (its texts stay), also when the retry cannot even open the port, after
// why it would not, until a write goes through. A write that fails before a block went out, and a
// read, say nothing of it.
TEST_F(Transfer, AWriteThatStopsAfterItsFirstBlockSaysTheRadioHoldsAPartialWrite) {
  const std::string note = "The radio now holds a partial write and must be written again.";
  radio::enter_programming();
  edit_as_radio();
  radio::sim().silent_after = 9 + 40;  // identify, then the acknowledges of blocks 0 to 39
  start([] { write_to_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Error !!"));
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, int(note.size())), note) << row(24);
  radio::fail_open("/dev/ttyUSB0: No such file or directory");
  key(KEY_ENTER);  // Retry: the port does not open, the radio still holds what it took
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 78), "/dev/ttyUSB0: No such file or directory. The radio now holds a partial write. ")
      << row(24);
  radio::fail_open("");
  radio::sim().silent_after = -1;
  key(KEY_ENTER);  // Retry: the whole write
  EXPECT_TRUE(shows("Done writing the PC data."));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.link.partial_write, 0);

  // Silent before the first block (the identify answered, its acknowledge not); then a read that
  // stops half way: the dialog's key help.
  radio::reset(SIM_VHF);
  radio::enter_programming();
  sim_demo_image(radio::sim().eeprom);
  radio::sim().silent_after = 8;
  start([] { write_to_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 21), "<-,->,Space,F2:Move  ") << row(24);
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
  radio::reset(SIM_VHF);
  radio::enter_programming();
  sim_demo_image(radio::sim().eeprom);
  radio::sim().silent_after = 9 + 14 * 40;
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 21), "<-,->,Space,F2:Move  ") << row(24);
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
}

TEST_F(Transfer, UnpluggedCableGivesCheckConnectionUntilCancelled) {
  radio::fail_open("/dev/ttyUSB0: No such file or directory");
  start([] { read_from_radio(); });
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(beeps(), 2);
  // The status row tells why the port did not open, in place of the dialog's key help.
  EXPECT_EQ(text(2, 24, 40), "/dev/ttyUSB0: No such file or directory ");
  key(KEY_ENTER);  // Retry: fails again
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 39), "/dev/ttyUSB0: No such file or directory");
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
  EXPECT_TRUE(edit_is(before));
}

// A cable pulled in the middle of a read or a write: the status row says so with the device's
// name, and after a write that the radio holds a partial write; the retry finds the port gone, and
// with the cable back the operation goes through.
TEST_F(Transfer, APulledCableIsSaidOnTheStatusRowAndARetryGoesThroughOnceItIsBack) {
  map_port(0, "/dev/ttyUSB0");
  const struct {
    const char* name;
    bool write;
    int64_t bytes;  // answer bytes before the pull: identify, then the answers to 40 blocks
    const char* pulled;
    const char* gone;
    const char* done;
  } cases[] = {
      {"read", false, 9 + 13 * 40, "/dev/ttyUSB0: the cable was unplugged",
       "/dev/ttyUSB0: No such file or directory", "Done reading the radio data."},
      {"write", true, 9 + 40, "/dev/ttyUSB0: the cable was unplugged. The radio now holds a partial write.",
       "/dev/ttyUSB0: No such file or directory. The radio now holds a partial write.",
       "Done writing the PC data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    radio::reset(SIM_VHF);
    radio::enter_programming();
    sim_demo_image(radio::sim().eeprom);
    set_defaults(false);
    if (c.write) edit_as_radio();
    radio::sim().hang_up_after = c.bytes;
    if (c.write)
      start([] { write_to_radio(); });
    else
      start([] { read_from_radio(); });
    key(KEY_ENTER);
    ASSERT_TRUE(shows("Check connection. Retry or Cancel ?"));
    EXPECT_EQ(text(2, 24, 78), std::string(c.pulled) + std::string(78 - std::strlen(c.pulled), ' '))
        << row(24);
    EXPECT_EQ(count(radio::transcript(), c.write ? "> 57" : "> 52"), 40);  // nothing after the pull
    key(KEY_ENTER);  // Retry: the device went with the cable
    ASSERT_TRUE(shows("Check connection. Retry or Cancel ?"));
    EXPECT_EQ(text(2, 24, int(std::strlen(c.gone)) + 1), std::string(c.gone) + " ") << row(24);
    radio::sim().hang_up_after = -1;  // plugged in again
    key(KEY_ENTER);
    EXPECT_TRUE(shows(c.done));
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    if (c.write)
      EXPECT_EQ(std::memcmp(radio::sim().eeprom, g.model.image, 0x3D8), 0);
    else
      EXPECT_TRUE(edit_is(radio::sim().eeprom));
  }
  map_port(0, "");
}

TEST_F(Transfer, ClearEepromErasesTheRadioAndNotTheProgramsData) {
  radio::enter_programming();
  radio::sim().erase_us = 3000000;
  start([] { radio_clear_eeprom(); });
  EXPECT_TRUE(shows("EEPROM data will be cleared."));
  EXPECT_TRUE(highlighted(43, 13));  // Cancel preselected
  key(key_for_char('o'));
  EXPECT_TRUE(shows("Please wait for initialzing"));
  EXPECT_TRUE(shows("Alt:Abort"));
  advance_ms(3100);
  EXPECT_TRUE(shows("Done initializing the EEPROM data."));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  for (int i = 0; i < 1024; i++) ASSERT_EQ(radio::sim().eeprom[i], 0xFF) << i;
  EXPECT_TRUE(edit_is(before));
  // In programming mode the radio answered the identify request: no maker word.
  EXPECT_EQ(radio::transcript(),
            std::string("> 02 | < 52 31 37 34 34 F0 45 32 | > 06 | < 06 | ") + "> 45 32 50 | < 06");
}

TEST_F(Transfer, ClearEepromSendsTheMakerWordToARadioOutsideProgrammingMode) {
  start([] { radio_clear_eeprom(); });
  key(key_for_char('o'));
  advance_ms(1100);
  EXPECT_TRUE(shows("Done initializing the EEPROM data."));
  std::string word = sim_maker_word();  // never printed, not even by a failing check
  EXPECT_TRUE(radio::transcript() ==
              "> 02 | > " + radio::hex({word.begin(), word.end()}) + " | < 06 | > 45 32 50 | < 06");
}

TEST_F(Transfer, AltHeldAbortsTheErase) {
  radio::enter_programming();
  radio::sim().erase_us = 60000000;
  start([] { radio_clear_eeprom(); });
  key(key_for_char('o'));
  advance_ms(2000);
  EXPECT_TRUE(shows("Please wait for initialzing"));
  press(SHIFT_ALT);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_FALSE(radio::line_open());
  release(SHIFT_ALT);  // the release is a tap of Alt: Cancel
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
}

}  // namespace
