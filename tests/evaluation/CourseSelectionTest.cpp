// Check modes 5 and 6: the selected course, the runner's new name, category and status, the
// sounds, and the labyrinth variants with the "DSQ" category.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/PunchCheck.h"

namespace kestrelon::test {
namespace {

// Checks the course-selection check modes 5 and 6. The course a readout fits is found, and the
// runner's name, category, status and sound change according to the mode and the labyrinth
// setting. Mode 5 appends a course tag to the name; mode 6 moves the runner into the first
// category of the course. With labyrinthCreate both modes do both, and a miss puts the runner into
// a "DSQ" category with id 0, created once.
class Selection : public ::testing::Test {
protected:
    // The first category made for course B is categoryB, so mode 6 must choose it over the later
    // one. The runner starts without a category (id 999).
    void SetUp() override {
        courseA = &f.addCourse("A", {31, 32});
        courseB = &f.addCourse("Long12345", {41, 42});
        f.addCategory(courseA);
        categoryB = &f.addCategory(courseB);
        f.addCategory(courseB);
        runner = &f.addRunner(nullptr, 1, 100, "Ivanov Ivan");
    }
    // Each call stores a new readout for card 100 and runs the check on it.
    PunchCheckResult check(int mode, const std::vector<int>& punches) {
        f.settings().checkMode = static_cast<std::uint8_t>(mode);
        return runPunchCheck(f.checkContext(), *runner, f.addReadout(100, punches));
    }
    // The name field holds CP1251 text; it is converted so the Cyrillic tag compares as UTF-8.
    std::string name() const { return cp1251ToUtf8(fieldText(runner->name)); }

    CheckFixture f;
    CourseRecord* courseA = nullptr;
    CourseRecord* courseB = nullptr;
    CategoryRecord* categoryB = nullptr;
    RunnerRecord* runner = nullptr;
};

TEST_F(Selection, Mode5TagsTheNameWithTheCourse) {
    runner->status = StatusWrongPunch;
    // Punches 41, 31, 42 still fit course B; the extra 31 does not stop the match.
    const PunchCheckResult result = check(5, {41, 31, 42});
    EXPECT_EQ(result.value, 1);
    EXPECT_EQ(result.course, courseB);
    // The name is padded to 20 characters and followed by the first four characters of the course
    // name, "Long" from "Long12345".
    EXPECT_EQ(name(), "Ivanov Ivan         Long");
    EXPECT_EQ(runner->status, StatusOk);
    EXPECT_EQ(runner->categoryId, 999) << "mode 5 leaves the category";
    EXPECT_EQ(f.sound.played, std::vector<std::string>{"/sounds/ok.wav"});
    // Checking again (receipt, lists) gives the same name.
    check(5, {41, 31, 42});
    EXPECT_EQ(name(), "Ivanov Ivan         Long");
}

TEST_F(Selection, Mode5WithoutCourseMarksTheName) {
    const PunchCheckResult result = check(5, {50});
    EXPECT_EQ(result.value, 0);
    EXPECT_EQ(result.course, nullptr);
    // Without a course, "---" takes the tag's place at the same 24-character width.
    EXPECT_EQ(name(), "Ivanov Ivan          ---");
    EXPECT_EQ(runner->status, StatusWrongPunch);
    EXPECT_EQ(f.sound.played, std::vector<std::string>{"/sounds/bad.wav"});
}

TEST_F(Selection, Mode6AssignsTheFirstCategoryOfTheCourseSilently) {
    runner->status = StatusWrongPunch;
    EXPECT_EQ(check(6, {41, 42}).course, courseB);
    EXPECT_EQ(runner->categoryId, categoryB->id);
    EXPECT_EQ(runner->status, StatusOk);
    EXPECT_EQ(name(), "Ivanov Ivan");
    EXPECT_TRUE(f.sound.played.empty());
}

TEST_F(Selection, Mode6WithoutCourseChangesNothing) {
    EXPECT_EQ(check(6, {50}).value, 0);
    EXPECT_EQ(runner->categoryId, 999);
    // Status stays as the runner was created, since nothing was selected.
    EXPECT_EQ(runner->status, StatusOk);
    EXPECT_EQ(name(), "Ivanov Ivan");
}

TEST_F(Selection, LabyrinthFitNamesCourseAndCategory) {
    f.settings().labyrinthCreate = 1;
    for (int mode : {5, 6}) {
        setFieldText(runner->name, "Petrov Petr Petrovich");
        runner->categoryId = 0;
        EXPECT_EQ(check(mode, {41, 42}).value, 1);
        // In labyrinth mode the name is cut to 15 characters, and then a space, "Дист" and the
        // four-character course tag follow.
        EXPECT_EQ(name(), "Petrov Petr Pet ДистLong");
        EXPECT_EQ(runner->categoryId, categoryB->id);
        EXPECT_EQ(runner->status, StatusOk);
    }
    EXPECT_EQ(f.sound.played, (std::vector<std::string>{"/sounds/ok.wav", "/sounds/ok.wav"}));
}

TEST_F(Selection, LabyrinthMissPutsTheRunnerIntoDsqOnce) {
    f.settings().labyrinthCreate = 1;
    const int categoriesBefore = f.competition->categories.count();
    // Both modes move the runner into category 0 on a miss. The second mode reuses the "DSQ"
    // category the first one created, so the count grows by one only.
    for (int mode : {6, 5}) {
        runner->categoryId = categoryB->id;
        runner->status = StatusOk;
        EXPECT_EQ(check(mode, {50}).value, 0);
        EXPECT_EQ(name(), "Ivanov Ivan          ---");
        EXPECT_EQ(runner->status, StatusWrongPunch);
        EXPECT_EQ(runner->categoryId, 0);
    }
    ASSERT_EQ(f.competition->categories.count(), categoriesBefore + 1);
    const CategoryRecord* dsq = f.competition->findCategory(0);
    ASSERT_NE(dsq, nullptr);
    EXPECT_EQ(fieldText(dsq->name), "DSQ");
    EXPECT_EQ(f.sound.played, (std::vector<std::string>{"/sounds/bad.wav", "/sounds/bad.wav"}));
}

}  // namespace
}  // namespace kestrelon::test
