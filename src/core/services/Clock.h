#pragma once
// Time of day for the finish clock and stamping; tests hand in a fixed clock.

#include <cstdint>

namespace kestrelon {

class Clock {
public:
    virtual ~Clock() = default;
    // Hundredths of a second since local midnight (0..8639999).
    virtual std::uint32_t timeOfDay() const = 0;
};

// The computer's local time.
class SystemClock : public Clock {
public:
    std::uint32_t timeOfDay() const override;
};

}  // namespace kestrelon
