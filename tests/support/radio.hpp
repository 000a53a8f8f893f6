// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated radio on the serial calls of the headless host, on the virtual clock.
//
// The program's bytes reach the radio as a 9600 bit/s 8N2 line delivers them, and the radio's
// answers arrive when its side of the line has carried them. A program that waits on the line
// moves the virtual clock on to the next answer byte or to its deadline; it never blocks.
// The test thread touches the radio only while the program is settled or not running.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "radio_sim.hpp"

namespace radio {

// A fresh radio of the model on COM1 and COM2, not in programming mode, no faults; the line
// closed, the transcript empty. Closing the line ends the radio's session (sim_end_session).
void reset(SimModel model = SIM_UHF);
Sim& sim();
// The radio as a program leaves it between operations: in programming mode.
void enter_programming();

// What went over the line since reset or clear_transcript, entries joined by " | ": "> 52 01"
// for one send of the program (each send starts a new entry), "< 57 01" for bytes the program
// took, "~ 06" for bytes that arrived and were dropped unread.
std::string transcript();
void clear_transcript();
// Hex bytes as the transcript writes them: "52 01 A8".
std::string hex(const std::vector<uint8_t>& bytes);

// A byte from the radio's side that arrives now.
void inject(uint8_t byte);
// While reason is not empty, opening the line fails with it.
void fail_open(const char* reason);
// While held, the program's transmitter takes no byte (a line stuck by flow control).
void hold_transmitter(bool held);
bool line_open();
int opens();                // lines opened since reset
uint32_t speed();           // the speed last set on the line, 0 before the first
std::string modem_lines();  // every change of DTR and RTS: "DTR- RTS+, DTR- RTS-, ..."
// The virtual time (us) at which each byte the program sent since reset left.
const std::vector<uint64_t>& send_times();
// Runs on the program's thread before each send of the program, with its first byte: a test
// looks at the screen there while the program is busy.
void on_send(std::function<void(uint8_t first)> fn);

}  // namespace radio
