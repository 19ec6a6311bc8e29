#pragma once
// The finish clock, recomputed every 100 ms from the time of day, at the event's precision.
// Stamps take its value.

#include <cstdint>

namespace kestrelon {

class RandomGenerator;

class FinishClock {
public:
    explicit FinishClock(RandomGenerator& random) : m_random(random) {}

    // One 100 ms tick. timeOfDay in hundredths since midnight; precision 0 (whole seconds),
    // 1 (tenths counted by the ticks) or 2 (tenths plus a random hundredth). Returns value().
    std::uint32_t tick(std::uint32_t timeOfDay, int precision);
    std::uint32_t value() const { return m_value; }

private:
    RandomGenerator& m_random;
    std::uint32_t m_value = 0;
    std::uint32_t m_lastSecond = 0xFFFFFFFF;
    std::uint32_t m_subSecond = 0;
};

// The start beeper, checked once a second: "1.wav" at second 0 of each minute, "0.wav" at
// seconds 58 and 59, each second at most once.
class StartBeeper {
public:
    // The sound file to play for this time of day, or nullptr.
    const char* tick(std::uint32_t timeOfDay);

private:
    std::uint32_t m_lastSecond = 0xFFFFFFFF;
};

}  // namespace kestrelon
