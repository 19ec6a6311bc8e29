/*
 * Tests the finish-list cleanup routines on documents built in memory with the fixture helpers:
 * clearing quick repeats of one number, sorting, dropping equal neighbouring lines, and moving
 * ticked tables into their bins. Each test builds a fresh Document, fills its Competition
 * directly, runs one routine and checks the tables afterwards. Times are in hundredths of a
 * second, so 2000 is 20 s. The command form of the repeat cleanup runs through a ScriptedOperator,
 * whose queued answers decide whether anything changes.
 */
#include <gtest/gtest.h>

#include "timing/FinishCleanup.h"
#include "core/document/Document.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// One entry fed to bibsAfterQuickRepeats: a bib and a time in hundredths of a second.
struct Crossing {
    int bib;
    std::uint32_t time;
};

// Appends the crossings in order to a fresh competition, runs removeQuickRepeats and returns the
// bibs left. A cleared repeat shows as bib 0, so each expected list keeps one slot per crossing.
std::vector<int> bibsAfterQuickRepeats(std::initializer_list<Crossing> crossings) {
    Document document;
    Competition& c = document.competition();
    for (const Crossing& x : crossings) addFinish(c, x.bib, x.time);
    removeQuickRepeats(document);
    std::vector<int> bibs;
    for (const FinishRecord& f : c.finish) bibs.push_back(f.bib);
    return bibs;
}

TEST(RemoveQuickRepeats, SameNumberWithin20Seconds) {
    const std::uint32_t t = hms(10, 0, 0);
    // t+1500 is 15 s after the first 7, inside the window, so the second 7 becomes 0. t+2500 is 25
    // s, outside it, so both entries stay.
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {7, t + 1500}}), (std::vector<int>{7, 0}));
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {7, t + 2500}}), (std::vector<int>{7, 7}));
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {7, t + 2000}}), (std::vector<int>{7, 0}));  // 20.00 s still counts
    // The search for an earlier 7 looks past other numbers: the 8 at 5 s does not stop it, and the
    // 7 at 10 s is cleared.
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {8, t + 500}, {7, t + 1000}}), (std::vector<int>{7, 8, 0}));
    // The walk back stops at the first entry more than 20 s away.
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {8, t + 2500}, {7, t + 2600}}), (std::vector<int>{7, 8, 7}));
    // A cleared repeat no longer holds the number for the next one.
    EXPECT_EQ(bibsAfterQuickRepeats({{7, t}, {7, t + 1500}, {7, t + 3000}}), (std::vector<int>{7, 0, 7}));
}

// Answered no, the command leaves the list unchanged. Answered yes, it clears the bib but keeps
// the time, and its question states the 20-second limit.
TEST(RemoveQuickRepeats, CommandAsksFirst) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addFinish(c, 7, hms(10, 0, 0));
    addFinish(c, 7, hms(10, 0, 15));
    op.answerNo();
    removeQuickRepeatsCommand(document, op);
    EXPECT_EQ(c.finish[1].bib, 7);
    op.answerYes();
    removeQuickRepeatsCommand(document, op);
    EXPECT_EQ(c.finish[1].bib, 0);
    EXPECT_EQ(c.finish[1].time, hms(10, 0, 15));
    EXPECT_NE(op.questions().back().find("быстрее 20 секунд"), std::string::npos);
}

// Equal times are ordered by bib, so 3 and 9 at 10:00 come first, then 1 at 11:00. Entry 5 comes
// last because its high byte is set.
TEST(SortFinishList, ByWholeTimeFieldThenNumber) {
    Document document;
    Competition& c = document.competition();
    addFinish(c, 5, hms(10, 0, 0) | 0x01000000u);  // channel 1 sorts after every channel-0 time
    addFinish(c, 9, hms(10, 0, 0));
    addFinish(c, 3, hms(10, 0, 0));
    addFinish(c, 1, hms(11, 0, 0));
    sortFinishList(document);
    const int bibs[] = {3, 9, 1, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.finish[i].bib, bibs[i]);
}

// The first two of the three equal (5, 10:00) lines each match the line after them and are
// removed, leaving the last one. The return value counts the removals.
TEST(RemoveRepeatedLines, DropsEntriesEqualToTheNextOne) {
    Document document;
    Competition& c = document.competition();
    addFinish(c, 5, hms(10, 0, 0));
    addFinish(c, 5, hms(10, 0, 0));
    addFinish(c, 5, hms(10, 0, 0));
    addFinish(c, 6, hms(10, 0, 0));
    addFinish(c, 6, hms(10, 0, 0) | 0x01000000u);  // other channel: not equal
    EXPECT_EQ(removeRepeatedLines(document), 2);
    ASSERT_EQ(c.finish.count(), 3);
    EXPECT_EQ(c.finish[0].bib, 5);
    EXPECT_EQ(c.finish[1].bib, 6);
    EXPECT_EQ(c.finish[2].time, hms(10, 0, 0) | 0x01000000u);
}

// The flags tick, in order, the finish table, runner statuses and readouts, as the two calls show.
// Undo restores the most recently binned record, bib 2, as row 0, and the view switches to the
// finish table at row 0.
TEST(PrepareFinish, ClearsWhatIsTickedIntoTheBins) {
    Document document;
    Competition& c = document.competition();
    addRunner(c, 1).status = StatusDidNotFinish;
    addFinish(c, 1, hms(10, 0, 0));
    addFinish(c, 2, hms(10, 1, 0));
    addReadout(c, 77, {});
    c.view.mode = ViewMode::Runners;
    c.view.currentRow[ViewMode::Finish] = 1;
    prepareFinish(document, {true, true, false});
    EXPECT_EQ(c.finish.count(), 0);
    EXPECT_EQ(c.finishBin.count(), 2);
    EXPECT_EQ(c.undoDelete(TableKind::Finish), 0);  // undo brings the last one back
    EXPECT_EQ(c.finish[0].bib, 2);
    EXPECT_EQ(c.runners[0].status, StatusOk);
    EXPECT_EQ(c.readouts.count(), 1);
    EXPECT_EQ(c.view.mode, ViewMode::Finish);
    EXPECT_EQ(c.view.currentRow[ViewMode::Finish], 0);
    EXPECT_TRUE(c.modified);

    c.runners[0].status = StatusDidNotFinish;
    prepareFinish(document, {false, false, true});
    EXPECT_EQ(c.finish.count(), 1);
    EXPECT_EQ(c.runners[0].status, StatusDidNotFinish);
    EXPECT_EQ(c.readouts.count(), 0);
    EXPECT_EQ(c.readoutBin.count(), 1);
}

// With the bin already at kCapacity, moving two more records pushes out the two oldest. The new
// ones land in the last two slots and the count stays at capacity.
TEST(PrepareFinish, AFullBinGivesUpItsOldestRecords) {
    Document document;
    Competition& c = document.competition();
    for (int i = 0; i < FinishTable::kCapacity; ++i) c.finishBin.append()->bib = 1;
    addFinish(c, 2, hms(10, 0, 0));
    addFinish(c, 3, hms(10, 0, 0));
    prepareFinish(document, {true, false, false});
    EXPECT_EQ(c.finishBin.count(), FinishTable::kCapacity);
    EXPECT_EQ(c.finishBin[FinishTable::kCapacity - 2].bib, 2);
    EXPECT_EQ(c.finishBin[FinishTable::kCapacity - 1].bib, 3);
    EXPECT_EQ(c.finish.count(), 0);
}

}  // namespace
