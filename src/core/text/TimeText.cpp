/*
 * Converts between time values in hundredths of a second and clock text, and turns two-digit birth
 * years into full years. timeToText formats with snprintf into the caller's buffer or into a local
 * 32-byte one. textToTime splits the text at the comma and at the colons and reads each part with
 * leadingInteger.
 */
#include "core/text/TimeText.h"

#include <cstdio>

#include "core/tables/Records.h"
#include "core/text/NumberText.h"

namespace kestrelon {

char* timeToText(std::uint32_t time, TimePrecision precision, char* buffer, std::size_t size) {
    // Example: 366050 hundredths gives s = 3660, so 01:01:00 with 50 hundredths; Tenths prints
    // "01:01:00,5", dropping the second digit rather than rounding it.
    const std::uint32_t t = time & kTimeMask;
    const unsigned s = t / 100;
    const unsigned hours = s / 3600, minutes = (s / 60) % 60, seconds = s % 60;
    const unsigned hundredths = t % 100;
    switch (precision) {
        case TimePrecision::Tenths:
            std::snprintf(buffer, size, "%02u:%02u:%02u,%1u", hours, minutes, seconds, hundredths / 10);
            break;
        case TimePrecision::Hundredths:
            std::snprintf(buffer, size, "%02u:%02u:%02u,%02u", hours, minutes, seconds, hundredths);
            break;
        default:
            std::snprintf(buffer, size, "%02u:%02u:%02u", hours, minutes, seconds);
    }
    return buffer;
}

std::string timeToText(std::uint32_t time, TimePrecision precision) {
    char buffer[32];
    return timeToText(time, precision, buffer, sizeof buffer);
}

std::uint32_t textToTime(std::string_view text) {
    long fraction = 0;
    std::string_view clock = text;
    if (const auto comma = text.find(','); comma != std::string_view::npos) {
        const std::string_view after = text.substr(comma + 1);
        fraction = leadingInteger(after);
        // The fraction is added as hundredths; above 100, or with a leading zero, it is
        // divided by 10 once (so ",05" adds nothing and ",123" adds 12).
        if (fraction > 100 || (!after.empty() && after[0] == '0')) fraction /= 10;
        clock = text.substr(0, comma);
    }
    long parts[3] = {0, 0, 0};
    int colons = 0;
    std::size_t start = 0;
    // The loop runs one past the end so that the last part is read too; parts after a third colon
    // are skipped, but colons still counts them, so they fall into the h:m:s branch.
    for (std::size_t i = 0; i <= clock.size(); ++i) {
        if (i == clock.size() || clock[i] == ':') {
            if (colons < 3) parts[colons] = leadingInteger(clock.substr(start, i - start));
            if (i < clock.size()) ++colons;
            start = i + 1;
        }
    }
    long result;
    if (colons == 0) {
        // With no colon the number is taken as minutes: "5,3" gives 5 * 6000 + 3 = 30003.
        result = parts[0] * 6000 + fraction;
    } else if (colons == 1) {
        result = (parts[0] * 60 + parts[1]) * 6000 + fraction;
    } else {
        result = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 100 + fraction;
    }
    return static_cast<std::uint32_t>(result);
}

int normalizeBirthYear(int year) {
    // A four-digit 1900..1909 is raised by 100 as well; 0, negative years and years from 1910 on
    // stay as they are.
    if (year >= 1 && year <= 99) year += 1900;
    if (year >= 1 && year <= 1909) year += 100;
    return year;
}

}  // namespace kestrelon
