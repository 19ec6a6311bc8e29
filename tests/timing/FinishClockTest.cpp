/*
 * Tests FinishClock, which turns the raw time of each tick into a displayed finish time at a
 * chosen precision, and StartBeeper, which picks a sound for the last seconds before each full
 * minute. All times come from hms in hundredths of a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/services/Random.h"
#include "timing/FinishClock.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Ticks every 100 ms from 10:00:00,05 and returns the clock values.
std::vector<std::uint32_t> run(int precision, int ticks, RandomGenerator& random) {
    FinishClock clock(random);
    std::vector<std::uint32_t> values;
    // Each tick advances the raw time by 10 hundredths, one tenth of a second.
    for (int i = 0; i < ticks; ++i) values.push_back(clock.tick(hms(10, 0, 0, 5) + i * 10, precision));
    return values;
}

TEST(FinishClock, PrecisionDecidesTheFraction) {
    RandomGenerator random;
    const auto seconds = run(0, 12, random);
    // Precision 0 shows whole seconds. Precision 1 counts tenths by ticks since the second
    // changed.
    const auto tenths = run(1, 12, random);
    for (int i = 0; i < 12; ++i) {
        const std::uint32_t second = i < 10 ? hms(10, 0, 0) : hms(10, 0, 1);
        EXPECT_EQ(seconds[i], second) << i;
        EXPECT_EQ(tenths[i], second + (i < 10 ? i : i - 10) * 10) << i;  // counted, restarting each second
    }
    // The test relies on two default-built generators yielding the same sequence.
    RandomGenerator expected, drawn;
    const auto hundredths = run(2, 12, drawn);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(hundredths[i], tenths[i] + static_cast<std::uint32_t>(expected.next() % 10)) << i;
    }
}

TEST(FinishClock, TicksFasterThanTheClockNeverReachTheNextSecond) {
    RandomGenerator random;
    FinishClock clock(random);
    // All fifteen ticks carry one raw time, so the tenth count stops at 9.
    for (int i = 0; i < 15; ++i) clock.tick(hms(10, 0, 0), 1);
    EXPECT_EQ(clock.value(), hms(10, 0, 0, 90));
}

// Seconds 55 to 57 are silent, 58 and 59 give 0.wav, and the full minute gives 1.wav.
TEST(StartBeeper, SecondZeroAndTheTwoBefore) {
    StartBeeper beeper;
    std::string heard;
    for (int s = 55; s < 61; ++s) {
        const char* sound = beeper.tick(hms(10, 0, 0) + s * 100);
        heard += sound ? std::string(sound) + " " : "- ";
    }
    EXPECT_EQ(heard, "- - - 0.wav 0.wav 1.wav ");
    EXPECT_EQ(beeper.tick(hms(10, 1, 0, 50)), nullptr);  // the same second only once
}

}  // namespace
