// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal output of the main screen: the bytes the renderer sends when the cursor moves one
// channel down (or back up) on a full channel table, against a full repaint of the screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "editors/channel_table.hpp"
#include "core/state.hpp"
#include "host/term/renderer.hpp"
#include "host/video.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "support/harness.hpp"

namespace {

// The main screen with all 15 channels used, on the headless host.
void open_main_screen() {
  harness::reset();
  const uint8_t colours[COLOUR_SLOTS] = {0x1F, 0x6F, 0x5F, 0x2F, 0x3F, 0x4E, 0x7F, 0x7F, 0x0E, 0x01};
  std::memcpy(g.setup.attr, colours, COLOUR_SLOTS);
  std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "VRC38T.DAT");
  harness::start([] {
    channel_table_start();
    for (int c = 0; c < CHANNEL_COUNT; c++) {
      uint8_t* record = g.model.edit + channel_offset(c);
      encode_bcd_frequency(uint32_t(45000000 + 1250 * c), record + CH_RX_FREQ);
      encode_bcd_frequency(uint32_t(45500000 + 1250 * c), record + CH_TX_FREQ);
    }
    run_channel_table();
  });
}

RenderCursor cursor() { return {harness::cursor_x(), harness::cursor_y(), !harness::cursor_visible(), true}; }

void BM_MainScreenCursorMove(benchmark::State& state) {
  open_main_screen();
  static Renderer r;
  renderer_reset(&r, RenderMode(state.range(0)));
  const double full = double(render_frame(&r, video_page(), cursor()));
  size_t bytes = 0;
  int keys = 0, frames_before = harness::frames();
  for (auto _ : state) {
    // Down to channel 15 and back up, one channel a key.
    harness::key(keys % 28 < 14 ? KEY_DOWN : KEY_UP);
    bytes += render_frame(&r, video_page(), cursor());
    keys++;
  }
  state.counters["bytes_per_key"] = benchmark::Counter(double(bytes) / keys);
  state.counters["full_repaint_bytes"] = benchmark::Counter(full);
  state.counters["presents_per_key"] = benchmark::Counter(double(harness::frames() - frames_before) / keys);
  harness::stop();
}
BENCHMARK(BM_MainScreenCursorMove)->Arg(RENDER_16)->Arg(RENDER_TRUECOLOR)->Arg(RENDER_MONO)->Iterations(280);

}  // namespace

BENCHMARK_MAIN();
