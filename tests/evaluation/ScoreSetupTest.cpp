/*
 * Checks the score-setup helpers on a bare ControlPoints table and on a small Competition:
 * deriving rogaine points from control codes, clearing a control record, importing names, points
 * and positions from CSV text, finding the fastest time between two controls over all cards, and
 * inserting a punch into a runner's card. CardsTest builds the Competition by appending runners,
 * rebuilding indexes after each one, and readouts whose punches come straight from code and time
 * pairs.
 */
#include <gtest/gtest.h>

#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/ScoreSetup.h"

namespace kestrelon {
namespace {

// Codes whose fixedPoints is still zero expect the code divided by ten, rounded down: 10 and 19
// give 1, 55 gives 5, 100 and 109 give 10. Codes 9 and 110 were preset and must keep 4 and 7.
TEST(ScoreSetup, RogainePointsByCode) {
    ControlPoints controls{};
    controls[9].fixedPoints = 4;
    controls[110].fixedPoints = 7;
    // The idealPoints set here must neither block the derived 5 nor be overwritten.
    controls[55].idealPoints = 3;
    assignRogainePoints(controls);
    const struct {
        int code;
        int points;
    } cases[] = {{9, 4}, {10, 1}, {19, 1}, {55, 5}, {100, 10}, {109, 10}, {110, 7}};
    for (const auto& k : cases)
        EXPECT_EQ(controls[static_cast<std::size_t>(k.code)].fixedPoints, k.points) << k.code;
    EXPECT_EQ(controls[55].idealPoints, 3);
}

TEST(ScoreSetup, ClearingKeepsTheTableAndTheCorrection) {
    ControlPoints controls{};
    ControlPointRecord& c = controls[40];
    // Every field gets a nonzero value so the clear below has something to reset; the values land
    // in the record's declaration order.
    c = ControlPointRecord{3, "Name", 2, {}, 10, 20, 5, 1, 7, 600, 10, 99, 2, 1, 1, 1, 300};
    // Only pointsTable and correctionMin are expected to survive; the name and every numeric field
    // in the loop must come back zero.
    clearControlPointValues(controls);
    EXPECT_EQ(c.pointsTable, 5);
    EXPECT_EQ(c.correctionMin, 2);
    EXPECT_TRUE(fieldText(c.name).empty());
    for (int v :
         {c.group, c.x, c.y, c.mode, c.fixedPoints, c.idealTimeS, c.idealPoints, c.reserved64,
          c.minPoints, c.pointsTarget, c.startsStopwatch, c.stopsStopwatch, c.stopwatchLimitS}) {
        EXPECT_EQ(v, 0);
    }
}

TEST(ScoreSetup, CsvImportOfNamesPointsAndPositions) {
    ControlPoints controls{};
    controls[33].fixedPoints = 9;
    // The import works on CP1251 text, so the Cyrillic names are converted first. Fields run
    // code;name;points;x;y;last, and the final line ends with a bare \n while the others use \r\n.
    const std::string text = utf8ToCp1251(
        "S;Старт;0;100;200;0\r\n"
        "31;Яма;3;1500;-250;0\r\n"
        "33;Only name;5\r\n"  // three fields: the name alone
        "no second separator;x\r\n"
        "300;Out of range;1;1;1;0\r\n"
        "f;Finish;0;7;8;0\n");
    // Four lines count: S, 31, 33 and f. The line without a second ';' and code 300, beyond the
    // table, are skipped.
    EXPECT_EQ(importControlPointCsv(text, controls), 4);
    EXPECT_EQ(cp1251ToUtf8(fieldText(controls[0].name)), "Старт");
    EXPECT_EQ(controls[0].x, 100);
    EXPECT_EQ(controls[31].fixedPoints, 3);
    EXPECT_EQ(controls[31].x, 1500);
    EXPECT_EQ(controls[31].y, -250);
    EXPECT_EQ(fieldText(controls[33].name), "Only name");
    // With only three fields the points field is not applied, so the preset 9 remains.
    EXPECT_EQ(controls[33].fixedPoints, 9);
    // The letter f lands in slot 256 and S in slot 0, so start and finish share the table with
    // numbered controls.
    EXPECT_EQ(controls[256].y, 8);
}

// Builds a Competition by hand; runners and readouts are appended in call order, so their slots
// are 0, 1, 2 and so on.
class CardsTest : public ::testing::Test {
protected:
    // Indexes are rebuilt after each append so the functions under test, which look runners up,
    // see the new one.
    void addRunner(int bib, int card, const char* name) {
        RunnerRecord* r = c.runners.append();
        r->bib = static_cast<std::uint16_t>(bib);
        r->cardNumber = static_cast<std::uint32_t>(card);
        setFieldText(r->name, name);
        Document::rebuildIndexes(c);
    }
    // Readouts are appended without an index rebuild; punchCount comes from the vector size, and
    // the record is returned so a test can edit it afterwards.
    ReadoutRecord& addCard(int card, const std::vector<std::pair<int, std::uint32_t>>& punches) {
        ReadoutRecord* r = c.readouts.append();
        r->cardNumber = card;
        r->punchCount = static_cast<int>(punches.size());
        for (std::size_t i = 0; i < punches.size(); ++i) {
            r->punches[i].code = static_cast<std::uint8_t>(punches[i].first);
            r->punches[i].time = punches[i].second;
        }
        return *r;
    }
    Competition c;
};

TEST_F(CardsTest, IdealTimeIsTheFastestPairOverAllCards) {
    addRunner(1, 11, "Slow");
    addRunner(2, 22, "Fast");
    addRunner(3, 33, "Backwards");
    addCard(11, {{31, 1000}, {32, 9000}});
    addCard(22, {{31, 1000}, {31, 2000}, {32, 5000}});  // the last punch of 31 counts: 3000
    addCard(33, {{32, 1000}, {31, 2000}});              // negative: never counts
    // Card 11 gives 9000 − 1000 = 8000, card 22 gives 5000 − 2000 = 3000, and the reversed card 33
    // is skipped, so 3000 wins.
    const auto best = findIdealTime(c, 31, 32);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->time, 3000u);
    // runnerSlot is the zero-based slot of the runner holding card 22.
    EXPECT_EQ(best->runnerSlot, 1);
    // No card has code 40, so the result is empty.
    EXPECT_FALSE(findIdealTime(c, 31, 40));
}

TEST_F(CardsTest, InsertPunchAfterAControl) {
    addRunner(5, 55, "A");
    ReadoutRecord& card = addCard(55, {{31, 100}, {32, 200}, {33, 300}});
    // Arguments are the new code, the code to insert after and the bib: bib 6 has no runner, and
    // code 99 is not on runner 5's card.
    EXPECT_EQ(insertPunchAfter(c, 40, 31, 6).result, InsertPunchResult::NoSuchRunner);
    EXPECT_EQ(insertPunchAfter(c, 40, 99, 5).result, InsertPunchResult::NoSuchPunch);
    // Code 40 goes in right after 32 and takes its time of 200, and 33 moves up to index 3.
    const InsertPunch done = insertPunchAfter(c, 40, 32, 5);
    EXPECT_EQ(done.result, InsertPunchResult::Inserted);
    EXPECT_EQ(done.readoutSlot, 0);
    ASSERT_EQ(card.punchCount, 4);
    EXPECT_EQ(card.punches[2].code, 40);
    EXPECT_EQ(card.punches[2].time, 200u);
    EXPECT_EQ(card.punches[3].code, 33);

    // A full card drops its last punch.
    card.punchCount = kReadoutMaxPunches;
    card.punches[kReadoutMaxPunches - 1].code = 77;
    card.punches[kReadoutMaxPunches - 2].code = 76;
    // Inserting after 31 on a full card puts 41 at index 1 and keeps the count at the maximum, so
    // 77 is pushed off the end and 76 becomes last.
    EXPECT_EQ(insertPunchAfter(c, 41, 31, 5).result, InsertPunchResult::Inserted);
    EXPECT_EQ(card.punchCount, kReadoutMaxPunches);
    EXPECT_EQ(card.punches[1].code, 41);
    EXPECT_EQ(card.punches[kReadoutMaxPunches - 1].code, 76);
}

}  // namespace
}  // namespace kestrelon
