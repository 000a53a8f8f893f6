// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC speaker.
void tone(unsigned hz);
void speaker(bool on);
