/*
 * Exercises the finish list: stamping crossings into entries, the mark toggle at the cursor, and
 * numbering relay bibs from earlier crossings. Each fixture test starts with a fresh Document and
 * works on its competition's finish table through the addFinish helper. A ScriptedOperator is
 * passed to any call that may message the operator. stampCrossing returns the row it wrote, or -1
 * when it wrote nothing.
 */
#include <gtest/gtest.h>

#include "timing/FinishList.h"
#include "core/document/Document.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

class FinishListTest : public ::testing::Test {
protected:
    Document document;
    // c is bound to the document's competition, so it has to be declared after document; members
    // are initialized in declaration order.
    Competition& c = document.competition();
    ScriptedOperator op;
};

TEST_F(FinishListTest, StampsFillEntriesTypedInAdvanceInOrderThenAppend) {
    addFinish(c, 4, hms(10, 0, 0));
    addFinish(c, 11, 0);
    addFinish(c, 12, 0);
    addFinish(c, 13, 0);
    const std::uint32_t stamps[] = {hms(10, 1, 0), hms(10, 2, 0), hms(10, 3, 0), hms(10, 4, 0)};
    // The returned row climbs from 1 to 4: rows 1 to 3 are the entries typed in advance, and the
    // fourth stamp finds none left, so it appends row 4 with bib 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stampCrossing(document, stamps[i], false, op), i + 1);
    ASSERT_EQ(c.finish.count(), 5);
    const int bibs[] = {4, 11, 12, 13, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.finish[i].bib, bibs[i]) << i;
        EXPECT_EQ(c.finish[i].time, i == 0 ? hms(10, 0, 0) : stamps[i - 1]) << i;
    }
    EXPECT_TRUE(c.modified);
}

TEST_F(FinishListTest, AnEntryTypedInAdvanceBeforeAStampedOneIsNotFilled) {
    addFinish(c, 11, 0);
    addFinish(c, 4, hms(10, 0, 0));
    // Row 0 lies before the stamped row 1, so the stamp appends at row 2 rather than filling it.
    EXPECT_EQ(stampCrossing(document, hms(10, 1, 0), false, op), 2);
    EXPECT_EQ(c.finish[0].time, 0u);
}

TEST_F(FinishListTest, NextDaySwitchAddsADayAndTheClockIsMasked) {
    // The high byte is set so that masking can be seen: it must not reach the stored time, while
    // the true flag adds kDayLength.
    stampCrossing(document, hms(0, 10, 0) | 0x05000000u, true, op);
    EXPECT_EQ(c.finish[0].time, hms(0, 10, 0) + kDayLength);
}

TEST_F(FinishListTest, QuickStampsEachGetTheirOwnEntry) {
    // A right double-click arrives as a press and a double-click: two stamps, same clock value.
    EXPECT_EQ(stampCrossing(document, hms(10, 0, 0), false, op), 0);
    EXPECT_EQ(stampCrossing(document, hms(10, 0, 0), false, op), 1);
    EXPECT_EQ(c.finish.count(), 2);
}

TEST_F(FinishListTest, AFullListTakesNoMoreAndSaysSo) {
    while (!c.finish.full()) addFinish(c, 0, hms(9, 0, 0));
    op.expectMessage("Финиш заполнен");
    // A result of -1 means nothing was written; the count stays at capacity and the last entry
    // keeps its 9:00 time.
    EXPECT_EQ(stampCrossing(document, hms(10, 0, 0), false, op), -1);
    EXPECT_EQ(c.finish.count(), FinishTable::kCapacity);
    EXPECT_EQ(c.finish[FinishTable::kCapacity - 1].time, hms(9, 0, 0));
}

TEST_F(FinishListTest, InsertTogglesTheMarkAndMovesDown) {
    addFinish(c, 1, hms(10, 0, 0)).source = 0x03;
    // The toggle flips bit 0x80 of source (0x03 becomes 0x83) and moves the cursor one row down.
    toggleMarkAtCursor(document);
    EXPECT_EQ(c.finish[0].source, 0x83);
    EXPECT_EQ(finishCursor(c), 1);
    toggleMarkAtCursor(document);  // past the last entry: nothing to mark, no move
    EXPECT_EQ(finishCursor(c), 1);
    // finishCursor returns a reference, so the cursor can be put back on row 0 directly.
    finishCursor(c) = 0;
    toggleMarkAtCursor(document);
    EXPECT_EQ(c.finish[0].source, 0x03);
}

TEST(RelayNumberedBib, CountsEarlierCrossingsOfTheTeam) {
    Document document;
    Competition& c = document.competition();
    for (int bib : {1015, 7, 2015, 1016, 0}) addFinish(c, bib, hms(10, 0, 0));
    // The bib is the leg number times 1000 plus the team. Rows 0 to 4 hold two crossings of team
    // 15 (1015, 2015), so the third leg gives 3015. Above row 2 there is only 1015, giving 2015.
    // Team 16 has one crossing, giving 2016, and team 17 has none, giving 1017.
    EXPECT_EQ(relayNumberedBib(c.finish, 5, 15), 3015);
    EXPECT_EQ(relayNumberedBib(c.finish, 2, 15), 2015);  // only entries above the row count
    EXPECT_EQ(relayNumberedBib(c.finish, 5, 16), 2016);
    EXPECT_EQ(relayNumberedBib(c.finish, 5, 17), 1017);
}

}  // namespace
