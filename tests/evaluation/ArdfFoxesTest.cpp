// The ARDF pass over all runners.

#include <gtest/gtest.h>

#include "CheckFixture.h"
#include "core/text/FixedText.h"
#include "evaluation/ArdfFoxes.h"

namespace kestrelon::test {
namespace {

// Checks that the fox count pass scores each runner from the first stored readout of their card.
// Course 31–34 against punches 34, 31, 99, 31 gives two foxes and the mark string "+--+", one sign
// per course control: the repeated 31 counts once and 99 is ignored. Runners with bib 0 or card 0
// keep their comment.
TEST(ArdfFoxes, CountsFromTheFirstReadoutOfEachCard) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31, 32, 33, 34});
    const CategoryRecord& category = f.addCategory(&course);
    RunnerRecord& found = f.addRunner(&category, 1, 101);
    RunnerRecord& noBib = f.addRunner(&category, 0, 102);
    RunnerRecord& noCard = f.addRunner(&category, 3, 0);
    setFieldText(noBib.comment, "keep");
    setFieldText(noCard.comment, "keep");
    f.addReadout(101, {34, 31, 99, 31});
    // If this later readout were used, all four controls would match and the count would be 4, not
    // 2.
    f.addReadout(101, {31, 32, 33, 34});  // a later readout of the same card is not used
    f.addReadout(102, {31});

    countFoxes(*f.competition, f.op);

    EXPECT_EQ(found.foxCount, 2u);
    EXPECT_EQ(fieldText(found.comment), "+--+");
    EXPECT_EQ(fieldText(noBib.comment), "keep");
    EXPECT_EQ(fieldText(noCard.comment), "keep");
}

}  // namespace
}  // namespace kestrelon::test
