// The course order text and the punch text, read and written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editing/ControlText.h"
#include "core/text/TimeText.h"

using namespace kestrelon;

namespace {

// One reading case: the text, the codes as codesOf collects them, and the values stored beside
// those codes.
struct CourseCase {
    const char* text;
    std::vector<int> codes;  // positions until the first code 0
    std::vector<int> values;
};

// Collects codes from position 0 until the first zero code or kCourseMaxControls, so anything
// stored after a zero is not seen; valuesOf walks the same positions.
std::vector<int> codesOf(const CourseRecord& c) {
    std::vector<int> codes;
    for (int i = 0; i < kCourseMaxControls && c.controls[i] != 0; ++i)
        codes.push_back(c.controls[i]);
    return codes;
}

std::vector<int> valuesOf(const CourseRecord& c) {
    std::vector<int> values;
    for (int i = 0; i < kCourseMaxControls && c.controls[i] != 0; ++i)
        values.push_back(c.controlValue[i]);
    return values;
}

}  // namespace

// The expected results show that digits are joined into one number and other characters are
// skipped. The last of the letters S or F adds 10 or 20 ("31S" gives 41, "3S1F" gives 51), the
// number after a semicolon becomes the value, and the code keeps its low 8 bits (300 - 256 = 44).
TEST(CourseOrderText, ReadsCodesLettersAndValues) {
    const CourseCase cases[] = {
        {"31\r\n32;5", {31, 32}, {0, 5}},
        {"31F", {51}, {0}},
        {"31S\n40;7\n", {41, 40}, {0, 7}},
        {"3S1F", {51}, {0}},  // the last letter counts
        {"F31S;2", {41}, {2}},
        {" 3x1 ;12abc", {31}, {12}},  // other characters are ignored
        {"300", {44}, {0}},           // kept to 8 bits
        {"31\n\n33", {31}, {0}},      // an empty line is code 0 and ends the course
        {";9\n31", {}, {}},           // a leading semicolon gives code 0
        {"", {}, {}},
    };
    for (const CourseCase& c : cases) {
        CourseRecord course{};
        // Position 50 is filled before reading, so the checks on it show that courseOrderFromText
        // clears positions the text never reaches.
        course.controls[50] = 99;  // cleared first
        course.controlValue[50] = 9;
        courseOrderFromText(course, c.text);
        EXPECT_EQ(codesOf(course), c.codes) << c.text;
        EXPECT_EQ(valuesOf(course), c.values) << c.text;
        EXPECT_EQ(course.controls[50], 0) << c.text;
        EXPECT_EQ(course.controlValue[50], 0) << c.text;
    }
}

// Unlike an empty line, a line starting with a semicolon does not end reading: position 0 gets
// code 0 with value 9, and the next line still lands at position 1.
TEST(CourseOrderText, LeadingSemicolonKeepsItsPosition) {
    CourseRecord course{};
    courseOrderFromText(course, ";9\n31;4");
    EXPECT_EQ(course.controls[0], 0);
    EXPECT_EQ(course.controlValue[0], 9);
    EXPECT_EQ(course.controls[1], 31);
    EXPECT_EQ(course.controlValue[1], 4);
}

TEST(CourseOrderText, TakesAtMostOneHundredLines) {
    std::string text;
    // The codes run from 31 to 130 and then start again at 31. Only the first 100 lines are taken,
    // so position 99 holds 31 + 99 = 130.
    for (int i = 0; i < 120; ++i) text += std::to_string(31 + i % 100) + "\n";
    CourseRecord course{};
    courseOrderFromText(course, text);
    EXPECT_EQ(codesOf(course).size(), 100u);
    EXPECT_EQ(course.controls[99], 130);
}

TEST(CourseOrderText, EveryNonZeroCodeGoesRoundTrip) {
    for (int code = 1; code <= 255; ++code) {
        CourseRecord course{};
        course.controls[0] = static_cast<std::uint8_t>(code);
        // Multiplying by 257 puts the code in both bytes of the 16-bit value, so code 255 gives
        // 65535; the 31 at position 1 checks that the line after each written code is read back
        // too.
        course.controlValue[0] = static_cast<std::uint16_t>(code * 257);
        course.controls[1] = 31;
        const std::string text = courseOrderToText(course);
        CourseRecord back{};
        courseOrderFromText(back, text);
        ASSERT_EQ(back.controls[0], code) << text;
        ASSERT_EQ(back.controlValue[0], code * 257) << text;
        ASSERT_EQ(back.controls[1], 31) << text;
    }
}

TEST(CourseOrderText, WritesOneLinePerNonZeroCode) {
    CourseRecord course{};
    course.controls[0] = 31;
    course.controls[1] = 32;
    course.controlValue[1] = 5;
    // Position 2 is 0, so writing stops after two lines; each line is the code, a semicolon, the
    // value and CRLF, even when the value is 0.
    EXPECT_EQ(courseOrderToText(course), "31;0\r\n32;5\r\n");
}

// Reading stops at the first line with no semicolon, whether empty or not. A line beginning with a
// semicolon still gives a punch, with code 0, and a fraction after a comma is dropped from the
// time.
TEST(PunchText, ReadsUntilALineWithoutSemicolon) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, const char*>> punches;
    };
    const Case cases[] = {
        {"31;12:25:31\r\n32;12:30:00\r\n", {{31, "12:25:31"}, {32, "12:30:00"}}},
        {"31;12:25:31\n\n33;13:00:00", {{31, "12:25:31"}}},  // stops at the empty line
        {"31;12:25:31\n40 12:40:00\n41;12:41:00", {{31, "12:25:31"}}},
        {";10:00:00", {{0, "10:00:00"}}},
        {"75;1:02:03,5", {{75, "01:02:03"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ReadoutRecord readout{};
        // Slot 150 lies beyond every case's punches, so checking it shows that the punch array is
        // cleared before reading.
        readout.punches[150].code = 99;  // cleared first
        punchesFromText(readout, c.text);
        ASSERT_EQ(readout.punchCount, static_cast<int>(c.punches.size())) << c.text;
        for (std::size_t i = 0; i < c.punches.size(); ++i) {
            EXPECT_EQ(readout.punches[i].code, c.punches[i].first) << c.text;
            EXPECT_EQ(timeToText(readout.punches[i].time), c.punches[i].second) << c.text;
        }
        EXPECT_EQ(readout.punches[150].code, 0) << c.text;
    }
}

TEST(PunchText, TakesAtMostTwoHundredLines) {
    std::string text;
    // 230 lines run past the cap, and punchCount stops at kReadoutMaxPunches.
    for (int i = 0; i < 230; ++i) text += "31;10:00:00\n";
    ReadoutRecord readout{};
    punchesFromText(readout, text);
    EXPECT_EQ(readout.punchCount, kReadoutMaxPunches);
}

TEST(PunchText, EveryNonZeroCodeGoesRoundTripAndCodeZeroIsHidden) {
    ReadoutRecord readout{};
    for (int code = 1; code <= 200; ++code) {
        readout.punches[code - 1] =
            Punch{static_cast<std::uint8_t>(code), {}, static_cast<std::uint32_t>(code * 4700)};
    }
    readout.punchCount = 200;
    ReadoutRecord back{};
    punchesFromText(back, punchesToText(readout));
    ASSERT_EQ(back.punchCount, 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(back.punches[i].code, readout.punches[i].code);
        EXPECT_EQ(back.punches[i].time,
                  readout.punches[i].time / 100 * 100);  // shown in whole seconds
    }
    // Codes 201..255 in a second pass.
    ReadoutRecord high{};
    // Codes 201 to 255 do not fit in the first pass of 200 punches, so here they fill slots 0 to
    // 54.
    for (int code = 201; code <= 255; ++code)
        high.punches[code - 201] = Punch{static_cast<std::uint8_t>(code), {}, 3600000};
    // Slot 55 has code 0 and is not written out, so reading back gives 55 punches, with codes 201
    // + i.
    high.punches[55] = Punch{0, {}, 3700000};  // code 0 is not shown
    high.punchCount = 56;
    const std::string text = punchesToText(high);
    ReadoutRecord highBack{};
    punchesFromText(highBack, text);
    ASSERT_EQ(highBack.punchCount, 55);
    for (int i = 0; i < 55; ++i) EXPECT_EQ(highBack.punches[i].code, 201 + i);
}
