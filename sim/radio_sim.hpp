// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated HT-880 radio on its programming cable.
//
// A state machine with no clock of its own: it is fed each byte that reaches it together with the
// time the byte finished arriving, and it queues its answer bytes, each with the time it will
// have arrived at the other end of the line. Bytes leave back to back as a 9600 bit/s 8N2 line
// carries them (11 bits a byte) after the reply latency. Times are microseconds on any clock.
//
// Requests (all answered with 0x06 unless noted):
//   0x02                identify: the 8-byte radio-type answer (EEPROM 0x3D7 down to 0x3D0),
//                       then 0x06 after the program's 0x06; no answer before programming mode
//   "PROGRAM"           enters programming mode
//   maker word          enters programming mode and the test state (accepted in any mode)
//   'R' hi lo 08        'W' hi lo 08 and the 8 EEPROM bytes; 0x06 after the program's 0x06
//   'W' hi lo 08 + 8    stores the 8 bytes
//   "E2P"               erases the EEPROM (all 0xFF), acknowledged after the erase time
// and in the test state, which lasts until the next identify request or the next block read:
//   'C' n, 'S' t1 t2, 'K' key 01|02, 'n', 'f' 'P' 'Q' 'D' with one value byte;
//   'B' v answered 'b' v 06; 'M' v and 'm' v answered 'G' v 06.
// A radio whose transmitter is still on after its test state ended still hears 'K' key 01|02.
// A request left incomplete for more than half a second is forgotten.
//
// In the test state the radio follows what it is told (SimTest): the channel and tone, the keys,
// the transmitter, the tuning values. Key 0x11 held is the transmitter on, and its release (also
// one without a press) puts it off. Keys 0x13 and 0x17 held together switch the adjustment on and
// off; while it is on, a key pressed and released alone selects its item (0x17 frequency, 0x11 RF
// power, 0x16 battery, 0x12 squelch tight and, once more, open, 0x14 ST and 0x15 DST deviation),
// and every item but the squelch ones transmits. A tuning letter stores its value in the EEPROM.
#include <cstdint>

#include "model/radio_models.hpp"

constexpr int SIM_EEPROM_SIZE = 1024;
constexpr uint64_t SIM_BYTE_US = 1146;  // one byte of 11 bits at 9600 bit/s (1145.8 us)
constexpr uint64_t SIM_REQUEST_TIMEOUT_US = 500000;
constexpr int SIM_QUEUE = 64;

// The radio's model: a row of the program's table of radio models, the code of no model type, or
// the whole EEPROM erased.
enum SimModel { SIM_VHF = MODEL_VHF, SIM_UHF = MODEL_UHF, SIM_NONE = RADIO_MODEL_COUNT, SIM_BLANK };

constexpr int SIM_KEY_LOG = 64;
constexpr int SIM_NO_ITEM = -1;

// What the radio was told in its test state, and what it does now.
struct SimTest {
  uint8_t channel;    // frequency table entry number of the last 'C', 0 before the first
  uint8_t tone[2];    // the last 'S' tone bytes (FF FF: no tone)
  bool transmitting;  // the transmitter is on
  bool ptt;           // key 0x11 held outside the adjustment
  bool adjusting;     // between the two presses of the key pair 0x13 + 0x17
  int item;  // the tuning item selected (0..6, as the tuning letters 'f' 'P' 'B' 'M' 'm' 'Q' 'D'), or SIM_NO_ITEM
  uint8_t held;               // bit k: key 0x11 + k is held
  bool chord;                 // a key went down while another was held, until all are up
  int64_t presses;            // key presses since sim_init
  uint8_t keys[SIM_KEY_LOG];  // the key codes pressed: press number p at p % SIM_KEY_LOG
  int64_t tunings;            // tuning letters with their value since sim_init
  int64_t left_on;            // sessions that ended with the transmitter on (changes atomically)
};

// A line the radio notes about what it does (for a report); a null pointer notes nothing.
using SimNote = void (*)(void* context, const char* line);

struct Sim {
  uint8_t eeprom[SIM_EEPROM_SIZE];
  bool programming;     // answers identify and block requests
  bool test_state;      // after the maker word: the test and tuning commands
  uint32_t latency_us;  // from the end of a request to the start of its answer
  uint32_t erase_us;    // how long "E2P" takes
  // How long the answers take that the program awaits with the long silence limit: the maker
  // word's and the one to the key pair that switches the adjustment.
  uint32_t slow_us;
  // Faults: the radio falls silent once it has sent silent_after answer bytes (-1 never);
  // answer byte number wrong_at (counted from 0 since sim_init) goes out as wrong_value; the
  // cable is pulled once hang_up_after answer bytes went out (-1 never): see sim_cable_pulled.
  int64_t silent_after;
  int64_t wrong_at;
  uint8_t wrong_value;
  int64_t hang_up_after;

  // The request being received.
  uint8_t request[16];
  int request_len;
  uint8_t awaiting;  // 0, or the request (0x02, 'R') whose answer waits for the program's 0x06
  uint64_t last_in_us;
  uint8_t recent[8];  // the last bytes outside programming mode, to spot the words
  // Answer bytes on their way.
  uint8_t out[SIM_QUEUE];
  uint64_t due[SIM_QUEUE];
  int out_first, out_count;  // out_count and answered change atomically: a test may watch them
  uint64_t line_free_us;     // when the radio's transmitter is free again
  int64_t answered;          // answer bytes produced since sim_init
  bool dirty;                // the EEPROM changed since the owner last saved it

  SimTest test;
  SimNote note;
  void* note_context;
};

// A radio of the model, not in programming mode, no faults, no latency, erase time 1 s.
// The model sets the model code and the fixed byte (SIM_BLANK: the whole EEPROM erased).
void sim_init(Sim& s, SimModel model);
void sim_set_model(Sim& s, SimModel model);
// The destination code: two characters, stored in reverse order at 0x3D0..0x3D1.
void sim_set_destination(Sim& s, const char* code);
// The program has closed the line: a transmitter still on is noted and counted (test.left_on).
void sim_end_session(Sim& s);
// The EEPROM address of a tuning letter's value, -1 for another byte.
int sim_tuning_address(uint8_t letter);
// A byte has finished arriving at time t (bytes are fed in the order and time they arrive).
void sim_receive(Sim& s, uint8_t byte, uint64_t t);
// True when an answer byte is on its way; *due is when it will have arrived.
bool sim_pending(const Sim& s, uint64_t* due);
// The next answer byte that has arrived by time now, or -1.
int sim_take(Sim& s, uint64_t now);
// True once the radio has sent hang_up_after answer bytes and nothing more is on its way: the
// owner of the line hangs it up then, as a pulled cable does.
bool sim_cable_pulled(const Sim& s);
// The time a byte handed to a free-running 9600 8N2 transmitter at t has fully arrived, given
// the time the transmitter is free (updated). Used for the program's side of a line without a
// wire (a pseudo-terminal, the tests).
uint64_t sim_wire_arrival(uint64_t* line_free, uint64_t t);
// The maker word the radio family expects (a setting of the build; never print it).
const char* sim_maker_word();

// The EEPROM as a 1024-byte file: 0, or -1 (errno tells why). Saving replaces the file atomically.
int sim_load(Sim& s, const char* path);
int sim_save(const Sim& s, const char* path);
// The demo radio: a VHF radio with a handful of channels, its frequency table and a few codes.
void sim_demo_image(uint8_t eeprom[SIM_EEPROM_SIZE]);
