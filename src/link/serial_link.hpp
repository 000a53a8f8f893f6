// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial link to the radio: one line at 9600 bit/s 8N2 for one radio operation, a receive
// ring, silence limits counted in ticks. Every send drops what was received before it.
#include <cstdint>

constexpr uint32_t LINK_SPEED = 9600;
constexpr int SHORT_SILENCE = 4;    // ticks of silence that end an answer: more than this fails
constexpr int LONG_SILENCE = 18;    // the same with the long-answer flag set
constexpr int TRANSMIT_TICKS = 18;  // ticks the transmitter may stay busy with one byte

// The reason of a link whose device vanished while it was open, after the device's name.
constexpr char CABLE_UNPLUGGED[] = "the cable was unplugged";

int link_start();                // 0 open, 1 opening failed (g.link.reason tells why)
int link_prepare();              // opens the COM port of the settings: 0, or -1 (g.link.reason)
void link_open(uint32_t speed);  // on the line link_prepare opened
// Why the line last failed to open, or that its device vanished while it was open ("DEVICE: the
// cable was unplugged"), in at most size - 1 characters, as the Check connection question's status
// row and the command line both say it: "DEVICE: reason (join group dialout)", or "COMn: reason"
// when the device's name leaves no room for the reason. g.link.fix has the fix.
void link_open_reason(char* text, int size);
void link_close();                    // nothing when the link is not open
void link_set_speed(uint32_t speed);  // 0 asks for the last speed set
int link_put_byte(uint8_t b);         // 0, or -1 when the transmitter stayed busy 18 ticks
int link_get_byte();                  // the oldest received byte, -1 when none
int link_available();                 // bytes received and not yet taken
// 0, or 1 on a transmit time-out or when the line is gone (g.link.gone)
int link_send(const uint8_t* bytes, int count, bool paced);
int link_receive(uint8_t* buffer, int count);  // 0, or 1 on silence or when the line is gone
void wait_bios_tick();
