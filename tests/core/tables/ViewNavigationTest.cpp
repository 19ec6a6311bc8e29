/*
 * Checks ViewNavigator, which moves the cursor and the first visible row of the current view over
 * a Competition, with a page of ten rows. In the runner view the rows run from 0 to the first
 * empty slot, so the cursor can rest on the empty entry row below the last runner; in a full table
 * it stops at the last slot. Each view mode keeps its own cursor, and display pages such as the
 * commentator view have none.
 */
#include <gtest/gtest.h>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/tables/ViewNavigation.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

class ViewNavigationTest : public ::testing::Test {
protected:
    // Runners get the numbers 1 to n and fill the table with no gap, so row n is the entry row.
    void runners(int n) {
        for (int i = 0; i < n; ++i) c.addRunner(op)->bib = static_cast<std::uint16_t>(i + 1);
    }
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    // 10 is the number of visible rows; the page and scroll expectations below depend on it.
    ViewNavigator nav{c, 10};
};

TEST_F(ViewNavigationTest, DownStopsOnTheEmptyRowBelowTheLastRecord) {
    runners(3);
    // With three runners the cursor reaches row 3, the empty row after them, and goes no further.
    for (int i = 0; i < 10; ++i) nav.down();
    EXPECT_EQ(nav.currentRow(), 3);
    nav.up();
    EXPECT_EQ(nav.currentRow(), 2);
    for (int i = 0; i < 10; ++i) nav.up();
    EXPECT_EQ(nav.currentRow(), 0);
}

TEST_F(ViewNavigationTest, DownStopsAtTheLastSlotOfAFullTable) {
    nav.setMode(ViewMode::ControlPoints);  // every one of the 257 rows is a record
    nav.end();
    EXPECT_EQ(nav.currentRow(), 256);
    nav.down();
    EXPECT_EQ(nav.currentRow(), 256);
    // The last page shows rows 247 to 256: the first visible row is the cursor minus the page size
    // plus one.
    EXPECT_EQ(nav.firstRow(), 256 - 10 + 1);
}

TEST_F(ViewNavigationTest, FirstVisibleRowFollowsTheCursorByOneRow) {
    runners(30);
    // Nine steps reach row 9, still the last visible row, so the view does not scroll yet.
    for (int i = 0; i < 9; ++i) nav.down();
    EXPECT_EQ(nav.firstRow(), 0);
    nav.down();
    EXPECT_EQ(nav.currentRow(), 10);
    // The tenth step scrolls by a single row, not by a page.
    EXPECT_EQ(nav.firstRow(), 1);
    for (int i = 0; i < 10; ++i) nav.up();
    EXPECT_EQ(nav.currentRow(), 0);
    EXPECT_EQ(nav.firstRow(), 0);
}

TEST_F(ViewNavigationTest, PagesMoveByAPageAndNeverPastTheEntryRow) {
    runners(25);
    // pageDown moves both the cursor and the first visible row by ten.
    nav.pageDown();
    EXPECT_EQ(nav.currentRow(), 10);
    EXPECT_EQ(nav.firstRow(), 10);
    nav.pageDown();
    nav.pageDown();
    // The third page would reach row 30 but stops at 25, the entry row below the 25 runners.
    EXPECT_EQ(nav.currentRow(), 25);
    nav.pageUp();
    // 25 - 10 = 15.
    EXPECT_EQ(nav.currentRow(), 15);
    nav.pageUp();
    nav.pageUp();
    EXPECT_EQ(nav.currentRow(), 0);
    EXPECT_EQ(nav.firstRow(), 0);
}

TEST_F(ViewNavigationTest, CtrlEndFindsTheFirstEmptySlotAndCtrlHomeRowZero) {
    runners(25);
    nav.end();
    EXPECT_EQ(nav.currentRow(), 25);
    // 16 = 25 - 10 + 1, so the entry row is the last visible row.
    EXPECT_EQ(nav.firstRow(), 16);
    nav.home();
    EXPECT_EQ(nav.currentRow(), 0);
    EXPECT_EQ(nav.firstRow(), 0);
}

TEST_F(ViewNavigationTest, PositionsAreKeptPerModeAndModesStopAtBothEnds) {
    runners(5);
    nav.down();
    nav.down();
    // Clubs follows Runners, and a mode not yet visited starts at row 0.
    nav.nextMode();
    EXPECT_EQ(nav.mode(), ViewMode::Clubs);
    EXPECT_EQ(nav.currentRow(), 0);
    nav.previousMode();
    // Back in the runner view, the cursor is at row 2 again.
    EXPECT_EQ(nav.currentRow(), 2);
    // previousMode at the first mode stays there.
    nav.previousMode();
    EXPECT_EQ(nav.mode(), ViewMode::Runners);
    for (int i = 0; i < 12; ++i) nav.nextMode();
    // Stepping past the last mode, Overview, stays on it.
    EXPECT_EQ(nav.mode(), ViewMode::Overview);
}

// The finish view finds runners by number: a committed number change is there at once.
TEST_F(ViewNavigationTest, TheFinishViewFindsACommittedNumber) {
    runners(2);
    // Writing the number directly leaves the number index stale until a change that touches the
    // record is committed.
    c.runners[1].bib = 77;
    EXPECT_EQ(c.runnerByBib(77), nullptr);
    document.commit(Change().touchRecord(TableKind::Runners, 1));
    nav.setMode(ViewMode::Finish);
    EXPECT_EQ(c.runnerByBib(77), &c.runners[1]);
}

TEST_F(ViewNavigationTest, ClickSelectsAVisibleRowInsideTheTable) {
    runners(3);
    EXPECT_TRUE(nav.selectVisibleRow(7));  // an empty row is still a row
    EXPECT_EQ(nav.currentRow(), 7);
    // Row 10 would be the eleventh row of a ten-row page.
    EXPECT_FALSE(nav.selectVisibleRow(10));
    nav.setMode(ViewMode::ControlPoints);
    // With the first visible row at 250, visible rows 0 to 6 map to table rows 250 to 256.
    nav.setFirstRow(250);
    EXPECT_FALSE(nav.selectVisibleRow(7));  // row 257 does not exist
    EXPECT_TRUE(nav.selectVisibleRow(6));
    EXPECT_EQ(nav.currentRow(), 256);
}

TEST_F(ViewNavigationTest, DisplayPagesHaveNoCursor) {
    runners(3);
    // Commentator is a display page: moves and clicks leave the cursor at 0, and selection fails.
    nav.setMode(ViewMode::Commentator);
    nav.down();
    nav.end();
    EXPECT_FALSE(nav.selectVisibleRow(1));
    EXPECT_EQ(nav.currentRow(), 0);
}

}  // namespace
