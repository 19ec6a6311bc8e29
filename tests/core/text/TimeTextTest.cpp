#include <gtest/gtest.h>

#include "core/text/TimeText.h"

using namespace kestrelon;

TEST(TextToTime, ReadsEveryForm) {
    struct Case { const char* text; std::uint32_t expected; };
    const Case cases[] = {
        {"12:30", 4500000},          // hours:minutes
        {"45", 270000},              // minutes only
        {"1:02:03", 372300},
        {"1:02:03,5", 372305},       // the fraction is hundredths
        {"1:02:03,05", 372300},      // a leading zero divides by 10
        {"1:02:03,123", 372312},     // above 100 divides by 10
        {"1:02:03,100", 372400},     // exactly 100 is kept
        {"", 0},
        {"10:", 3600000},            // an empty part counts as 0
        {"0:0:7xyz", 700},           // trailing characters are ignored
        {"24:00:00", 8640000},
        {"5,50", 30050},
    };
    for (const auto& c : cases) EXPECT_EQ(textToTime(c.text), c.expected) << c.text;
}

TEST(TimeToText, FormatsThePrecisions) {
    EXPECT_EQ(timeToText(372345, TimePrecision::Seconds), "01:02:03");
    EXPECT_EQ(timeToText(372345, TimePrecision::Tenths), "01:02:03,4");
    EXPECT_EQ(timeToText(372345, TimePrecision::Hundredths), "01:02:03,45");
    EXPECT_EQ(timeToText(8640000, TimePrecision::Seconds), "24:00:00");  // no modulo 24
    EXPECT_EQ(timeToText(0x01000000u | 372300u, TimePrecision::Seconds), "01:02:03");
    EXPECT_EQ(timeToText(0xFFFFFFu, TimePrecision::Hundredths), "46:36:12,15");
    char buffer[12];
    EXPECT_STREQ(timeToText(100, TimePrecision::Tenths, buffer, sizeof buffer), "00:00:01,0");
}

TEST(TimeText, RoundTripsWholeSeconds) {
    // Fractions do not round-trip by design: ",4" reads as 4 hundredths and ",05" as 0.
    for (std::uint32_t t : {0u, 100u, 372300u, 8639900u, 16777200u}) {
        EXPECT_EQ(textToTime(timeToText(t, TimePrecision::Seconds)), t) << t;
    }
    EXPECT_EQ(textToTime(timeToText(372345, TimePrecision::Hundredths)), 372345u);
}

TEST(BirthYear, AddsTheCentury) {
    const std::pair<int, int> cases[] = {{0, 0}, {5, 2005}, {9, 2009}, {10, 1910}, {45, 1945},
                                         {99, 1999}, {100, 200}, {1909, 2009}, {1910, 1910},
                                         {2003, 2003}};
    for (auto [in, out] : cases) EXPECT_EQ(normalizeBirthYear(in), out) << in;
}
