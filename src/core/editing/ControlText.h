#pragma once
// The two texts of the record editors that stand for arrays: a course's control order (one
// "code;value" line per position) and a readout's punches (one "code;hh:mm:ss" line per punch).
// The editors, the command line and the tests share these, so one rule reads both ways.

#include <string>
#include <string_view>

#include "core/tables/Records.h"

namespace kestrelon {

// "%d;%d\r\n" for every position with a non-zero code.
std::string courseOrderToText(const CourseRecord& course);
// Clears controls and controlValue, then line n fills position n (at most 100 lines; a line
// ends at a line feed, a carriage return is ignored). Before the first semicolon: the digits
// form the code (kept to 8 bits), a letter F adds 20 and a letter S adds 10 (the last one
// counts), anything else is ignored; after it the value (0 without a semicolon).
void courseOrderFromText(CourseRecord& course, std::string_view text);

// "%d;%02d:%02d:%02d\r\n" for the first punchCount punches whose code is not 0.
std::string punchesToText(const ReadoutRecord& readout);
// Clears all 200 punches, then each line gives a punch: code = its leading integer, time = the
// time text after the semicolon; reading stops at a line without a semicolon or after 200
// lines. punchCount becomes the number of punches read.
void punchesFromText(ReadoutRecord& readout, std::string_view text);

}  // namespace kestrelon
