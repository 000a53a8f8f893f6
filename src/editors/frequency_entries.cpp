// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/frequency_entries.hpp"

#include "core/state.hpp"
#include "model/layout.hpp"

// Tells used entries from empty ones, where the first bytes of both frequencies are erased.
bool entry_is_used(int k) {
  const uint8_t* p = g.model.edit + entry_offset(k);
  return p[ENTRY_FREQ] != ERASED || p[ENTRY_FREQ_COPY] != ERASED;
}
