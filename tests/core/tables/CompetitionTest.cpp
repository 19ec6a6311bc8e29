/*
 * Tests the Competition's record bookkeeping directly: new ids and default names, refusing to
 * delete a club in use, the delete bin and its undo, the yes/no question before deleting a finish
 * line, counters refreshed by a commit, the bib index, full tables and failed allocation, and
 * clearAll. The fixture adds runners and finish lines through a scripted operator. The operator
 * supplies answers and keeps the messages and questions shown, so tests can check their text and
 * caption.
 */
#include <gtest/gtest.h>

#include "core/tables/Competition.h"
#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

class CompetitionTest : public ::testing::Test {
protected:
    RunnerRecord& runner(int bib, int category = 0, int club = 0) {
        RunnerRecord* r = c.addRunner(op);
        r->bib = static_cast<std::uint16_t>(bib);
        r->categoryId = static_cast<std::int16_t>(category);
        r->clubId = static_cast<std::int16_t>(club);
        return *r;
    }
    void finishLine(int bib) {
        const int slot = c.createRecord(TableKind::Finish, op);
        c.finish[slot].bib = static_cast<std::uint16_t>(bib);
    }

    Document document;

    // Declared after document, so the reference binds to an already built competition.
    Competition& c = document.competition();
    ScriptedOperator op;
};

// Clubs 1–4 are added and slot 3 is deleted, leaving club 4 in the bin; the next club still gets 5
// because binned records count. The default club name carries that id, and the first category and
// course take number 1 and a 120-minute limit.
TEST_F(CompetitionTest, NewIdentifiersCountTheBin) {
    for (int i = 0; i < 4; ++i) c.addClub(op);
    ASSERT_TRUE(c.deleteRecord(TableKind::Clubs, 3, op));  // club 4 is in the bin
    ClubRecord* club = c.addClub(op);
    EXPECT_EQ(club->id, 5);
    EXPECT_EQ(fieldText(club->name), "Team # 5");
    EXPECT_EQ(cp1251ToUtf8(fieldText(c.addCategory(op)->name)), "Группа1");
    CourseRecord* course = c.addCourse(op);
    EXPECT_EQ(fieldText(course->name), "Cours1");
    EXPECT_EQ(course->timeLimitMin, 120);
}

// Runner ids above 30000 are ignored when the next id is found: with 40000 and 7 present, the next
// is 8.
TEST_F(CompetitionTest, RunnerIdentifiersAbove30000DoNotCount) {
    runner(1).id = 40000;
    runner(2).id = 7;
    EXPECT_EQ(c.nextId(TableKind::Runners), 8);
}

TEST_F(CompetitionTest, ClubInUseIsRefusedUntilItsRunnerIsGone) {
    c.addClub(op);
    runner(1, 0, 1);
    op.expectMessage("Коллектив используется");
    EXPECT_FALSE(c.deleteRecord(TableKind::Clubs, 0, op));
    EXPECT_EQ(op.shown().back().caption, "ОШИБКА");
    EXPECT_TRUE(c.deleteRecord(TableKind::Runners, 0, op));
    EXPECT_TRUE(c.deleteRecord(TableKind::Clubs, 0, op));
    EXPECT_EQ(c.clubs.count(), 0);
}

// Deleting slot 0 twice removes bibs 1 and 2, then slot 1 of the remaining 3, 4, 5 removes 4. Undo
// restores the last deleted first, appending after the live records, and returns the slot: 4 goes
// to slot 2, 2 to slot 3, 1 to slot 4. An empty bin gives −1.
TEST_F(CompetitionTest, UndoRestoresLastDeletedFirstAtTheEnd) {
    for (int bib = 1; bib <= 5; ++bib) runner(bib);
    ASSERT_TRUE(c.deleteRecord(TableKind::Runners, 0, op));  // 1
    ASSERT_TRUE(c.deleteRecord(TableKind::Runners, 0, op));  // 2
    ASSERT_TRUE(c.deleteRecord(TableKind::Runners, 1, op));  // 4
    ASSERT_EQ(c.runners.count(), 2);
    EXPECT_EQ(c.undoDelete(TableKind::Runners), 2);
    EXPECT_EQ(c.undoDelete(TableKind::Runners), 3);
    EXPECT_EQ(c.undoDelete(TableKind::Runners), 4);
    EXPECT_EQ(c.undoDelete(TableKind::Runners), -1);
    const int expected[] = {3, 5, 4, 2, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.runners[i].bib, expected[i]);
}

TEST_F(CompetitionTest, FinishLineIsDeletedOnlyOnYes) {
    finishLine(3);
    op.answerNo();
    EXPECT_FALSE(c.deleteRecord(TableKind::Finish, 0, op));
    op.answerYes();
    EXPECT_TRUE(c.deleteRecord(TableKind::Finish, 0, op));
    EXPECT_EQ(op.questions().back(), "Удалить строку финиша?");
    EXPECT_EQ(c.finish.count(), 0);
}

TEST_F(CompetitionTest, CountersFollowRunnersMarksAndFinishes) {
    CourseRecord* course = c.addCourse(op);
    CategoryRecord* category = c.addCategory(op);
    category->courseId = static_cast<std::int16_t>(course->id);
    c.addClub(op);
    runner(1, category->id, 1).marked = 1;
    runner(2, category->id, 1);
    runner(3, 99, 1);  // a missing category is counted nowhere but in the club
    finishLine(1);
    finishLine(1);
    finishLine(42);  // no runner: counted nowhere
    document.commit(Change::all());
    EXPECT_EQ(category->runnerCount, 2);
    EXPECT_EQ(category->markedCount, 1);
    EXPECT_EQ(category->finisherCount, 2);
    EXPECT_EQ(course->runnerCount, 2);
    EXPECT_EQ(course->finisherCount, 2);
    EXPECT_EQ(c.clubs[0].runnerCount, 3);
    EXPECT_EQ(c.clubs[0].markedCount, 1);
}

// When two runners share bib 7, the index points to the later slot, whose id is 2. lapCount counts
// both finish lines, and bib 0 is never indexed.
TEST_F(CompetitionTest, SharedStartNumberIndexesTheLaterSlot) {
    runner(7).id = 1;
    runner(7).id = 2;
    finishLine(7);
    finishLine(7);
    Document::rebuildIndexes(c);
    EXPECT_EQ(c.runnerByBib(7)->id, 2);
    EXPECT_EQ(c.lapCount[7], 2);
    EXPECT_EQ(c.runnerByBib(0), nullptr);
}

// On an empty competition the control-point table reports slot 256 as free. With allocation
// failure switched on, runner and club creation each fail with their own message and return −1.
// Filling the finish table to capacity leaves no free slot, so one more create also returns −1.
TEST_F(CompetitionTest, FullTableAndOutOfMemory) {
    EXPECT_EQ(c.findFreeSlot(TableKind::ControlPoints), 256);
    c.setAllocationFailureForTesting(true);
    op.expectMessage("Нет памяти для создания записи");
    EXPECT_EQ(c.createRecord(TableKind::Runners, op), -1);
    op.expectMessage("Нет памяти!");
    EXPECT_EQ(c.createRecord(TableKind::Clubs, op), -1);
    c.setAllocationFailureForTesting(false);
    for (int i = 0; i < FinishTable::kCapacity; ++i) ASSERT_GE(c.createRecord(TableKind::Finish, op), 0);
    EXPECT_EQ(c.findFreeSlot(TableKind::Finish), -1);
    EXPECT_EQ(c.createRecord(TableKind::Finish, op), -1);
}

// Besides emptying tables, control points, filters and view rows, clearAll puts the settings back
// to defaults that are not all zero: bytes 1056 and 1089 become 1.
TEST_F(CompetitionTest, ClearAllResetsEverything) {
    runner(5);
    c.controlPoints[31].group = 3;
    c.settings.filterClubId = 4;
    c.view.mode = ViewMode::Finish;
    c.view.currentRow[ViewMode::Finish] = 9;
    c.clearAll();
    EXPECT_EQ(c.runners.count(), 0);
    EXPECT_EQ(c.controlPoints[31].group, 0);
    EXPECT_EQ(c.settings.filterClubId, 0);
    EXPECT_EQ(c.view.mode, ViewMode::Runners);
    EXPECT_EQ(c.view.currentRow[ViewMode::Finish], 0);
    EXPECT_EQ(c.settings.bytes()[1056], 1);
    EXPECT_EQ(c.settings.bytes()[1089], 1);
    EXPECT_EQ(c.runnerByBib(5), nullptr);
}

}  // namespace
