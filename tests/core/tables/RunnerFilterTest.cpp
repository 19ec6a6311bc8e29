/*
 * Checks the runner search and the runner list commands on a Competition held by a Document. A
 * fixture adds runners with a name, number, category and club, writes a RunnerFilter into the
 * competition settings and calls searchRunners. It then reads the runners up to the first empty
 * slot. Runners that pass stay packed at the front in the chosen sort order; those that fail go to
 * the last slots of the table, counting backwards; the view switches to the runner list at row 0.
 * Further tests cover the draws from the random generator, storing the filter in settings, and the
 * number-based lists and swap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "core/document/Document.h"
#include "core/text/FixedText.h"
#include "core/services/Random.h"
#include "core/tables/RunnerFilter.h"
#include "core/tables/RunnerLists.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

// RunnerListsTest derives from this fixture to reuse the runner helper and the walk.
class RunnerFilterTest : public ::testing::Test {
protected:
    // Adds a runner through the competition. The int arguments are narrowed to the record's 16-bit
    // fields, so the values must fit them; category and club default to 0, which the club sort
    // test uses as no club.
    RunnerRecord& runner(const char* name, int bib, int category = 0, int club = 0) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, name);
        r->bib = static_cast<std::uint16_t>(bib);
        r->categoryId = static_cast<std::int16_t>(category);
        r->clubId = static_cast<std::int16_t>(club);
        return *r;
    }
    // Names of the runners before the first empty slot.
    std::vector<std::string> walk() const {
        std::vector<std::string> names;
        // The range-for over the table stops at the first empty slot, so runners moved to the back
        // by a search are not listed; the tests read those by slot index instead.
        for (const RunnerRecord& r : c.runners) names.emplace_back(fieldText(r.name));
        return names;
    }
    // The filter reaches searchRunners through the settings rather than as an argument, so each
    // call also overwrites whatever an earlier search stored.
    void search(RunnerFilter filter) {
        filter.storeIn(c.settings);
        searchRunners(document, random);
    }

    // Declared before c so that it is constructed first: c is a reference into it, and member
    // order decides initialization order.
    Document document;

    Competition& c = document.competition();
    ScriptedOperator op;
    // The draw test compares this generator's state, so every draw made through it is counted
    // there.
    RandomGenerator random;
};

TEST_F(RunnerFilterTest, FailingRunnersLieBehindTheGapFromTheLastSlotBackwards) {
    runner("A", 1, 0, 1);
    runner("B", 2, 0, 2);
    runner("C", 3, 0, 1);
    runner("D", 4, 0, 2);
    // A non-zero cursor and a different mode let the test see the search reset both.
    c.view.currentRow[ViewMode::Runners] = 3;
    c.view.mode = ViewMode::Finish;
    // Only A and C are in club 1; B and D fail.
    search({.clubId = 1});
    EXPECT_EQ(walk(), (std::vector<std::string>{"A", "C"}));
    // occupied() still counts all four, so the search moves records and removes none.
    EXPECT_EQ(c.runners.occupied(), 4);
    // Failing runners go from the last slot backwards in table order: B, met first, takes
    // kCapacity - 1 and D takes kCapacity - 2, leaving a gap after C.
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 1].name), "B");
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 2].name), "D");
    EXPECT_EQ(c.view.mode, ViewMode::Runners);
    EXPECT_EQ(c.view.currentRow[ViewMode::Runners], 0);
    EXPECT_EQ(c.view.firstRow[ViewMode::Runners], 0);
    // The index follows the records to their new slots.
    EXPECT_EQ(c.runnerByBib(2), &c.runners[RunnerTable::kCapacity - 1]);
}

// After the club 1 search B sits behind the gap. The club 2 search must pack the table first, or B
// would never be tested again and only A would be left to check.
TEST_F(RunnerFilterTest, SearchPacksFirstSoEarlierFilteredRunnersAreTestedAgain) {
    runner("A", 1, 0, 1);
    runner("B", 2, 0, 2);
    search({.clubId = 1});
    search({.clubId = 2});
    EXPECT_EQ(walk(), (std::vector<std::string>{"B"}));
    // An empty filter keeps everyone, and the default Name key brings A and B back in name order.
    search({});
    EXPECT_EQ(walk(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(RunnerFilterTest, EachFilterFieldRejectsOnlyItsMismatches) {
    CategoryRecord* m21 = c.addCategory(op);  // id 1, course 7
    m21->courseId = 7;
    c.addCategory(op)->courseId = 8;          // id 2
    // A has category 1, hence course 7, and is the only marked runner and the only one in heat 2.
    RunnerRecord& a = runner("A", 1, 1, 1);
    a.marked = 1;
    a.heat = 2;
    runner("B", 2, 2, 1);
    runner("C", 3, 9, 1);  // category that does not exist
    struct Case {
        RunnerFilter filter;
        std::vector<std::string> expected;
    } cases[] = {
        {{.categoryId = 2}, {"B"}},
        {{.courseId = 7}, {"A"}},
        {{.courseId = 8}, {"B"}},
        {{.mark = MarkFilter::MarkedOnly}, {"A"}},
        {{.mark = MarkFilter::UnmarkedOnly}, {"B", "C"}},
        {{.heat = 2}, {"A"}},
        {{.clubId = 1}, {"A", "B", "C"}},
    };
    // The cases run in sequence on the same table. Each search packs first, so runners dropped by
    // one case are tested again by the next.
    for (const Case& k : cases) {
        search(k.filter);
        EXPECT_EQ(walk(), k.expected);
    }
}

TEST_F(RunnerFilterTest, WithoutFilterTheSearchOnlySortsByTheChosenKey) {
    ClubRecord* first = c.addClub(op);   // id 1, slot 0
    ClubRecord* second = c.addClub(op);  // id 2, slot 1
    (void)first;
    (void)second;
    // x is in club 2, y has no club and z is in club 1; the other fields are chosen so that each
    // key gives a different order.
    RunnerRecord& x = runner("\xc1\xee\xf0\xe8\xf1", 30, 0, 2);  // "Борис"
    x.startTime = 300; x.cardNumber = 5; x.birthYear = 1990; setFieldText(x.comment, "b");
    RunnerRecord& y = runner("\xc0\xed\xed\xe0", 10, 0, 0);       // "Анна", no club
    y.startTime = 200; y.cardNumber = 9; y.birthYear = 1980; setFieldText(y.comment, "c");
    RunnerRecord& z = runner("Zed", 20, 0, 1);
    z.startTime = 100; z.cardNumber = 7; z.birthYear = 2000; setFieldText(z.comment, "a");
    const std::string anna = "\xc0\xed\xed\xe0", boris = "\xc1\xee\xf0\xe8\xf1";
    // For Club the order follows the club id: y with 0 first, then z in club 1, then x in club 2.
    // For CardNumber the numbers 5, 7 and 9 give x, z, y.
    struct Case {
        RunnerSortKey key;
        std::vector<std::string> expected;
    } cases[] = {
        {RunnerSortKey::Name, {"Zed", anna, boris}},  // Latin before Cyrillic, as the bytes go
        {RunnerSortKey::Bib, {anna, "Zed", boris}},
        {RunnerSortKey::StartTime, {"Zed", anna, boris}},
        {RunnerSortKey::CardNumber, {boris, "Zed", anna}},
        {RunnerSortKey::BirthYear, {anna, boris, "Zed"}},
        {RunnerSortKey::Club, {anna, "Zed", boris}},
        {RunnerSortKey::Comment, {"Zed", boris, anna}},
    };
    // No filter field is set, so all three runners stay and only the order changes; the key is
    // printed so that a failing case can be told apart.
    for (const Case& k : cases) {
        search({.sortKey = k.key});
        EXPECT_EQ(walk(), k.expected) << static_cast<int>(k.key);
        EXPECT_EQ(c.runners.occupied(), 3);
    }
}

// drawBeforeFilterDialog takes one value and searchRunners one per runner plus one at the end, so
// five runners make 1 + 5 + 1 = 7 draws from the same seed.
TEST_F(RunnerFilterTest, SearchDrawsOneValuePerRunnerAndOneAtTheEnd) {
    for (int i = 0; i < 5; ++i) runner("R", i + 1);
    RandomGenerator expected;
    for (int i = 0; i < 7; ++i) expected.next();
    drawBeforeFilterDialog(random);
    search({});
    EXPECT_EQ(random.state(), expected.state());
}

// storeIn writes each field into the settings and fromSettings reads them back, falling back to a
// default when a stored number is no enum value.
TEST_F(RunnerFilterTest, SettingsRoundTripAndOutOfRangeValuesFallBack) {
    const RunnerFilter f{.categoryId = 3, .clubId = 4, .courseId = 5, .mark = MarkFilter::UnmarkedOnly,
                         .heat = 6, .sortKey = RunnerSortKey::Comment};
    f.storeIn(c.settings);
    EXPECT_EQ(c.settings.filterClubId, 4);
    EXPECT_EQ(c.settings.filterSortKey, 6);
    const RunnerFilter back = RunnerFilter::fromSettings(c.settings);
    EXPECT_EQ(back.courseId, 5);
    EXPECT_EQ(back.mark, MarkFilter::UnmarkedOnly);
    // With 7 stored for the mark and 9 for the sort key, fromSettings falls back to Any and Name.
    c.settings.filterMark = 7;
    c.settings.filterSortKey = 9;
    EXPECT_EQ(RunnerFilter::fromSettings(c.settings).mark, MarkFilter::Any);
    EXPECT_EQ(RunnerFilter::fromSettings(c.settings).sortKey, RunnerSortKey::Name);
}

// Adds a helper that creates a finish record carrying a number, for the lists that depend on
// finish entries.
class RunnerListsTest : public RunnerFilterTest {
protected:
    // createRecord returns the slot index of the new finish record; only its number is set here.
    void finishLine(int bib) { c.finish[c.createRecord(TableKind::Finish, op)].bib = static_cast<std::uint16_t>(bib); }
};

TEST_F(RunnerListsTest, WithBibPutsNumberedRunnersFirstInNumberOrder) {
    runner("none1", 0);
    runner("b7", 7);
    runner("none2", 0);
    runner("b3", 3);
    // Indexes are rebuilt before and after adding the finish record, so lapCount shows the one
    // finish entry for number 3.
    Document::rebuildIndexes(c);
    finishLine(3);
    Document::rebuildIndexes(c);
    ASSERT_EQ(c.lapCount[3], 1);
    // Keeps the runners with a non-zero number, sorted by number, and moves the unnumbered ones to
    // the last slots from the back, in table order.
    showRunnersWithBib(document);
    EXPECT_EQ(walk(), (std::vector<std::string>{"b3", "b7"}));
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 1].name), "none1");
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 2].name), "none2");
    EXPECT_EQ(c.lapCount[3], 0);
    EXPECT_EQ(c.view.mode, ViewMode::Runners);
}

TEST_F(RunnerListsTest, NotFinishedKeepsNumberedRunnersWithoutAFinishEntry) {
    runner("b9", 9);
    runner("b2", 2).status = StatusDidNotStart;  // its status-dialog entry counts as a finish
    runner("b5", 5);
    runner("none", 0);
    finishLine(2);
    // Keeps numbered runners without a finish entry, sorted by number; the unnumbered runner is
    // moved to the back as well.
    showRunnersNotFinished(document);
    EXPECT_EQ(walk(), (std::vector<std::string>{"b5", "b9"}));
    EXPECT_EQ(c.runners.occupied(), 4);
    // The others are in the last slots in number order: 0, then 2.
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 1].name), "none");
    EXPECT_EQ(fieldText(c.runners[RunnerTable::kCapacity - 2].name), "b2");
}

// swapRunners exchanges two occupied slots and updates the number index. When a slot is empty or
// both indexes are equal, it returns false and changes nothing.
TEST_F(RunnerListsTest, SwapNeedsTwoRunners) {
    runner("A", 1);
    runner("B", 2);
    EXPECT_TRUE(swapRunners(document, 0, 1));
    EXPECT_EQ(walk(), (std::vector<std::string>{"B", "A"}));
    // Runner 1 has moved to slot 1, and runnerByBib finds it there without an explicit rebuild.
    EXPECT_EQ(c.runnerByBib(1), &c.runners[1]);
    EXPECT_FALSE(swapRunners(document, 1, 2));
    EXPECT_FALSE(swapRunners(document, 1, 1));
    EXPECT_EQ(walk(), (std::vector<std::string>{"B", "A"}));
}

}  // namespace
