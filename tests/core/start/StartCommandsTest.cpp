/*
 * Tests the start-list commands run on a Document: start numbers and times, shifting and trimming
 * start times, finish-status stepping, alphabetical sorts, the draw with club separation,
 * gathering double numbers, database optimisation and the start chessboard. Each fixture test adds
 * runners through the scripted operator, calls a command with the document, and checks both the
 * records and the settings the command leaves behind for its next proposal. Results are read back
 * as bibs or as start times turned into text, in table order. One test checks separateClubOrder
 * against a literal reference that moves one runner at a time, over fixed and seeded random club
 * lists.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/services/Random.h"
#include "core/start/Chessboard.h"
#include "core/start/StartAssignment.h"
#include "core/start/TableOrder.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;

namespace {

struct StartCommands : ::testing::Test {
    Document document;
    test::ScriptedOperator op;
    // A reference into the document's competition; it relies on document being declared first,
    // since members are built in declaration order.
    Competition& c = document.competition();

    // Adds one runner through the operator and fills in its name, converted from UTF-8 to CP1251,
    // then its bib, club and heat, each cast to the field's own width.
    RunnerRecord& runner(std::string_view nameUtf8 = "Runner", int bib = 0, int club = 0,
                         int heat = 0) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, utf8ToCp1251(nameUtf8));
        r->bib = static_cast<std::uint16_t>(bib);
        r->clubId = static_cast<std::int16_t>(club);
        r->heat = static_cast<std::uint32_t>(heat);
        return *r;
    }
    void runners(int n) {
        for (int i = 0; i < n; ++i) runner();
    }
    // Start times of the runners in table order, as text, so expectations read like the displayed
    // list.
    std::vector<std::string> startTimes() {
        std::vector<std::string> out;
        for (const RunnerRecord& r : c.runners) out.push_back(timeToText(r.startTime));
        return out;
    }
    std::vector<int> bibs() {
        std::vector<int> out;
        for (const RunnerRecord& r : c.runners) out.push_back(r.bib);
        return out;
    }
};

// The passes as a secretary would do them by hand, one runner moved at a time.
std::vector<int> literalSeparation(const std::vector<std::int32_t>& clubs) {
    std::vector<int> order(clubs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const int n = static_cast<int>(order.size());
    auto club = [&](int pos) { return clubs[order[pos]]; };
    for (int j = 1; j < n; ++j) {
        // A repeat at the last position is skipped here, since no later runner exists to bring
        // forward; the backward pass handles it.
        if (club(j) != club(j - 1) || j + 1 >= n) continue;
        // Only the first later runner of another club is taken out and reinserted at j, so each j
        // moves at most one runner.
        for (int k = j + 1; k < n; ++k) {
            if (club(k) != club(j)) {
                const int moved = order[k];
                order.erase(order.begin() + k);
                order.insert(order.begin() + j, moved);
                break;
            }
        }
    }
    // Backward pass: for each equal neighbouring pair, the nearest earlier runner of another club
    // is removed and reinserted at i. Removing it first shifts i's runner back one place, so the
    // moved runner lands between the pair. When no such runner exists, as in {1, 1, 1}, nothing
    // moves.
    for (int i = n - 2; i >= 0; --i) {
        if (club(i + 1) != club(i)) continue;
        for (int m = i; m >= 0; --m) {
            if (club(m) != club(i + 1)) {
                const int moved = order[m];
                order.erase(order.begin() + m);
                order.insert(order.begin() + i, moved);
                break;
            }
        }
    }
    return order;
}

}  // namespace

// Numbers run from the first with the step, and both run.next and settings.nextBib hold the number
// after the last given: 101 + 3 × 1 = 104. A rerun with 10 and step 5 gives 10, 15, 20 and
// proposes 25.
TEST_F(StartCommands, StartNumbersFromFirstWithStepAndTheNextProposed) {
    runners(3);
    const StartNumberRun run = assignStartNumbers(document, 101, 1);
    EXPECT_EQ(bibs(), (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(run.next, 104);
    EXPECT_EQ(c.settings.nextBib, 104);
    EXPECT_EQ(c.settings.bibStep, 1);
    EXPECT_EQ(c.runnerByBib(102), &c.runners[1]);  // the commit rebuilt the index
    EXPECT_TRUE(document.modified());
    assignStartNumbers(document, 10, 5);
    EXPECT_EQ(bibs(), (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(c.settings.nextBib, 25);
}

// With two runners per group and a one-minute interval, five runners leave an incomplete group at
// 10:02, and four runners end with a complete one at 10:01. The proposal is 10:02:00 in both
// cases, the time after the last complete group. The interval is stored as 6000, so one minute is
// kept as 60 × 100 hundredths.
TEST_F(StartCommands, StartTimesInGroupsProposeTheTimeAfterTheLastCompleteGroup) {
    struct Case {
        int runners;
        std::vector<std::string> times;
    };
    const std::vector<Case> cases = {
        {5, {"10:00:00", "10:00:00", "10:01:00", "10:01:00", "10:02:00"}},
        {4, {"10:00:00", "10:00:00", "10:01:00", "10:01:00"}},
    };
    for (const Case& k : cases) {
        // A fresh document for each case, so runners from the previous case are not counted.
        Document fresh;
        Competition& cc = fresh.competition();
        for (int i = 0; i < k.runners; ++i) cc.addRunner(op);
        const StartTimeRun run =
            assignStartTimes(fresh, textToTime("10:00:00"), textToTime("00:01:00"), 2);
        std::vector<std::string> times;
        for (const RunnerRecord& r : cc.runners) times.push_back(timeToText(r.startTime));
        EXPECT_EQ(times, k.times) << k.runners << " runners";
        EXPECT_EQ(timeToText(run.next), "10:02:00") << k.runners << " runners";
        EXPECT_EQ(timeToText(static_cast<std::uint32_t>(cc.settings.nextStartTime)), "10:02:00");
        EXPECT_EQ(cc.settings.startInterval, 6000);
    }
    // A bare number typed as the interval means minutes.
    runners(2);
    assignStartTimes(document, textToTime("10:00"), textToTime("2"), 1);
    EXPECT_EQ(startTimes(), (std::vector<std::string>{"10:00:00", "10:02:00"}));
}

// Dropping seconds truncates to whole minutes, so 10:03:27,45 becomes 10:03:00,00 and 00:00:30
// becomes 0. A shift moves every runner, including C, who has no start time. Shifting back by two
// minutes stops at midnight. The copy puts C's result into its start time. setLegByNumbers gives
// heat 3 to bibs from 6 to 7 and returns 2, the number of runners it set.
TEST_F(StartCommands, ShiftDropSecondsCopyResultAndLegs) {
    runner("A", 5).startTime = textToTime("10:03:27,45");
    runner("B", 6).startTime = textToTime("00:00:30");
    runner("C", 7).result = textToTime("00:45:00");
    dropStartSeconds(document);
    EXPECT_EQ(timeToText(c.runners[0].startTime, TimePrecision::Hundredths), "10:03:00,00");
    EXPECT_EQ(c.runners[1].startTime, 0u);
    shiftStartTimes(document, textToTime("1"), false);
    EXPECT_EQ(startTimes(), (std::vector<std::string>{"10:04:00", "00:01:00", "00:01:00"}));
    shiftStartTimes(document, textToTime("2"), true);  // below midnight stops at 0
    EXPECT_EQ(startTimes(), (std::vector<std::string>{"10:02:00", "00:00:00", "00:00:00"}));
    copyResultsToStart(document);
    EXPECT_EQ(timeToText(c.runners[2].startTime), "00:45:00");
    EXPECT_EQ(setLegByNumbers(document, 6, 7, 3), 2);
    EXPECT_EQ(c.runners[0].heat, 0u);
    EXPECT_EQ(c.runners[1].heat, 3u);
    EXPECT_EQ(c.runners[2].heat, 3u);
}

// The status cycles 0 → 1 → 7 → 8 → 0, and 4 and 6 also go to 7. Both 9 and out-of-range values
// such as 200 stay as they are. stepRunnerStatus finds its runner by bib after the commit and
// returns false when no runner has that bib.
TEST_F(StartCommands, F4StepsTheStatusOfTheRunnerAtTheFinish) {
    const std::vector<std::pair<int, int>> steps = {{0, 1}, {1, 7}, {4, 7}, {6, 7},
                                                    {7, 8}, {8, 0}, {9, 9}, {200, 200}};
    for (auto [from, to] : steps)
        EXPECT_EQ(nextFinishStatus(static_cast<std::uint8_t>(from)), to) << from;
    runner("A", 12);
    document.commit(Change().touch(TableKind::Runners));
    EXPECT_TRUE(stepRunnerStatus(document, 12));
    EXPECT_EQ(c.runners[0].status, 1);
    EXPECT_FALSE(stepRunnerStatus(document, 13));
}

TEST_F(StartCommands, AlphabeticalSortComparesUnsignedCp1251Codes) {
    runner("Яковлев", 3);
    runner("Zorin", 9);
    runner("Ёлкин", 4);
    runner("абрамов", 2);
    runner("Zorin", 1);
    runner("Андреев", 5);
    sortAlphabetically(document, TableKind::Runners);
    std::vector<std::string> names;
    for (const RunnerRecord& r : c.runners) names.push_back(cp1251ToUtf8(fieldText(r.name)));
    // Latin before Ё (0xA8), Ё before А (0xC0), capital Я (0xDF) before small а (0xE0).
    EXPECT_EQ(names, (std::vector<std::string>{"Zorin", "Zorin", "Ёлкин", "Андреев", "Яковлев",
                                               "абрамов"}));
    EXPECT_EQ(c.runners[0].bib, 1);  // equal names by number
    EXPECT_EQ(c.runners[1].bib, 9);

    // Bib 3's time carries a channel in the high byte above 500, bib 1's is a plain 500 and bib
    // 2's is 100, so the sort is expected to give 2, 1, 3.
    for (auto [bib, time] : {std::pair{3, 0x01000000u | 500u}, {1, 500u}, {2, 100u}}) {
        const int slot = c.createRecord(TableKind::Finish, op);
        c.finish[slot].bib = static_cast<std::uint16_t>(bib);
        c.finish[slot].time = time;  // the channel in the high byte does not count
    }
    sortAlphabetically(document, TableKind::Finish);
    EXPECT_EQ(c.finish[0].bib, 2);
    EXPECT_EQ(c.finish[1].bib, 1);
    EXPECT_EQ(c.finish[2].bib, 3);

    // Cards 30, 10, 20 get card bibs 70, 90, 80. Sorting by card bib therefore brings card 30
    // first, while sorting by card number brings card 10 first.
    for (int card : {30, 10, 20}) {
        const int slot = c.createRecord(TableKind::Readouts, op);
        c.readouts[slot].cardNumber = card;
        c.readouts[slot].cardBib = 100 - card;
    }
    sortAlphabetically(document, TableKind::Readouts, ReadoutSortKey::Club);  // no rule: the order stays
    EXPECT_EQ(c.readouts[0].cardNumber, 30);
    sortAlphabetically(document, TableKind::Readouts, ReadoutSortKey::CardNumber);
    EXPECT_EQ(c.readouts[0].cardNumber, 10);
    sortAlphabetically(document, TableKind::Readouts, ReadoutSortKey::CardBib);
    EXPECT_EQ(c.readouts[0].cardNumber, 30);
}

// Forty runners with bibs 1–40, clubs cycling 1–7 and heats alternating 2 and 1. With keepHeats,
// every heat 1 runner must come before any heat 2 runner. With separateClubs, neighbours in the
// same heat must differ in club. The shared generator is set to state 1 so that the first draw can
// be repeated later.
TEST_F(StartCommands, DrawKeepsHeatsInOrderAndDependsOnWhatWasDrawnBefore) {
    for (int i = 0; i < 40; ++i) runner("R", i + 1, i % 7 + 1, i % 2 == 0 ? 2 : 1);
    RandomGenerator::shared().setState(1);
    drawRunners(document, {.separateClubs = true, .keepHeats = true});
    const std::vector<int> first = bibs();
    int heatTwoSeen = 0;
    for (const RunnerRecord& r : c.runners) {
        if (r.heat == 2) {
            ++heatTwoSeen;
        } else {
            EXPECT_EQ(heatTwoSeen, 0) << "a heat 1 runner after heat 2 runners";
        }
        EXPECT_EQ(r.foxCount / 1000000, r.heat);  // the key holds the heat
    }
    EXPECT_EQ(c.settings.drawKeepHeats, 1);
    EXPECT_EQ(c.settings.drawSeparateClubs, 1);
    for (int i = 1; i < c.runners.count(); ++i) {
        if (c.runners[i].heat == c.runners[i - 1].heat) {
            EXPECT_NE(c.runners[i].clubId, c.runners[i - 1].clubId);
        }
    }
    // Sorting the table back and drawing again from the generator as it now stands gives
    // another order; from the same state the same order.
    c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.bib < b.bib; });
    drawRunners(document, {.separateClubs = true, .keepHeats = true});
    EXPECT_NE(bibs(), first);
    c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.bib < b.bib; });
    RandomGenerator::shared().setState(1);
    drawRunners(document, {.separateClubs = true, .keepHeats = true});
    EXPECT_EQ(bibs(), first);
}

// Three runners of club 4 cannot be separated, so clubsSeparated is false, yet all three stay in
// the table. Clubs 1, 1, 2 can be separated as 1, 2, 1.
TEST_F(StartCommands, ClubSeparationFailsOnThreeRunnersOfOneClub) {
    runner("A", 1, 4);
    runner("B", 2, 4);
    runner("C", 3, 4);
    const DrawRun run = drawRunners(document, {.separateClubs = true});
    EXPECT_FALSE(run.clubsSeparated);
    EXPECT_EQ(c.runners.count(), 3);
    Document other;
    for (int club : {1, 1, 2}) {
        RunnerRecord* r = other.competition().addRunner(op);
        r->clubId = static_cast<std::int16_t>(club);
    }
    EXPECT_TRUE(drawRunners(other, {.separateClubs = true}).clubsSeparated);
}

// The fixed lists include empty, one-element and all-one-club cases. Added to them are 4 sizes × 3
// club counts × 20 rounds = 240 random lists from a fixed seed, so every run sees the same lists.
TEST(ClubSeparation, QueuedPassesGiveTheOrderOfMovingOneRunnerAtATime) {
    std::mt19937 random(17);
    const std::vector<std::vector<std::int32_t>> fixed = {{},
                                                          {1},
                                                          {1, 1},
                                                          {1, 1, 1},
                                                          {1, 1, 2},
                                                          {1, 1, 1, 2, 2, 3},
                                                          {2, 1, 1, 1, 1, 3, 3},
                                                          {1, 2, 2, 2, 2, 2, 1}};
    std::vector<std::vector<std::int32_t>> cases = fixed;
    for (int n : {5, 12, 40, 200}) {
        for (int clubs : {2, 3, 10}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<std::int32_t> v(static_cast<std::size_t>(n));
                for (auto& x : v)
                    x = static_cast<std::int32_t>(random() % static_cast<unsigned>(clubs));
                // Rounds 0, 4, 8, 12 and 16 are sorted, producing long runs of one club.
                if (round % 4 == 0) std::sort(v.begin(), v.end());  // long runs of one club
                cases.push_back(v);
            }
        }
    }
    for (const auto& clubs : cases)
        EXPECT_EQ(separateClubOrder(clubs), literalSeparation(clubs)) << clubs.size();
}

// Bibs 7, 5, 0, 9, 5, 0: two runners share 5, and four have a number at all, since 0 counts as
// none. After gathering, the two fives sit at the front and the other four at the end of the
// table, with empty slots between. bibs() walks from the front and sees only 5, 5, while
// occupied() still counts six.
TEST_F(StartCommands, DoubleNumbersGatheredAtTheFrontAndTheWalkStopsAfterThem) {
    runner("A", 7);
    runner("B", 5);
    runner("C", 0);
    runner("D", 9);
    runner("E", 5);
    runner("F", 0);
    const DoubleNumbers found = findDoubleNumbers(document);
    EXPECT_EQ(found.duplicatedRunners, 2);
    EXPECT_EQ(found.runners, 4);
    gatherDoubleNumbers(document);
    EXPECT_EQ(bibs(), (std::vector<int>{5, 5}));  // the walk ends at the first empty slot
    EXPECT_EQ(c.runners.occupied(), 6);
    const int last = RunnerTable::kCapacity - 1;
    EXPECT_EQ(c.runners[last].bib, 0);  // the others from the last slot backwards
    EXPECT_EQ(c.runners[last - 1].bib, 0);
    EXPECT_EQ(c.runners[last - 2].bib, 7);
    EXPECT_EQ(c.runners[last - 3].bib, 9);
    // Commands that walk the table see only the runners with double numbers.
    EXPECT_EQ(assignStartTimes(document, textToTime("10:00"), textToTime("1"), 1).runners, 2);
    EXPECT_EQ(c.runners[last - 2].startTime, 0u);
    // Packing closes the gap, so walking the table reaches all six runners again.
    c.runners.pack();
    EXPECT_EQ(c.runners.count(), 6);

    // A new document has no runners, so no duplicates are found.
    Document clean;
    EXPECT_EQ(findDoubleNumbers(clean).duplicatedRunners, 0);
}

// Clubs are added with ids 30, 10, 20, and new ids follow the old ids' order, 10 → 1, 20 → 2, 30 →
// 3. Runners follow their club, so A's 20 becomes 2 and B's 30 becomes 3. A has a name filling its
// field with no terminating zero, a 21-character comment and out-of-range values: the name reads
// as 25 characters, the comment is cut to 20, and bib 40000, rank, birth year, card and heat all
// become 0. B's id 77 becomes 2.
TEST_F(StartCommands, OptimiseCutsClearsAndRenumbersClubsWithTheirRunners) {
    for (int id : {30, 10, 20}) {
        ClubRecord* club = c.addClub(op);
        club->id = id;
    }
    RunnerRecord& a = runner("A", 40000, 20);
    std::memset(a.name, 'x', sizeof a.name);  // no terminating zero
    setFieldText(a.comment, std::string(21, 'c'));
    a.rank = 12;
    a.birthYear = 2030;
    a.cardNumber = 20000001;
    a.heat = 100001;
    runner("B", 3, 30).id = 77;
    optimiseDatabase(document, {.fixNames = true,
                                .cutComments = true,
                                .renumberRunners = true,
                                .clearBadValues = true,
                                .renumberClubs = true});
    EXPECT_EQ(fieldText(c.runners[0].name).size(), 25u);
    EXPECT_EQ(fieldText(c.runners[0].comment).size(), 20u);
    EXPECT_EQ(c.runners[0].bib, 0);
    EXPECT_EQ(c.runners[0].rank, 0);
    EXPECT_EQ(c.runners[0].birthYear, 0);
    EXPECT_EQ(c.runners[0].cardNumber, 0u);
    EXPECT_EQ(c.runners[0].heat, 0u);
    EXPECT_EQ(c.runners[1].id, 2);
    EXPECT_EQ(c.clubs[0].id, 1);
    EXPECT_EQ(c.clubs[2].id, 3);
    EXPECT_EQ(c.runners[0].clubId, 2);  // club 20 became 2
    EXPECT_EQ(c.runners[1].clubId, 3);
}

// Courses are added with corridor 2 first, then corridor 1; categories link to them, and runners
// link to the categories. Each corridor gets as many columns as it has starters at its busiest
// time: one for corridor 1, three for corridor 2. Columns run by corridor, then by bib, so 11, 12,
// 13 appear sorted although they were added 12, 11, 13. A time with fewer starters leaves its
// columns blank. With only marked runners shown, just runner 12 in slot 0 remains, under a single
// corridor-2 column.
TEST_F(StartCommands, ChessboardColumnsPerCorridorAndRunnersWithoutNumberLeftOut) {
    CourseRecord* two = c.addCourse(op);
    two->startCorridor = 2;
    CourseRecord* one = c.addCourse(op);
    one->startCorridor = 1;
    CategoryRecord* catTwo = c.addCategory(op);
    catTwo->courseId = static_cast<std::int16_t>(two->id);
    CategoryRecord* catOne = c.addCategory(op);
    catOne->courseId = static_cast<std::int16_t>(one->id);
    auto starter = [&](int bib, const char* time, const CategoryRecord* cat) {
        RunnerRecord& r = runner("R", bib);
        r.startTime = textToTime(time);
        r.categoryId = static_cast<std::int16_t>(cat->id);
    };
    starter(12, "10:00", catTwo);
    starter(11, "10:00", catTwo);
    starter(13, "10:00", catTwo);
    starter(21, "10:00", catOne);
    starter(14, "10:01", catTwo);
    starter(22, "10:01", catOne);
    starter(0, "10:02", catOne);  // no number: not on the chessboard
    const std::string text = cp1251ToUtf8(startChessboard(c, false));
    EXPECT_EQ(text,
              "Все без учёта отметки\r\n"
              "  Коридор    1    2    2    2 \r\n"
              "Время"
              "\r\n10:00:00    21   11   12   13 "
              "\r\n10:01:00    22   14           ");
    c.runners[0].marked = 1;
    EXPECT_EQ(cp1251ToUtf8(startChessboard(c, true)),
              "Только отмеченные\r\n  Коридор    2 \r\nВремя\r\n10:00:00    12 ");
}
