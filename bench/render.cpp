// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer on synthetic pages: bytes written per frame (counter bytes_per_frame) and time
// per frame for one changed cell, a highlighted row moving down a list, and a full repaint.
#include <benchmark/benchmark.h>

#include <cstring>

#include "host/term/renderer.hpp"

namespace {

Renderer r;
uint8_t page[PAGE_BYTES];

// A busy page: a framed window of text in several colours.
void fill_page() {
  for (int y = 0; y < SCREEN_ROWS; y++)
    for (int x = 0; x < SCREEN_COLS; x++) {
      uint8_t* cell = page + (y * SCREEN_COLS + x) * 2;
      bool frame = x == 0 || x == SCREEN_COLS - 1 || y == 1 || y == SCREEN_ROWS - 2;
      cell[0] = frame ? 0xCD : uint8_t('A' + (x * 7 + y) % 26);
      cell[1] = y == 0 || y == SCREEN_ROWS - 1 ? 0x70 : frame ? 0x1E : 0x1F;
    }
}

void set_row_attr(int y, uint8_t attr) {
  for (int x = 1; x < SCREEN_COLS - 1; x++) page[(y * SCREEN_COLS + x) * 2 + 1] = attr;
}

const RenderCursor hidden{0, 0, true, false};

void report(benchmark::State& state, size_t bytes, int64_t frames) {
  state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes) / double(frames));
}

void BM_OneChangedCell(benchmark::State& state) {
  fill_page();
  renderer_reset(&r, RenderMode(state.range(0)));
  render_frame(&r, page, hidden);
  size_t bytes = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // One character flips, at one of two places far apart: the frame carries a cursor move.
    int cell = frames % 2 ? 12 * SCREEN_COLS + 40 : 3 * SCREEN_COLS + 10;
    page[cell * 2] ^= 1;
    bytes += render_frame(&r, page, hidden);
    frames++;
  }
  report(state, bytes, frames);
}

void BM_HighlightedRowMoves(benchmark::State& state) {
  fill_page();
  renderer_reset(&r, RenderMode(state.range(0)));
  int row = 2;
  set_row_attr(row, 0x70);
  render_frame(&r, page, hidden);
  size_t bytes = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    set_row_attr(row, 0x1F);
    row = row == SCREEN_ROWS - 3 ? 2 : row + 1;
    set_row_attr(row, 0x70);
    bytes += render_frame(&r, page, hidden);
    frames++;
  }
  report(state, bytes, frames);
}

void BM_FullRepaint(benchmark::State& state) {
  fill_page();
  size_t bytes = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    renderer_reset(&r, RenderMode(state.range(0)));
    bytes += render_frame(&r, page, hidden);
    frames++;
  }
  report(state, bytes, frames);
}

#define MODES ->Arg(RENDER_16)->Arg(RENDER_TRUECOLOR)->Arg(RENDER_MONO)
BENCHMARK(BM_OneChangedCell) MODES;
BENCHMARK(BM_HighlightedRowMoves) MODES;
BENCHMARK(BM_FullRepaint) MODES;

}  // namespace

BENCHMARK_MAIN();
