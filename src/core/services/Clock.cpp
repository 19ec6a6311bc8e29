/*
 * Reads the system clock and turns the local wall-clock time into hundredths of a second since
 * midnight.
 */
#include "core/services/Clock.h"

#include <chrono>
#include <ctime>

namespace kestrelon {

std::uint32_t SystemClock::timeOfDay() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    // Only the part below one second is added as hundredths, so 13:05:07.456 gives (13*3600 + 5*60
    // + 7) * 100 + 45 = 4710745.
    const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
    return static_cast<std::uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
                                      hundredths);
}

}  // namespace kestrelon
