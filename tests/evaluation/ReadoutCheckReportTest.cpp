// The report behind `kestrelon-cli check`: one line per readout with a runner, nothing changed.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "core/text/FixedText.h"
#include "evaluation/ReadoutCheckReport.h"

namespace kestrelon::test {
namespace {

// Course M21 has controls 31, 32 and 33. Bib 5 carries card 101 and bib 6 carries card 102. The
// readouts are stored in this order: card 102 skipping 32, card 999, then card 101 with every
// control.
class Report : public ::testing::Test {
protected:
    void SetUp() override {
        CourseRecord& course = f.addCourse("M21", {31, 32, 33});
        const CategoryRecord& category = f.addCategory(&course);
        good = &f.addRunner(&category, 5, 101);
        bad = &f.addRunner(&category, 6, 102);
        setFieldText(good->comment, "club note");
        f.addReadout(102, {31, 33});
        f.addReadout(999, {31});  // nobody carries this card
        f.addReadout(101, {31, 32, 33});
    }
    CheckFixture f;
    RunnerRecord* good = nullptr;
    RunnerRecord* bad = nullptr;
};

// Card 999 has no runner and yields no line, so two lines remain, in stored readout order: 102
// before 101. Mode 1 gives value 0 and a wrong-punch status for the card that skipped a control,
// and value 1 for the full card.
TEST_F(Report, Mode1LinesInReadoutOrderWithoutPattern) {
    f.settings().checkMode = 1;
    const auto lines = checkAllReadouts(f.checkContext());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].cardNumber, 102u);
    EXPECT_EQ(lines[0].bib, 6);
    EXPECT_EQ(lines[0].courseName, "M21");
    EXPECT_EQ(lines[0].value, 0);
    EXPECT_EQ(lines[0].status, StatusWrongPunch);
    EXPECT_FALSE(lines[0].pattern);
    EXPECT_EQ(lines[1].cardNumber, 101u);
    EXPECT_EQ(lines[1].value, 1);
    EXPECT_EQ(lines[1].status, StatusOk);
    EXPECT_EQ(bad->status, StatusOk) << "runners are put back after their line";
}

// Mode 8 adds a pattern with one sign per course control, '-' for the skipped 32. It also adds a
// penalty equal to the 60 penaltySeconds. Afterwards the runners' comment and penalty are
// unchanged.
TEST_F(Report, Mode8PatternAndPenaltyLeaveTheRunnersAsTheyWere) {
    f.settings().checkMode = 8;
    f.settings().penaltySeconds = 60;
    const auto lines = checkAllReadouts(f.checkContext());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pattern, "+-+");
    EXPECT_EQ(lines[0].penalty, 60);
    EXPECT_EQ(lines[1].pattern, "+++");
    EXPECT_EQ(fieldText(good->comment), "club note");
    EXPECT_EQ(bad->penalty, 0);
}

TEST_F(Report, MissingCourseGivesNoCourseName) {
    f.settings().checkMode = 2;  // no course is named 5 or 6
    // One message is expected per readout that has a runner, two in all.
    f.op.expectMessage("Нет такой дистанции !");
    f.op.expectMessage("Нет такой дистанции !");
    const auto lines = checkAllReadouts(f.checkContext());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].courseName);
    EXPECT_EQ(lines[0].status, StatusWrongPunch);
}

}  // namespace
}  // namespace kestrelon::test
