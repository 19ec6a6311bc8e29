// A missing category or course: the message, value 0, and what that value means per mode.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "evaluation/ApplyReadout.h"
#include "evaluation/ArdfFoxes.h"
#include "evaluation/PunchCheck.h"

namespace kestrelon::test {
namespace {

// Checks how the punch check reacts when a runner's category or its course is missing. For each
// check mode the operator must see the matching message, the check's value must be 0, and the
// runner's status afterwards tells what that 0 means in that mode. Special cases cover mode 2,
// which picks the course named by the bib, the silent selection modes 5 and 6, and the ARDF pass
// stopping at the first runner without a category.
constexpr const char* kNoCategory = "Нет такой группы !";
constexpr const char* kNoCourse = "Нет такой дистанции !";

// One row: the check mode, whether the category exists but lacks a course or is missing itself,
// the message expected, and the status expected afterwards.
struct MissingCase {
    int mode;
    bool categoryExists;  // false: the runner's category is missing; true: its course is
    const char* message;
    int statusAfter;      // the in-order modes count 0 as a wrong punch, the counting modes not
};

class MissingRecords : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingRecords, ReportedAndValueZero) {
    const MissingCase& c = GetParam();
    CheckFixture f;
    f.addCourse("A", {31});
    const CategoryRecord* category = nullptr;
    if (c.categoryExists) category = &f.addCategory(nullptr);  // course id 0 exists nowhere
    // A null category gives the runner the fixture's missing category id.
    RunnerRecord& runner = f.addRunner(category, 1, 100);
    const ReadoutRecord& readout = f.addReadout(100, {31});
    f.settings().checkMode = static_cast<std::uint8_t>(c.mode);
    f.op.expectMessage(c.message);

    EXPECT_EQ(applyPunchCheck(f.checkContext(), runner, readout).value, 0);
    EXPECT_EQ(runner.status, c.statusAfter);
}

// Only mode 1 turns the missing record into status 1; modes 3, 4, 7 and 8 leave the status at 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, MissingRecords,
    ::testing::Values(MissingCase{1, false, kNoCategory, 1}, MissingCase{1, true, kNoCourse, 1},
                      MissingCase{3, false, kNoCategory, 0}, MissingCase{3, true, kNoCourse, 0},
                      MissingCase{4, false, kNoCategory, 0}, MissingCase{4, true, kNoCourse, 0},
                      MissingCase{7, false, kNoCategory, 0}, MissingCase{7, true, kNoCourse, 0},
                      MissingCase{8, false, kNoCategory, 0}, MissingCase{8, true, kNoCourse, 0}));

// Mode 2 looks for a course named by the bib: bib 15 has no course "15", only "12", so the message
// appears and the runner gets a wrong punch.
TEST(MissingRecords, Mode2WithoutACourseNamedByTheBib) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("12", {31});
    RunnerRecord& runner = f.addRunner(&f.addCategory(&course), 15, 100);
    const ReadoutRecord& readout = f.addReadout(100, {31});
    f.settings().checkMode = 2;
    f.op.expectMessage(kNoCourse);
    EXPECT_EQ(applyPunchCheck(f.checkContext(), runner, readout).value, 0);
    EXPECT_EQ(runner.status, StatusWrongPunch);
}

// The course name "Open" reads as the number 0, but a runner with bib 0 still finds no course and
// gets the message.
TEST(MissingRecords, Mode2RunnerWithoutBibMatchesNoTextNamedCourse) {
    CheckFixture f;
    f.addCourse("Open", {31});  // reads as the number 0
    RunnerRecord& runner = f.addRunner(nullptr, 0, 100);
    const ReadoutRecord& readout = f.addReadout(100, {31});
    f.settings().checkMode = 2;
    f.op.expectMessage(kNoCourse);
    EXPECT_EQ(checkPunches(f.checkContext(), runner, readout), 0);
}

// The runner's category is missing and code 50 fits no course. Modes 5 and 6 still show no
// message, because the scripted operator would fail on one, yet they return 0 with a wrong punch.
TEST(MissingRecords, SelectionModesStaySilent) {
    for (int mode : {5, 6}) {
        CheckFixture f;  // the scripted operator fails on any message
        f.addCourse("A", {31});
        RunnerRecord& runner = f.addRunner(nullptr, 1, 100);
        const ReadoutRecord& readout = f.addReadout(100, {50});
        f.settings().checkMode = static_cast<std::uint8_t>(mode);
        EXPECT_EQ(applyPunchCheck(f.checkContext(), runner, readout).value, 0);
        EXPECT_EQ(runner.status, StatusWrongPunch);
    }
}

// The second runner's category is missing, so the pass shows the message once and stops. The first
// runner is counted (2), while the third keeps 0 although its card fits the course.
TEST(MissingRecords, ArdfPassStopsAtTheFirstMissingCategory) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31, 32});
    const CategoryRecord& category = f.addCategory(&course);
    RunnerRecord& first = f.addRunner(&category, 1, 101);
    f.addRunner(nullptr, 2, 102);
    RunnerRecord& third = f.addRunner(&category, 3, 103);
    for (int card : {101, 102, 103}) f.addReadout(card, {31, 32});
    f.op.expectMessage(kNoCategory);

    countFoxes(*f.competition, f.op);

    EXPECT_EQ(first.foxCount, 2u);
    EXPECT_EQ(third.foxCount, 0u);
}

}  // namespace
}  // namespace kestrelon::test
