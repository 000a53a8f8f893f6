#pragma once
// The PC speaker.
void tone(unsigned hz);
void speaker(bool on);
