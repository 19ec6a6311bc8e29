/*
 * Derives the shown finish time from the time of day on each 100 ms tick, and picks the start
 * beeper's sound once for each new second.
 */
#include "timing/FinishClock.h"

#include <algorithm>

#include "core/services/Random.h"

namespace kestrelon {

std::uint32_t FinishClock::tick(std::uint32_t timeOfDay, int precision) {
    const std::uint32_t second = timeOfDay / 100;
    // Each tick counts one tenth, and the first tick of a new second restarts at 0, so three ticks
    // in one second give 0, 10 and 20. The initial last second of 0xFFFFFFFF makes the very first
    // tick a new second.
    m_subSecond += 10;
    if (second != m_lastSecond) m_subSecond = 0;
    m_lastSecond = second;
    // A late or early tick must not push the tenths into the next second.
    m_subSecond = std::min<std::uint32_t>(m_subSecond, 90);
    m_value = second * 100;
    if (precision >= 1) m_value += m_subSecond;
    if (precision >= 2) m_value += static_cast<std::uint32_t>(m_random.next() % 10);
    return m_value;
}

const char* StartBeeper::tick(std::uint32_t timeOfDay) {
    const std::uint32_t second = timeOfDay / 100;
    if (second == m_lastSecond) return nullptr;
    m_lastSecond = second;
    switch (second % 60) {
        case 0: return "1.wav";
        case 58:
        case 59: return "0.wav";
        default: return nullptr;
    }
}

}  // namespace kestrelon
