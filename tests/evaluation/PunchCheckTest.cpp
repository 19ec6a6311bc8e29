// Every check mode's edge cases as one table: (courses, punches, settings) -> (value, status,
// penalty, pattern), run through the whole readout application with the finish list kept by hand.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "CheckFixture.h"
#include "core/text/FixedText.h"
#include "evaluation/ApplyReadout.h"

namespace kestrelon::test {
namespace {

// One course to create through the fixture. firstMandatory is copied onto the course after it is
// created, and 0 in the mode 7 rows means no mandatory control.
struct CourseSpec {
    std::string name;
    std::vector<int> controls;
    int controlCount = -1;  // -1: the length of the list
    int firstMandatory = 0;
};

struct CheckCase {
    const char* title;
    int mode;
    // Later courses get no category; they exist only to be found by name (modes 2 and 8 by bib) or
    // by fitting the punches (modes 5 and 6).
    std::vector<CourseSpec> courses;  // the first is the course of the runner's category
    std::vector<int> punches;
    // The expected penalty is value × penaltySeconds: mode 3's value 2 × 60 = 120 and mode 4's
    // value 1 × 30 = 30. With 0 seconds the check sets a status instead, except in mode 4.
    int penaltySeconds = 0;
    int bib = 1;
    bool courseByBib = false;
    // A good check leaves this status as it was (7 stays 7), while the mode 5 and mode 9 rows
    // expect it reset to 0.
    int statusBefore = 0;
    // Expected:
    int value = 0;
    int status = 0;
    int penalty = 0;
    const char* pattern = nullptr;  // the comment afterwards; nullptr: left as it was
};

// Both ends are inclusive, so range(31, 40) gives ten codes; from > to gives an empty list.
std::vector<int> range(int from, int to) {
    std::vector<int> codes;
    for (int c = from; c <= to; ++c) codes.push_back(c);
    return codes;
}

// In mode 8 the pattern has one character per course control, '+' found and '-' missing: course
// 31..35 with punches 31..34 gives "++++-", and a 25-control course is cut to 20 characters.
const std::vector<CheckCase> kCases = {
    {.title = "mode 0 checks nothing", .mode = 0, .courses = {{"A", {31, 32}}}, .punches = {},
     .value = 0, .status = 0},
    {.title = "mode 1 allows extra and repeated punches", .mode = 1, .courses = {{"A", {31, 32, 33}}},
     .punches = {31, 40, 32, 31, 33}, .value = 1, .status = 0},
    {.title = "mode 1 order matters", .mode = 1, .courses = {{"A", {31, 32, 33}}},
     .punches = {32, 31, 33}, .value = 0, .status = 1},
    {.title = "mode 1 sees nothing after a code 0", .mode = 1, .courses = {{"A", {31, 32, 33}}},
     .punches = {31, 32, 0, 33}, .value = 0, .status = 1},
    {.title = "mode 1 empty course passes", .mode = 1, .courses = {{"A", {}}}, .punches = {50},
     .value = 1, .status = 0},
    {.title = "mode 1 good check keeps an earlier status", .mode = 1, .courses = {{"A", {31}}},
     .punches = {31}, .statusBefore = 7, .value = 1, .status = 7},
    {.title = "mode 2 course named by the bib", .mode = 2,
     .courses = {{"A", {31}}, {"15", {41, 42}}}, .punches = {41, 42}, .bib = 15, .value = 1, .status = 0},
    {.title = "mode 2 last course of that name", .mode = 2,
     .courses = {{"A", {31}}, {"15", {41}}, {"15", {42}}}, .punches = {41}, .bib = 15,
     .value = 0, .status = 1},
    {.title = "mode 3 distinct codes, 2 off the course", .mode = 3, .courses = {{"A", range(31, 40), 10}},
     .punches = {31, 32, 33, 34, 35, 36, 50, 51, 31}, .value = 2, .status = 1},
    {.title = "mode 3 penalty instead of status", .mode = 3, .courses = {{"A", range(31, 40), 10}},
     .punches = {31, 32, 33, 34, 35, 36, 50, 51, 31}, .penaltySeconds = 60, .value = 2, .status = 0,
     .penalty = 120},
    {.title = "mode 3 code 255 does not count", .mode = 3, .courses = {{"A", {31, 32, 33}}},
     .punches = {31, 32, 255}, .value = 1, .status = 1},
    {.title = "mode 4 collapsed string limited to n entries", .mode = 4, .courses = {{"A", {31, 32, 33}}},
     .punches = {31, 31, 32, 45, 33}, .penaltySeconds = 30, .value = 1, .status = 0, .penalty = 30},
    {.title = "mode 4 never sets a status", .mode = 4, .courses = {{"A", {31, 32, 33}}},
     .punches = {31, 31, 32, 45, 33}, .value = 1, .status = 0, .penalty = 0},
    {.title = "mode 4 order is free", .mode = 4, .courses = {{"A", {31, 32, 33}}},
     .punches = {33, 32, 31}, .penaltySeconds = 30, .value = 0, .status = 0, .penalty = 0},
    {.title = "mode 7 ignores punches before the first mandatory", .mode = 7,
     .courses = {{"A", {31, 40, 32}, 3, 40}}, .punches = {31, 40, 32}, .value = 1, .status = 1},
    {.title = "mode 7 counts from the first mandatory on", .mode = 7,
     .courses = {{"A", {31, 40, 32}, 3, 40}}, .punches = {40, 32, 31}, .value = 0, .status = 0},
    {.title = "mode 7 without a mandatory control counts all", .mode = 7,
     .courses = {{"A", {31, 40, 32}, 3, 0}}, .punches = {31, 40, 32}, .value = 0, .status = 0},
    {.title = "mode 8 one missing plus one extra", .mode = 8, .courses = {{"A", {31, 32, 33, 34, 35}}},
     .punches = {31, 32, 33, 34, 50, 51}, .value = 2, .status = 1, .pattern = "++++-"},
    {.title = "mode 8 penalty", .mode = 8, .courses = {{"A", {31, 32, 33, 34, 35}}},
     .punches = {31, 32, 33, 34, 50, 51}, .penaltySeconds = 60, .value = 2, .status = 0,
     .penalty = 120, .pattern = "++++-"},
    {.title = "mode 8 pattern cut to 20", .mode = 8, .courses = {{"A", range(1, 25)}},
     .punches = range(1, 25), .value = 0, .status = 0, .pattern = "++++++++++++++++++++"},
    {.title = "mode 8 course by bib", .mode = 8, .courses = {{"A", {31}}, {"7", {41, 42}}},
     .punches = {41}, .bib = 7, .courseByBib = true, .value = 1, .status = 1, .pattern = "+-"},
    {.title = "mode 9 pattern and status cleared", .mode = 9, .courses = {{"A", {31, 32, 33}}},
     .punches = {33, 31}, .statusBefore = 1, .value = 0, .status = 0, .pattern = "+-+"},
    {.title = "mode 5 first fitting course", .mode = 5, .courses = {{"A", {31, 32}}, {"B", {41, 42}}},
     .punches = {41, 42}, .statusBefore = 1, .value = 1, .status = 0},
    {.title = "mode 5 skips an empty course", .mode = 5, .courses = {{"E", {}}, {"B", {41}}},
     .punches = {50}, .value = 0, .status = 1},
    {.title = "mode 6 without a fitting course", .mode = 6, .courses = {{"A", {31}}},
     .punches = {50}, .value = 0, .status = 1},
};

class CheckModes : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckModes, ValueStatusPenaltyPattern) {
    const CheckCase& c = GetParam();
    CheckFixture f;
    const CategoryRecord* category = nullptr;
    for (const CourseSpec& spec : c.courses) {
        CourseRecord& course = f.addCourse(spec.name, spec.controls, spec.controlCount);
        course.firstMandatory = spec.firstMandatory;
        // Only the first course gets a category, which the runner then belongs to.
        if (!category) category = &f.addCategory(&course);
    }
    RunnerRecord& runner = f.addRunner(category, c.bib, 100);
    runner.status = static_cast<std::uint8_t>(c.statusBefore);
    // The comment is preset to "note", so a row expecting no pattern can check that the comment
    // was left untouched.
    setFieldText(runner.comment, "note");
    // The readout is created with the same 100 that the runner was given.
    const ReadoutRecord& readout = f.addReadout(100, c.punches);
    f.settings().checkMode = static_cast<std::uint8_t>(c.mode);
    f.settings().penaltySeconds = c.penaltySeconds;
    f.settings().courseByBibMode8 = c.courseByBib ? 1 : 0;

    // The whole readout application runs, not only the punch check, so status, penalty and comment
    // are read back from the runner afterwards.
    const ApplyReadoutResult result = applyReadout(f.readoutContext(), runner, readout);

    EXPECT_EQ(result.check.value, c.value);
    EXPECT_EQ(runner.status, c.status);
    EXPECT_EQ(runner.penalty, c.penalty);
    EXPECT_EQ(fieldText(runner.comment), c.pattern ? c.pattern : "note");
}

INSTANTIATE_TEST_SUITE_P(AllModes, CheckModes, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.title;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(MarkedRoute, StoresDistinctCodesAndControlsFound) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31, 32, 33, 34, 35});
    RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 1, 100);
    f.settings().checkMode = 8;
    // Punches 31, 32, 50, 33, 34, 51, 31 contain six distinct codes, the repeated 31 counting
    // once, which gives scorePoints 6. Four of them, 31 to 34, are course controls, which gives
    // foxCount 4.
    checkPunches(f.checkContext(), runner, f.addReadout(100, {31, 32, 50, 33, 34, 51, 31}));
    EXPECT_EQ(runner.scorePoints, 6u);
    EXPECT_EQ(runner.foxCount, 4u);
}

}  // namespace
}  // namespace kestrelon::test
