// SPDX-License-Identifier: GPL-3.0-or-later
// The screens of the radio operations: reading and writing the whole radio with the progress
// window and the Check connection question, and clearing the radio's EEPROM.
#include "link/transfer.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/backup.hpp"
#include "core/hooks.hpp"
#include "host/keyboard.hpp"
#include "core/state.hpp"
#include "link/protocol.hpp"
#include "link/serial_link.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int PROGRESS_LAYER = LAYER_PROGRESS;
constexpr int PROGRESS_X = 22, PROGRESS_Y = 9, PROGRESS_WIDTH = 36, PROGRESS_HEIGHT = 6;
constexpr int BAR_X = 24, BAR_CELLS = 32;

static void show_progress_window(int write) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(PROGRESS_LAYER);
  draw_box(PROGRESS_LAYER, PROGRESS_X, PROGRESS_Y, PROGRESS_WIDTH, PROGRESS_HEIGHT, attr);
  put_coloured_text(PROGRESS_LAYER, 33, 10, uint8_t(attr ^ 0x80),
                    write ? "Now Data Writing." : "Now Data Reading.");
  put_line(PROGRESS_LAYER, PROGRESS_X, 11, PROGRESS_WIDTH, BOX_TEE);
  put_text(PROGRESS_LAYER, PROGRESS_X, 12, "\xBA Block                          % \xBA");
  put_line(PROGRESS_LAYER, BAR_X, 13, BAR_CELLS, "\xB0\xB0\xB0");
  draw_shadow(PROGRESS_LAYER, PROGRESS_X, PROGRESS_Y, PROGRESS_WIDTH, PROGRESS_HEIGHT);
  put_status_row(PROGRESS_LAYER, "", "");
  show_layer(PROGRESS_LAYER);
}

void progress_update(uint16_t total, uint16_t done) {
  uint32_t percent = uint32_t(done) * 100 / total;
  uint32_t cells = uint32_t(done) * BAR_CELLS / total;
  char number[12];
  std::snprintf(number, sizeof number, "%3d", done / 8);
  put_screen_text(29, 12, number);
  std::snprintf(number, sizeof number, "%3d", int(percent));
  put_screen_text(51, 12, number);
  repeat_screen_char(BAR_X, 13, 0xDB, int(cells));
}

// The screens' part while an exchange runs: keys typed meanwhile are dropped, and the progress
// window follows the blocks.
static void watch_the_screen() { link_watch = LinkWatch{flush_keys, progress_update, nullptr}; }

// Turns the "no model code" result into a final answer: a read is refused with a message, a write
// goes on if the user agrees. The other results pass through for radio_transfer to handle.
int radio_connect(int kind) {
  watch_the_screen();
  int r = radio_connect_check(kind, g.model.edit);
  if (r != CONNECT_MODEL_NONE) return r;
  if (kind == CONNECT_READ) {
    error_box("Model type is none.", 1);
    wait_any_key();
    return CONNECT_REFUSED;
  }
  beep(2);
  int ok = ok_cancel(LAYER_MODEL_NONE_QUESTION, g.setup.attr[COLOUR_MESSAGE], "Warning !!",
                     "Model type is none. Overwrite ?", 0);
  // CONNECT_REFUSED matches neither retry question in radio_transfer, so a refusal closes the link
  // and ends the operation without asking again.
  return ok ? CONNECT_OK : CONNECT_REFUSED;
}

int radio_read_image() {
  watch_the_screen();
  if (read_radio_image(g.model.image)) return 1;
  // Unpacking waits until the whole image has arrived, so a read that breaks off leaves the edit
  // data as it was.
  unpack_image();
  notice_box("Done reading the radio data.", "Press any key.");
  return 0;
}

int radio_write_image() {
  watch_the_screen();
  // The image is rebuilt from the edit data first, because the blocks sent come from the image
  // alone.
  pack_image();
  if (write_radio_image(g.model.image)) return 1;
  notice_box("Done writing the PC data.", "Press any key");
  return 0;
}

void show_link_reason() { link_open_reason(g.screen.status_note, sizeof g.screen.status_note); }

// Why the line failed (its port would not open, or its cable was pulled), and after it that a
// write which failed after its first block went out left the radio half written; the reason takes
// its short form when both would not fit the row.
static void show_failure_note() {
  static const char alone[] = "The radio now holds a partial write and must be written again.";
  static const char after[] = ". The radio now holds a partial write.";
  char* note = g.screen.status_note;
  if (!g.link.partial_write) {
    show_link_reason();
  } else if (!g.link.reason[0]) {
    std::snprintf(note, sizeof g.screen.status_note, "%s", alone);
  } else {
    char reason[sizeof g.screen.status_note - (sizeof after - 1)];
    link_open_reason(reason, sizeof reason);
    std::snprintf(note, sizeof g.screen.status_note, "%s%s", reason, after);
  }
}

void radio_transfer(int write) {
  const char* question = write ? "Write data to the radio." : "Read data from the radio.";
  if (!ok_cancel(LAYER_RADIO_QUESTION, g.setup.attr[COLOUR_WINDOW], question, "", 1)) return;
  // Cleared once for the operation and not for each try: if the first try breaks off during
  // writing and the retry cannot open the port, the note still tells of the partial write.
  g.link.partial_write = 0;
  for (;;) {
    show_progress_window(write);
    // A total of 10 is only a non-zero divisor here; with nothing done, block, percentage and bar
    // all start at zero.
    progress_update(10, 0);
    int r = radio_connect(write ? CONNECT_WRITE : CONNECT_READ);
    if (r == CONNECT_OK) {
      if ((write ? radio_write_image() : radio_read_image()) == 0) {
        // The link is closed before the backup is made, so the port is not held during the file
        // work.
        link_close();
        if (!write) {
          g.model.new_data = 1;
          backup_after_read();
        }
        g.screen.command = CMD_ESC;
        return;
      }
      // A transfer that breaks off is treated like a failed connection and gets the same question.
      r = CONNECT_LINK_FAILED;
    }
    // Stays 0 for a refusal by the user, which leaves the loop without a question.
    int retry = 0;
    if (r == CONNECT_LINK_FAILED) {
      pack_image();  // an image left half-read is rebuilt from the edit data
      beep(2);
      show_failure_note();
      retry = retry_cancel(LAYER_RADIO_RETRY, 100, "Error !!", "Check connection. Retry or Cancel ?", 1);
    } else if (r == CONNECT_WRONG_TYPE || r == CONNECT_BAD_KIND) {
      beep(2);
      retry = retry_cancel(LAYER_RADIO_RETRY, g.setup.attr[COLOUR_MESSAGE], "Error !!",
                           "Check radio type. Retry or Cancel ?", 0);
    }
    // The next pass opens the port again from the beginning, so this try's link has to be closed
    // first, whether it leads to a retry or not.
    link_close();
    if (!retry) return;
  }
}

void read_from_radio() { radio_transfer(0); }

void write_to_radio() { radio_transfer(1); }

// The erase waits for the radio as long as it takes, unless Alt is held.
static bool alt_held() {
  // Alt ends the wait at once. Otherwise the wait for input below sets the pace of the loop in
  // radio_erase, which does not pause by itself when an abort callback is given.
  if (shift_flags() & SHIFT_ALT) return true;
  wait_input(55);
  return false;
}

// After the first question is accepted, each try opens the link, gets the radio to respond, erases
// and closes again. A failure or an abort with Alt leads to the retry question.
void radio_clear_eeprom() {
  if (!ok_cancel(LAYER_RADIO_QUESTION, g.setup.attr[COLOUR_MESSAGE], "Warning !!",
                 "EEPROM data will be cleared.", 0))
    return;
  info_box("Please wait for initialzing", "the EEPROM data.");
  save_layer(LAYER_RADIO_QUESTION);
  put_status_row(LAYER_RADIO_QUESTION, "Alt:Abort", "");
  show_layer(LAYER_RADIO_QUESTION);
  for (;;) {
    save_layer(LAYER_RADIO_RETRY);
    // Set anew on each try, and only with the abort callback: there are no blocks to show.
    link_watch = LinkWatch{nullptr, nullptr, alt_held};
    bool failed = link_start() != 0;
    if (!failed) {
      uint8_t answer[TYPE_ANSWER_LENGTH];
      // A radio that identifies goes straight to the erase. One that does not is sent the maker
      // word instead, and the try fails there only if that is not acknowledged either.
      failed = (radio_identify(answer) && radio_send_maker_word()) || radio_erase();
    }
    if (!failed) notice_box("Done initializing the EEPROM data.", "Press any key.");
    // Also reached when link_start failed, where the close does nothing.
    link_close();
    show_layer(LAYER_RADIO_RETRY);
    if (!failed) break;
    beep(2);
    show_link_reason();
    if (!retry_cancel(LAYER_RADIO_RETRY, g.setup.attr[COLOUR_MESSAGE], "Error !!",
                      "Check connection. Retry or Cancel ?", 1))
      break;
  }
  // Success and a cancelled retry both arrive here, so the command becomes CMD_ESC in either case;
  // declining the first question returns earlier and leaves it alone.
  g.screen.command = CMD_ESC;
}
