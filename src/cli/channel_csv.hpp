// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 15 channels as CSV, in the columns of CHIRP's generic channel list, which spreadsheets and
// other radio programmers read and write, all but Power (the radio holds no power level):
// Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,
// CrossMode,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE
// The beat shift, which has no column, is the Comment "beat shift on" or "beat shift off".
#include <cstdint>
#include <string>
#include <vector>

extern const char* const CSV_HEADER;

// The used channels of an image as CSV text (the header, then a line each, LF line ends).
// Returns the number of channels.
int export_channels(const uint8_t* image, std::string& csv);

// Why an import was refused: the CSV line (0 for the file as a whole) and the reason.
struct CsvRefusal {
  int line;
  std::string why;
};

// The channels of out become the CSV's rows (Location first_location is channel 1), everything
// else comes from base.
// The RF frequency table and the signalling table are rebuilt so every channel names an entry
// holding its frequencies, step and codes; entries of base that hold what a channel needs are
// kept in place, new ones go to empty entries first, then to entries no channel needs.
// 0, or -1 with every refusal found (out is left alone then).
int import_channels(const std::string& csv, const uint8_t* base, int first_location, uint8_t* out,
                    std::vector<CsvRefusal>& refusals);
