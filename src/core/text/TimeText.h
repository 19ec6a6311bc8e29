#pragma once
// Time values as text: "%02d:%02d:%02d" with ",%1d" tenths or ",%02d" hundredths.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelon {

enum class TimePrecision : int { Seconds = 0, Tenths = 1, Hundredths = 2 };

// Hours are not reduced modulo 24; only the low 24 bits of the value are read.
std::string timeToText(std::uint32_t time, TimePrecision precision = TimePrecision::Seconds);
// Buffer form: writes at most size-1 characters and a terminating zero; returns buffer.
char* timeToText(std::uint32_t time, TimePrecision precision, char* buffer, std::size_t size);
inline std::string timeToText(std::uint32_t time, int precision) {
    return timeToText(time, static_cast<TimePrecision>(precision));
}

// "m", "h:m" or "h:m:s", each optionally with ",fraction"; see the rules in TimeText.cpp.
std::uint32_t textToTime(std::string_view text);

// A year 1..99 gets 1900 added; then a year 1..1909 gets 100 added (5 -> 2005, 45 -> 1945).
int normalizeBirthYear(int year);

}  // namespace kestrelon
