// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio's request parser and answer queue.
#include "radio_sim.hpp"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#ifndef VRC38T_MAKER_WORD
#error "VRC38T_MAKER_WORD must be set by the build"
#endif

static const char MAKER_WORD[] = VRC38T_MAKER_WORD;
static const char PROGRAM_WORD[] = "PROGRAM";
static const char ERASE_WORD[] = "E2P";
// listen() compares a word with the tail of recent, so a longer one could never be recognised
// there. The -1 leaves out the terminating zero.
static_assert(sizeof MAKER_WORD - 1 <= sizeof Sim{}.recent, "the maker word is a short word");

const char* sim_maker_word() { return MAKER_WORD; }

// The tuning items in the order of their letters: where each value lives, the key that selects
// it while the adjustment is on, and its name in a note.
static const char TUNING_LETTERS[] = "fPBMmQD";
// This table, TUNING_LETTERS, ITEM_KEYS and ITEM_NAMES share one index, which is also
// SimTest::item, so they must be changed together. Index 2, for example, is letter 'B', address
// 0x3F0, key 0x16, "battery".
static const uint16_t TUNING_ADDRESSES[] = {0x3F7, 0x3F3, 0x3F0, 0x3F1, 0x3F2, 0x3F8, 0x3F9};
static const uint8_t ITEM_KEYS[] = {0x17, 0x11, 0x16, 0x12, 0x12, 0x14, 0x15};
static const char* const ITEM_NAMES[] = {"frequency tune", "RF power",     "battery",      "squelch tight",
                                         "squelch open",   "ST deviation", "DST deviation"};
constexpr int SQUELCH_TIGHT = 3, SQUELCH_OPEN = 4;
constexpr uint8_t PTT_KEY = 0x11, FIRST_KEY = 0x11, LAST_KEY = 0x17, PAIR_KEY = 0x13, PAIR_SECOND = 0x17;

// strchr() also finds the terminating zero, so a letter of 0 would give index 7, one past the
// addresses; it is turned away first.
int sim_tuning_address(uint8_t letter) {
  const char* at = letter ? std::strchr(TUNING_LETTERS, letter) : nullptr;
  return at ? TUNING_ADDRESSES[at - TUNING_LETTERS] : -1;
}

// Formats one line and hands it to the owner's callback. Text beyond 95 characters is cut off, and
// the buffer lives just for the call, so a callback that keeps the line must copy it.
static void note(Sim& s, const char* format, ...) {
  if (!s.note) return;
  char line[96];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  s.note(s.note_context, line);
}

void sim_set_model(Sim& s, SimModel model) {
  if (model == SIM_BLANK) {
    std::memset(s.eeprom, 0xFF, sizeof s.eeprom);
    return;
  }
  // SIM_NONE equals RADIO_MODEL_COUNT, so it fails the comparison and takes the code of no_model
  // instead of reading past the table.
  const char* code = model < RADIO_MODEL_COUNT ? radio_models[model].code : no_model.code;
  std::memcpy(s.eeprom + 0x3D3, code, 5);
  s.eeprom[0x3D2] = 0xF0;
}

void sim_set_destination(Sim& s, const char* code) {
  // The identify answer runs from 0x3D7 down, so storing the pair reversed sends it in reading
  // order: "E2" puts 'E' at 0x3D1 and '2' at 0x3D0, and 'E' goes out first.
  s.eeprom[0x3D1] = uint8_t(code[0]);
  s.eeprom[0x3D0] = uint8_t(code[0] ? code[1] : 0);
}

void sim_init(Sim& s, SimModel model) {
  std::memset(&s, 0, sizeof s);
  std::memset(s.eeprom, 0xFF, sizeof s.eeprom);
  sim_set_model(s, model);
  if (model != SIM_BLANK) s.eeprom[0x3D0] = s.eeprom[0x3D1] = 0;
  s.erase_us = 1000000;
  // The faults need -1 because 0 is a real position: silent_after 0 would mute the radio from its
  // first byte. The memset also clears the note callback, so an owner sets it after this call.
  s.silent_after = -1;
  s.wrong_at = -1;
  s.hang_up_after = -1;
  s.test.item = SIM_NO_ITEM;
}

uint64_t sim_wire_arrival(uint64_t* line_free, uint64_t t) {
  // The byte starts when it is handed over or when the transmitter gets free, whichever is later.
  // With the line free at 0, two bytes handed over at 1000 arrive at 2146 and 3292.
  uint64_t start = t > *line_free ? t : *line_free;
  *line_free = start + SIM_BYTE_US;
  return *line_free;
}

// Queues answer bytes; the first leaves `delay` after the request ended at t.
static void answer(Sim& s, const uint8_t* bytes, int n, uint64_t t, uint64_t delay) {
  uint64_t ready = t + delay;
  // If earlier bytes are still going out beyond the ready time, the new answer follows them with
  // no gap.
  if (s.line_free_us < ready) s.line_free_us = ready;
  for (int i = 0; i < n; i++) {
    // Suppressed bytes are counted too, which keeps the numbering going and lets
    // sim_cable_pulled() see that its limit was reached.
    int64_t number = std::atomic_ref(s.answered).fetch_add(1);
    if ((s.silent_after >= 0 && number >= s.silent_after) ||
        (s.hang_up_after >= 0 && number >= s.hang_up_after))
      continue;
    if (s.out_count == SIM_QUEUE) continue;  // nothing the program sends asks for this much
    // Taken from the count before it goes up: with out_first 62 and three bytes queued, the new
    // one lands in slot 65 % 64 = 1.
    int slot = (s.out_first + s.out_count) % SIM_QUEUE;
    std::atomic_ref(s.out_count).fetch_add(1);
    s.out[slot] = number == s.wrong_at ? s.wrong_value : bytes[i];
    s.line_free_us += SIM_BYTE_US;
    s.due[slot] = s.line_free_us;
  }
}

static void acknowledge(Sim& s, uint64_t t, uint64_t extra = 0) {
  const uint8_t ack = 0x06;
  answer(s, &ack, 1, t, s.latency_us + extra);
}

// The transmitter is on while key 0x11 is held, or while the adjustment is on an item that
// transmits.
static void follow_transmitter(Sim& s) {
  SimTest& t = s.test;
  // An item's transmission is worked out afresh from adjusting and item, so code that changes
  // those or ptt must call this function afterwards. Notes are written on a change alone.
  bool item_transmits =
      t.adjusting && t.item != SIM_NO_ITEM && t.item != SQUELCH_TIGHT && t.item != SQUELCH_OPEN;
  bool on = t.ptt || item_transmits;
  if (on == t.transmitting) return;
  t.transmitting = on;
  note(s, on ? "transmitter ON" : "transmitter off");
}

// Key 0x13 gives 1 << 2 = 0x04. The callers check the range FIRST_KEY to LAST_KEY first, as other
// codes have no bit in held.
static uint8_t key_bit(uint8_t key) { return uint8_t(1 << (key - FIRST_KEY)); }

// True when the press switched the adjustment on or off, which the radio answers slowly.
static bool press_key(Sim& s, uint8_t key) {
  SimTest& t = s.test;
  // Logged before the range check, so codes outside 0x11 to 0x17 appear in the log as well.
  t.keys[t.presses % SIM_KEY_LOG] = key;
  t.presses++;
  note(s, "key %02X pressed", key);
  if (key < FIRST_KEY || key > LAST_KEY) return false;
  // The mark stays until no key is held, so letting go of the pair's keys one by one does not
  // select a tuning item.
  if (t.held & ~key_bit(key)) t.chord = true;
  t.held |= key_bit(key);
  // The order counts: pressing 0x17 while 0x13 is down switches, pressing 0x13 while 0x17 is down
  // does not.
  bool switched = key == PAIR_SECOND && (t.held & key_bit(PAIR_KEY));
  if (switched) {
    t.adjusting = !t.adjusting;
    // Cleared in both directions, so the adjustment starts with no item selected and none keeps
    // the transmitter on.
    t.item = SIM_NO_ITEM;
    note(s, t.adjusting ? "adjustment on" : "adjustment off");
  } else if (key == PTT_KEY && !t.adjusting) {
    // During the adjustment key 0x11 stands for the RF power item, chosen on its release, so it
    // does not key the transmitter here.
    t.ptt = true;
  }
  follow_transmitter(s);
  return switched;
}

static void release_key(Sim& s, uint8_t key) {
  SimTest& t = s.test;
  note(s, "key %02X released", key);
  if (key < FIRST_KEY || key > LAST_KEY) return;
  // Must be read before the bit is cleared; the branches below tell a real release from one
  // without a press.
  bool was_held = t.held & key_bit(key);
  t.held &= uint8_t(~key_bit(key));
  if (key == PTT_KEY && (!was_held || !t.adjusting)) {
    // The transmit key let go, or let go without a press: whatever transmitted stops.
    t.ptt = false;
    // Dropping the item matters during the adjustment, where a transmitting item would otherwise
    // keep the transmitter on.
    if (!was_held) t.item = SIM_NO_ITEM;
  } else if (was_held && t.adjusting && !t.chord) {
    // Two items share this key, so the table search would always stop at the first. Repeated
    // presses alternate instead: tight, open, tight.
    if (key == ITEM_KEYS[SQUELCH_TIGHT])
      t.item = t.item == SQUELCH_TIGHT ? SQUELCH_OPEN : SQUELCH_TIGHT;
    else
      for (int i = 0; i < int(sizeof ITEM_KEYS); i++)
        if (ITEM_KEYS[i] == key) {
          t.item = i;
          break;
        }
    note(s, "tuning item %s", ITEM_NAMES[t.item]);
  }
  if (!t.held) t.chord = false;
  follow_transmitter(s);
}

// SimTest is left as it is, so a transmitter that was on stays on; request_length() then still
// accepts 'K' to put it off.
static void leave_test_state(Sim& s) {
  if (!s.test_state) return;
  s.test_state = false;
  note(s, "test state off");
}

static void test_command(Sim& s, const uint8_t* r, uint64_t t) {
  SimTest& test = s.test;
  int address = sim_tuning_address(r[0]);
  if (address >= 0) {
    s.eeprom[address] = r[1];
    // Tells the owner that the EEPROM differs from what was last saved.
    s.dirty = true;
    test.tunings++;
    note(s, "tuning %c %02X (EEPROM %03X)", r[0], r[1], address);
    if (r[0] == 'B' || r[0] == 'M' || r[0] == 'm') {
      const uint8_t reply[3] = {uint8_t(r[0] == 'B' ? 'b' : 'G'), r[1], 0x06};
      answer(s, reply, 3, t, s.latency_us);
    } else {
      acknowledge(s, t);
    }
    return;
  }
  bool slow = false;
  switch (r[0]) {
    case 'C':
      test.channel = r[1];
      note(s, "channel %d", r[1]);
      break;
    case 'S':
      test.tone[0] = r[1];
      test.tone[1] = r[2];
      if (r[1] == 0xFF && r[2] == 0xFF)
        note(s, "tone none");
      else
        note(s, "tone %02X %02X", r[1], r[2]);
      break;
    case 'K':
      // Another third byte neither presses nor releases, but the command is still acknowledged
      // below.
      if (r[2] == 0x01)
        slow = press_key(s, r[1]);
      else if (r[2] == 0x02)
        release_key(s, r[1]);
      break;
    case 'n': note(s, "deviation mode"); break;
  }
  acknowledge(s, t, slow ? s.slow_us : 0);
}

// The transmitter is not put off here, so a later session that ends in the same state is counted
// again.
void sim_end_session(Sim& s) {
  if (!s.test.transmitting) return;
  std::atomic_ref(s.test.left_on).fetch_add(1);  // a test may watch it
  note(s, "the session ended with the transmitter ON");
}

// Length of the request that starts with byte b in the current mode; 0 for a word or an
// unknown byte.
static int request_length(const Sim& s, uint8_t b) {
  // Lengths include the first byte: 'W' has 1 + 2 address + 1 length + 8 data = 12. These three
  // have the same length in and out of the test state.
  switch (b) {
    case 0x02: return 1;
    case 'R': return 4;
    case 'W': return 12;
  }
  // A radio still transmitting when its test state ended hears its keys, so it can be let go.
  if (!s.test_state) return b == 'K' && s.test.transmitting ? 3 : 0;
  switch (b) {
    case 'n': return 1;
    case 'C':
    case 'f':
    case 'P':
    case 'B':
    case 'M':
    case 'm':
    case 'Q':
    case 'D': return 2;
    case 'S':
    case 'K': return 3;
  }
  return 0;
}

static bool is_prefix(const uint8_t* bytes, int n, const char* word) {
  // The length test comes first, so memcmp() does not read past the end of a word shorter than the
  // received bytes.
  return int(std::strlen(word)) >= n && std::memcmp(bytes, word, size_t(n)) == 0;
}

static bool is_word(const uint8_t* bytes, int n, const char* word) {
  return int(std::strlen(word)) == n && std::memcmp(bytes, word, size_t(n)) == 0;
}

static void carry_out(Sim& s, uint64_t t) {
  const uint8_t* r = s.request;
  int n = s.request_len;
  // Reset before acting so the next byte starts a new request; r still points at the old bytes,
  // which stay in place during this call.
  s.request_len = 0;
  if (r[0] == 0x02) {
    uint8_t type[8];
    for (int i = 0; i < 8; i++) type[i] = s.eeprom[0x3D7 - i];
    leave_test_state(s);
    answer(s, type, 8, t, s.latency_us);
    s.awaiting = 0x02;
  } else if (r[0] == 'R' && n == 4) {
    // A block length other than 8 is dropped without an answer.
    if (r[3] != 0x08) return;
    uint8_t block[12] = {'W', r[1], r[2], 0x08};
    // The mask keeps addresses within the 1024 bytes: 0x0400 becomes 0x000, and a block at 0x3FC
    // gives its last four bytes from 0x000 on.
    int address = (r[1] << 8 | r[2]) & (SIM_EEPROM_SIZE - 1);
    for (int i = 0; i < 8; i++) block[4 + i] = s.eeprom[(address + i) & (SIM_EEPROM_SIZE - 1)];
    answer(s, block, 12, t, s.latency_us);
    s.awaiting = 'R';
    leave_test_state(s);  // the test state ends with a block read
  } else if (r[0] == 'W' && n == 12) {
    if (r[3] != 0x08) return;
    int address = (r[1] << 8 | r[2]) & (SIM_EEPROM_SIZE - 1);
    for (int i = 0; i < 8; i++) s.eeprom[(address + i) & (SIM_EEPROM_SIZE - 1)] = r[4 + i];
    s.dirty = true;
    acknowledge(s, t);
  } else if ((s.test_state || r[0] == 'K') && request_length(s, r[0]) == n) {
    test_command(s, r, t);
  } else if (is_word(r, n, ERASE_WORD)) {
    // The contents are gone at once; the erase time delays just the acknowledgement.
    std::memset(s.eeprom, 0xFF, sizeof s.eeprom);
    s.dirty = true;
    const uint8_t ack = 0x06;
    answer(s, &ack, 1, t, s.latency_us + s.erase_us);
  } else if (is_word(r, n, MAKER_WORD)) {
    s.test_state = true;
    note(s, "test state on");
    acknowledge(s, t, s.slow_us);
  } else {
    acknowledge(s, t);  // PROGRAM again
  }
}

// Outside programming mode only the two words are heard.
static void listen(Sim& s, uint8_t byte, uint64_t t) {
  // recent is a sliding window with the newest byte last, so a word is found whatever bytes came
  // before it.
  std::memmove(s.recent, s.recent + 1, sizeof s.recent - 1);
  s.recent[sizeof s.recent - 1] = byte;
  for (const char* word : {PROGRAM_WORD, MAKER_WORD}) {
    size_t n = std::strlen(word);
    if (n == 0 || n > sizeof s.recent) continue;
    if (std::memcmp(s.recent + sizeof s.recent - n, word, n) != 0) continue;
    // Emptied so that bytes of this word cannot take part in a later match.
    std::memset(s.recent, 0, sizeof s.recent);
    s.programming = true;
    // Compares pointers, not text: word holds the address of one of the two arrays in the loop.
    s.test_state = word == MAKER_WORD;
    if (s.test_state) note(s, "test state on");
    acknowledge(s, t, s.test_state ? s.slow_us : 0);
    return;
  }
}

void sim_receive(Sim& s, uint8_t byte, uint64_t t) {
  // The subtraction is unsigned, so a time earlier than the last one would wrap to a huge gap and
  // count as stale. A gap of exactly 500000 us is still in time.
  bool stale = t - s.last_in_us > SIM_REQUEST_TIMEOUT_US;
  s.last_in_us = t;
  if (stale) s.request_len = 0, s.awaiting = 0;
  if (!s.programming) {
    listen(s, byte, t);
    return;
  }
  if (s.awaiting) {  // anything but the program's 0x06 starts a new request
    // Cleared whatever the byte is, so one 0x06 is acknowledged per answer; any other byte goes on
    // below as the start of a request.
    s.awaiting = 0;
    if (byte == 0x06) {
      acknowledge(s, t);
      return;
    }
  }
  s.request[s.request_len++] = byte;
  int length = request_length(s, s.request[0]);
  if (length) {
    // Until the length is reached the bytes just collect; a request that never completes is
    // dropped by the stale check above.
    if (s.request_len == length) carry_out(s, t);
    return;
  }
  // A word: keep going while the bytes begin one of them.
  bool prefix = false;
  for (const char* word : {PROGRAM_WORD, ERASE_WORD, MAKER_WORD}) {
    // In the test state a leading 'P' was already taken above as a two-byte tuning request.
    if (s.test_state && word == PROGRAM_WORD) continue;
    if (is_word(s.request, s.request_len, word)) {
      carry_out(s, t);
      return;
    }
    prefix = prefix || is_prefix(s.request, s.request_len, word);
  }
  // The bytes collected so far go together, the newest included; it is not tried again as the
  // start of a word.
  if (!prefix) s.request_len = 0;
}

// Looking at the oldest byte is enough, since line_free_us grows with every byte queued. *due is
// left alone when nothing is queued.
bool sim_pending(const Sim& s, uint64_t* due) {
  if (!s.out_count) return false;
  *due = s.due[s.out_first];
  return true;
}

// The int result keeps an answer byte of 0xFF (255) apart from -1 for nothing yet.
int sim_take(Sim& s, uint64_t now) {
  if (!s.out_count || s.due[s.out_first] > now) return -1;
  uint8_t b = s.out[s.out_first];
  s.out_first = (s.out_first + 1) % SIM_QUEUE;
  std::atomic_ref(s.out_count).fetch_sub(1);
  return b;
}

bool sim_cable_pulled(const Sim& s) {
  // Both conditions are needed: with hang_up_after 3 and a 12-byte answer, answered is at 12 at
  // once, but the three queued bytes must be taken before the line may close.
  return s.hang_up_after >= 0 && s.answered >= s.hang_up_after && s.out_count == 0;
}
