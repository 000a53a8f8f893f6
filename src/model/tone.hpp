// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ST/DST tone codes as text and back, and the fixed lists of ST tones and DST codes.
#include <cstdint>

constexpr int TONE_TEXT_SIZE = 6;  // 5 characters and the NUL
constexpr int ST_TONE_COUNT = 38;
constexpr int DST_CODE_COUNT = 83;
constexpr int PICK_ROWS = 83;
constexpr int PICK_COLUMNS = 3;

// The ST tones in 0.1 Hz.
inline constexpr uint16_t st_tones[ST_TONE_COUNT] = {
    670,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
    1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622,
    1679, 1738, 1799, 1862, 1928, 2035, 2107, 2181, 2257, 2336, 2418, 2503,
};
// The DST codes: three octal digits as nibbles.
inline constexpr uint16_t dst_codes[DST_CODE_COUNT] = {
    0x023, 0x025, 0x026, 0x031, 0x032, 0x043, 0x047, 0x051, 0x054, 0x065, 0x071, 0x072, 0x073, 0x074,
    0x114, 0x115, 0x116, 0x125, 0x131, 0x132, 0x134, 0x143, 0x152, 0x155, 0x156, 0x162, 0x165, 0x172,
    0x174, 0x205, 0x223, 0x226, 0x243, 0x244, 0x245, 0x251, 0x261, 0x263, 0x265, 0x271, 0x306, 0x311,
    0x315, 0x331, 0x343, 0x346, 0x351, 0x364, 0x365, 0x371, 0x411, 0x412, 0x413, 0x423, 0x431, 0x432,
    0x445, 0x464, 0x465, 0x466, 0x503, 0x506, 0x516, 0x532, 0x546, 0x565, 0x606, 0x612, 0x624, 0x627,
    0x631, 0x632, 0x654, 0x662, 0x664, 0x703, 0x712, 0x723, 0x731, 0x732, 0x734, 0x743, 0x754,
};

// Text of a tone code: "%5.1lf" Hz for ST, "D023N" / "D023I" for DST, empty for 0xFFFF and
// 0x7FFF. text holds TONE_TEXT_SIZE bytes.
void format_tone_code(uint16_t code, char* text);
// Text to tone code. 0: stored (empty text gives 0xFFFF; ST tones held to 67.0..250.3 Hz with
// one beep; "D023" is completed to "D023N" in text, which holds TONE_TEXT_SIZE bytes);
// -1: no number and no 'D' first; -2: a digit not 0..7; -3: fifth character not 'N' or 'I'.
// code is left unchanged on a negative result.
int parse_tone_code(char* text, uint16_t* code);
// The 5-character text of a cell of the ST/DST pick table: column 0 the ST tones (rows 38..82
// blank), column 1 the normal DST codes, column 2 the inverted ones.
const char* pick_cell(int row, int column);
