#pragma once
// Shared pieces of the receipt lines: printf-style lines in Windows-1251, times as text, the
// title lines of the event.

#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {
class Competition;
}

namespace kestrelon::receipt {

// pattern is UTF-8 source text, converted before the values (already cp1251) go in.
std::string line(const char* utf8Pattern, ...);

// A pattern of the language table in the current language, UTF-8 for line().
std::string localPattern(int text);

// The event's time text (its precision; hours not reduced).
std::string timeText(const EventSettings& settings, std::uint32_t time);
// text from its (0-based) offset on; empty when shorter. The new form drops leading digits.
std::string tail(const std::string& text, std::size_t offset);

enum class TitlePart { Top, Bottom };
// The non-empty title lines that open or close the receipt under the header setting
// (1 top, 2 bottom, 3 lines 1-5 top and 6-10 bottom).
void addTitleLines(std::vector<std::string>& lines, const EventSettings& settings, TitlePart part);

// The previous leg's finish of a relay runner (bib > 2000): the first finish entry of bib - 1000,
// masked time; 0 outside relays or when there is none.
std::uint32_t previousLegFinish(const Competition& competition, const RunnerRecord& runner);

// The time-limit switch is on and the result is over the course's limit (a result of a day or
// more is the sort value of a status, not a time).
bool overTimeLimit(const EventSettings& settings, const RunnerRecord& runner,
                   const CourseRecord& course);

// "ПРЕВЫШЕНИЕ КОНТРОЛЬНОГО ВРЕМЕНИ!"
std::string overTimeLimitLine();

}  // namespace kestrelon::receipt
