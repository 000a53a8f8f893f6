// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any text as the CSV of `vrc38t import` is either refused with its reasons, each
// naming a line of the text, or gives an image whose channels export (Location from 1) and import
// again to the same image; it never crashes, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/channel_csv.hpp"
#include "core/hooks.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"
#include "core/model_state.hpp"

// The clamps beep; no speaker here.
void beep(int) {}

static void require(bool ok) {
  if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses the base radio's model (a row of the table, or no model) and the
  // Location of channel 1 (1 or 0).
  const int choice = size ? data[0] % (RADIO_MODEL_COUNT + 1) : 0;
  const RadioModel& model = choice < RADIO_MODEL_COUNT ? radio_models[choice] : no_model;
  int first_location = size && data[0] / (RADIO_MODEL_COUNT + 1) % 2 ? 0 : 1;
  uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
  std::memset(base, ERASED, sizeof base);
  std::memcpy(base + MODEL_CODE, model.code, MODEL_CODE_LENGTH);
  std::string csv(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
  std::memcpy(out, base, sizeof out);
  std::vector<CsvRefusal> refusals;
  if (import_channels(csv, base, first_location, out, refusals) != 0) {
    require(!refusals.empty() && std::memcmp(out, base, sizeof out) == 0);
    int lines = 1;
    for (char c : csv) lines += c == '\n' || c == '\r';
    for (const CsvRefusal& r : refusals) require(r.line >= 0 && r.line <= lines && !r.why.empty());
    return 0;
  }
  std::string again;
  export_channels(out, again);
  uint8_t twice[IMAGE_SIZE];
  std::memcpy(twice, out, sizeof twice);
  refusals.clear();
  require(import_channels(again, out, 1, twice, refusals) == 0);
  require(std::memcmp(twice, out, sizeof twice) == 0);
  return 0;
}
