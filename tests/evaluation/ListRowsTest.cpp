/*
 * Tests the rows and headers that ListRowSource and listHeader produce for each view mode. Each
 * row is turned into a map from a cell's x position to its UTF-8 text, so tests compare whole rows
 * regardless of cell order or style. The fixture creates a course D5, a category M21 on that
 * course and a club Falcons. The runner and finishLine helpers write records straight into the
 * tables. The row helper commits everything, calls refreshBeforePaint and then asks a fresh source
 * for one slot, so the refresh may rewrite records before they are shown. Every switch to English
 * is undone back to Russian within the same test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/tables/Competition.h"
#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "evaluation/ListRows.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

// Cells by position, texts in UTF-8.
std::map<int, std::string> cells(const ListRow& row) {
    std::map<int, std::string> out;
    // Two cells at the same x would keep only the later text.
    for (const ListCell& cell : row) out[cell.x] = cp1251ToUtf8(cell.text);
    return out;
}

class ListRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CourseRecord* course = c.addCourse(op);  // id 1
        setFieldText(course->name, "D5");
        course->controlCount = 12;
        course->lengthM = 5400;
        course->climbM = 120;
        category = c.addCategory(op);             // id 1
        setFieldText(category->name, "M21");
        category->courseId = 1;
        ClubRecord* club = c.addClub(op);         // id 1
        setFieldText(club->name, "Falcons");
        setFieldText(club->representative, "Ivanov");
    }
    // Every runner created here is in M21 and in Falcons.
    RunnerRecord& runner(const char* name, int bib) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, name);
        r->bib = static_cast<std::uint16_t>(bib);
        r->categoryId = 1;
        r->clubId = 1;
        return *r;
    }
    FinishRecord& finishLine(int bib, std::uint32_t time) {
        FinishRecord& f = c.finish[c.createRecord(TableKind::Finish, op)];
        f.bib = static_cast<std::uint16_t>(bib);
        f.time = time;
        return f;
    }
    // A finished runner as the result refresh leaves it.
    void finished(RunnerRecord& r, std::uint32_t start, std::uint32_t finish) {
        r.startTime = start;
        r.finishTime = finish;
        r.result = finish - start;
    }
    // Because each call commits and refreshes again, changes made between calls, such as category
    // fees or a second category, appear in the next row.
    std::map<int, std::string> row(ViewMode mode, int slot, FinishTyping typing = {}) {
        // The records were put straight into the tables; a command would have committed them.
        document.commit(Change::all());
        refreshBeforePaint(c, mode, 0, 40);
        ListRow out;
        ListRowSource(c, mode, 0, 40, typing).row(slot, out);
        return cells(out);
    }

    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    CategoryRecord* category = nullptr;
};

TEST_F(ListRowsTest, RunnerRowPutsEveryFieldAtItsColumn) {
    RunnerRecord& r = runner("Petrov Ivan", 101);
    r.marked = 1;
    r.rank = 7;
    r.birthYear = 1990;
    r.startTime = textToTime("10:30:00");
    r.heat = 2;
    r.outOfCompetition = 1;
    r.individual = 1;
    r.feeFlags = kFeeReduced | kFeeOwnCard;
    r.cardNumber = 2049123;
    setFieldText(r.comment, "late entry");
    const auto got = row(ViewMode::Runners, 0);
    // Column 20 holds the slot number padded to four characters, and the name is padded to its
    // field width. Rank 7 shows as a rank name. Of the fee flags, only the reduced fee gives text;
    // the own-card flag is checked through the style.
    const std::map<int, std::string> expected = {
        {10, "»"}, {20, "   1"}, {70, "Petrov Ivan              "}, {270, "КМС "}, {320, "1990"},
        {370, "M21"}, {440, "Falcons"}, {590, "101"}, {630, "10:30:00"}, {700, "2"}, {720, "в/к"},
        {750, "лично"}, {800, "льгота"}, {850, "2049123"}, {920, "late entry"}};
    EXPECT_EQ(got, expected);
    ListRow out;
    // This source is built without a refresh; out[13] is the fourteenth cell, the card number at x
    // 850, which takes the OwnCard style from kFeeOwnCard.
    ListRowSource(c, ViewMode::Runners, 0, 1).row(0, out);
    EXPECT_EQ(out[13].style, CellStyle::OwnCard);
}

TEST_F(ListRowsTest, RunnerRowLeavesOutEmptyFieldsAndResetsBrokenReferences) {
    RunnerRecord& r = runner("Plain", 0);
    r.clubId = 12000;
    r.rank = 13;
    const auto got = row(ViewMode::Runners, 0);
    // With bib 0 and no mark, year, heat, flags or card, those columns get no cell at all.
    for (int x : {10, 320, 440, 590, 700, 720, 750, 800, 850}) EXPECT_EQ(got.count(x), 0u) << x;
    // The start time column is filled even for a zero start.
    EXPECT_EQ(got.at(630), "00:00:00");
    // The club id 12000 and rank 13 were replaced with 0 by the refresh inside row, not by the
    // test.
    EXPECT_EQ(r.clubId, 0);
    EXPECT_EQ(r.rank, 0);
}

TEST_F(ListRowsTest, CountersAreFreshInClubCategoryAndCourseRows) {
    runner("A", 1).marked = 1;
    runner("B", 2);
    finishLine(2, 100);
    // Counters are computed at refresh time, not stored. The club row shows 2 runners and then two
    // counts of 1, where only A is marked and only B has a crossing.
    EXPECT_EQ(row(ViewMode::Clubs, 0), (std::map<int, std::string>{{20, "   1"}, {70, "Falcons"}, {220, "Ivanov"},
                                                      {370, "2"}, {420, "1"}, {470, "1"}}));
    category->feeRentReduced = 1;
    category->feeRentNormal = 2;
    category->feeOwnReduced = 3;
    category->feeOwnNormal = 4;
    // The four category fees land at 120 to 270. They are followed by the course name, its 12
    // controls, 5400 m and 120 m, and then the same three counters.
    EXPECT_EQ(row(ViewMode::Categories, 0), (std::map<int, std::string>{{20, "   1"}, {70, "M21"}, {120, "1"}, {170, "2"},
                                                      {220, "3"}, {270, "4"}, {320, "D5"}, {370, "12"},
                                                      {420, "5400"}, {470, "120"}, {520, "2"}, {570, "1"},
                                                      {620, "1"}}));
    setFieldText(c.addCategory(op)->name, "W21");
    // The second category uses course D5 too, so the course row lists both category names at 470.
    c.categories[1].courseId = 1;
    EXPECT_EQ(row(ViewMode::Courses, 0), (std::map<int, std::string>{{20, "   1"}, {70, "D5"}, {170, "12"}, {220, "5400"},
                                                      {270, "120"}, {320, "2"}, {370, "1"}, {420, "1"},
                                                      {470, "M21 W21"}}));
}

TEST_F(ListRowsTest, FinishRowShowsLapsPlaceFieldAndGapToTheLeader) {
    const std::uint32_t start = textToTime("10:00:00");
    finished(runner("Leader", 1), start, textToTime("10:40:00"));
    finished(runner("Second", 2), start, textToTime("10:41:30"));
    RunnerRecord& guest = runner("Guest", 3);
    finished(guest, start, textToTime("10:39:00"));
    guest.outOfCompetition = 1;
    runner("Quit", 4).status = StatusDidNotFinish;
    finishLine(1, textToTime("10:40:00")).source = 0x83;
    finishLine(2, textToTime("10:41:30")).time |= 5u << 24;
    finishLine(3, textToTime("10:39:00"));
    finishLine(4, textToTime("10:45:00"));
    finishLine(0, textToTime("10:46:00"));
    // The first finish row shows bib 1 at 170, its runner's name, club and result, and "(1) 1/2":
    // one crossing, place 1 of 2. The gap to the leader is 0:00. Guest, although faster at 39:00,
    // is out of competition and is not counted in the 2. Column 50 is the slot number, and columns
    // 0, 20 and 40 come from the finish record itself.
    EXPECT_EQ(row(ViewMode::Finish, 0), (std::map<int, std::string>{{0, "  0"}, {20, "3"}, {40, "+"}, {50, "   1"},
                                                      {90, "10:40:00"}, {170, "1"}, {210, "Leader"},
                                                      {390, "    "}, {440, "Falcons"}, {560, "00:40:00"},
                                                      {640, "(1) 1/2"}, {710, "  0:00"}, {770, "M21"}}));
    const auto second = row(ViewMode::Finish, 1);
    // The bits set above the 24-bit time of the second line appear in column 0 as 5.
    EXPECT_EQ(second.at(0), "  5");
    EXPECT_EQ(second.at(640), "(1) 2/2");
    // 10:41:30 minus the leader's 10:40:00 gives a gap of 1:30.
    EXPECT_EQ(second.at(710), "  1:30");
    // The out-of-competition runner shows its marker instead of a place. The marker follows the
    // current language.
    EXPECT_EQ(row(ViewMode::Finish, 2).at(640), "(1) вк/2");
    LanguageTable::current().apply(LanguageChoice::English);
    EXPECT_EQ(row(ViewMode::Finish, 2).at(640), "(1) nc/2");
    LanguageTable::current().apply(LanguageChoice::Russian);
    const auto quit = row(ViewMode::Finish, 3);
    // A runner with a status shows the status text as its result, only the crossing count in the
    // place column, and no gap.
    EXPECT_EQ(quit.at(560), "СОШЁЛ");
    EXPECT_EQ(quit.at(640), "(1)");
    EXPECT_EQ(quit.count(710), 0u);
    // A line with bib 0 has no runner, so only the record's own columns and the slot number are
    // filled.
    EXPECT_EQ(row(ViewMode::Finish, 4), (std::map<int, std::string>{{0, "  0"}, {20, "0"}, {50, "   5"}, {90, "10:46:00"}}));
}

// The row of a crossing before its runner's start says so instead of a result, has no place and
// no gap; gaps of any size stay inside their column (8 characters up to the next one).
TEST_F(ListRowsTest, FinishBeforeStartAndLongGaps) {
    RunnerRecord& early = runner("Early", 101);
    finished(early, textToTime("10:00:00"), textToTime("02:25:00"));
    early.result = 0;  // as the refresh leaves it
    finished(runner("Other", 102), textToTime("10:00:00"), textToTime("10:36:29"));
    finishLine(101, textToTime("02:25:00"));
    finishLine(102, textToTime("10:36:29"));
    // Both the individual and the relay rule must leave the early crossing unplaced, and Other
    // must still be 1 of 1.
    for (int relay = 0; relay <= 1; ++relay) {  // relay legs are ranked by finish time
        c.settings.relay = static_cast<std::uint8_t>(relay);
        const auto row = this->row(ViewMode::Finish, 0);
        EXPECT_EQ(row.at(170), "101");
        EXPECT_EQ(row.at(560), "<старта");
        EXPECT_EQ(row.at(640), "(1)") << "relay " << relay;
        EXPECT_EQ(row.count(710), 0u) << "relay " << relay;
        EXPECT_EQ(this->row(ViewMode::Finish, 1).at(640), "(1) 1/1") << "relay " << relay;
    }
    LanguageTable::current().apply(LanguageChoice::English);
    EXPECT_EQ(this->row(ViewMode::Finish, 0).at(560), "<start");
    LanguageTable::current().apply(LanguageChoice::Russian);

    struct Case { std::uint32_t behind; const char* text; };
    // Gaps are written as total minutes and seconds. For example, 16:39:59 is 999 minutes and 59
    // seconds, and 46:36:12 is 2796:12.
    const Case cases[] = {
        {0, "  0:00"},
        {test::hms(0, 1, 30), "  1:30"},
        {test::hms(16, 39, 59), "999:59"},
        {test::hms(46, 36, 12), "2796:12"},  // the largest 24-bit time
        {0xFFFFFFFFu, ">9999"},              // cannot come from one day; never wider than the column
    };
    for (const Case& k : cases) {
        EXPECT_EQ(behindText(k.behind), k.text) << k.behind;
        EXPECT_LT(behindText(k.behind).size(), 8u) << k.behind;
    }
}

TEST_F(ListRowsTest, RunnersThatCrossedTwiceAreComparedOnlyWithEachOther) {
    const std::uint32_t start = textToTime("10:00:00");
    // Once has one crossing, and Twice has two lines, at 10:20:00 and 10:50:00.
    finished(runner("Once", 1), start, textToTime("10:30:00"));
    finished(runner("Twice", 2), start, textToTime("10:50:00"));
    finishLine(1, textToTime("10:30:00"));
    finishLine(2, textToTime("10:20:00"));
    finishLine(2, textToTime("10:50:00"));
    // Row 0 is Once's line and row 2 is Twice's second line. Since their crossing counts differ,
    // each is alone in its group.
    EXPECT_EQ(row(ViewMode::Finish, 0).at(640), "(1) 1/1");
    EXPECT_EQ(row(ViewMode::Finish, 2).at(640), "(2) 1/1");
}

TEST_F(ListRowsTest, RelayLegsAreRankedByFinishTime) {
    c.settings.relay = 1;
    const std::uint32_t start = textToTime("10:00:00");
    finished(runner("Leg1 team15", 1015), start, textToTime("10:30:00"));
    finished(runner("Leg1 team16", 1016), start, textToTime("10:25:00"));
    finished(runner("Leg2 team15", 2015), textToTime("10:30:00"), textToTime("10:55:00"));
    // All three lines carry the same time, 1, so any ranking must come from the runners
    // themselves: team16 finished at 10:25:00, ahead of team15 at 10:30:00. Leg 2 is ranked apart.
    for (int bib : {1016, 1015, 2015}) finishLine(bib, 1);
    // Row 1 is bib 1015's line, second on leg 1 and 5:00 behind.
    EXPECT_EQ(row(ViewMode::Finish, 1).at(640), "(1) 2/2");
    EXPECT_EQ(row(ViewMode::Finish, 1).at(710), "  5:00");
    EXPECT_EQ(row(ViewMode::Finish, 2).at(640), "(1) 1/1");
}

TEST_F(ListRowsTest, StartGateAndTypedNumbers) {
    finishLine(0x8000 | 0x7FFE, textToTime("09:00:00"));  // gate (~bib & 0x7FFF) + 1 = 2
    finishLine(0, textToTime("09:01:00"));
    // A start-gate record shows "St" with the gate number and has no runner name.
    EXPECT_EQ(row(ViewMode::Finish, 0).at(170), "St    2");
    EXPECT_EQ(row(ViewMode::Finish, 0).count(210), 0u);
    ListRow out;
    // A FinishTyping for slot 1 shows the number being typed in the bib column, in the Typing
    // style, as the last cell.
    ListRowSource(c, ViewMode::Finish, 0, 40, FinishTyping{1, 123}).row(1, out);
    EXPECT_EQ(cells(out).at(170), "123");
    EXPECT_EQ(out.back().style, CellStyle::Typing);
    ListRowSource(c, ViewMode::Finish, 0, 40, FinishTyping{2, 45}).row(2, out);  // the row below the list
    // The out row is reused, and the row for slot 2 holds only the typed cell, so row replaces
    // what out held before.
    EXPECT_EQ(cells(out), (std::map<int, std::string>{{170, "45"}}));
}

TEST_F(ListRowsTest, AReadoutRowNamesItsRunnerAndTheVerdictAtTheRight) {
    ReadoutRecord& r = c.readouts[c.createRecord(TableKind::Readouts, op)];
    r.cardNumber = 7001234;
    c.readouts[c.createRecord(TableKind::Readouts, op)].cardNumber = 555;  // nobody carries it
    RunnerRecord& first = runner("Petrov", 7);
    first.cardNumber = 7001234;
    runner("Later", 8).cardNumber = 7001234;  // the first runner with the card is the one filed
    setFieldText(c.settings.statusNames[3], utf8ToCp1251("Снят"));
    const struct {
        int status;
        int penalty;
        const char* verdict;
    } cases[] = {{0, 0, "верно"}, {0, 60, "штраф"}, {1, 0, "ошибка"}, {4, 0, "Снят"}, {3, 0, "ошибка"}};
    for (const auto& k : cases) {
        first.status = static_cast<std::uint8_t>(k.status);
        first.penalty = static_cast<std::uint16_t>(k.penalty);
        const auto shown = row(ViewMode::Readouts, 0);
        EXPECT_EQ(shown.at(330), "Petrov");
        EXPECT_EQ(shown.at(530), k.verdict) << k.status;
    }
    // The readout with card 555 matches no runner, so its row has no name cell.
    EXPECT_EQ(row(ViewMode::Readouts, 1).count(330), 0u);
    const ListRow header = listHeader(ViewMode::Readouts);
    EXPECT_EQ(cells(header).at(330), cp1251ToUtf8(lang(116)));
    EXPECT_EQ(cells(header).at(530), cp1251ToUtf8(lang(243)));
}

TEST_F(ListRowsTest, ReadoutAndControlPointRows) {
    ReadoutRecord& r = c.readouts[c.createRecord(TableKind::Readouts, op)];
    r.cardNumber = 7001234;
    r.startTime = textToTime("10:00:00");
    r.punchCount = 14;
    // A readout row holds the slot number, the card number, the start time and the punch count.
    EXPECT_EQ(row(ViewMode::Readouts, 0), (std::map<int, std::string>{{0, "   1"}, {40, "7001234"}, {110, "10:00:00"}, {250, "14"}}));
    c.controlPoints[31].group = 2;
    c.controlPoints[31].x = 100;
    c.controlPoints[31].y = -50;
    c.controlPoints[31].fixedPoints = 30;
    c.controlPoints[31].mode = 1;
    setFieldText(c.controlPoints[31].name, "Bridge");
    // Mode 1 is shown as a mode name at 300. Group, coordinates, fixed points and name fill the
    // other columns, and a negative y keeps its sign.
    EXPECT_EQ(row(ViewMode::ControlPoints, 31), (std::map<int, std::string>{{20, "31"}, {70, "2"}, {120, "100"}, {170, "-50"},
                                                       {230, "30"}, {300, "Смена группы"}, {350, "Bridge"}}));
    // Entry 0 is labelled Start and entry 256 Finish instead of a number.
    EXPECT_EQ(row(ViewMode::ControlPoints, 0).at(20), "Start");
    EXPECT_EQ(row(ViewMode::ControlPoints, 256).at(20), "Finish");
    // A control point whose mode was never set shows the default mode text.
    EXPECT_EQ(row(ViewMode::ControlPoints, 5).at(300), "КП");
}

TEST_F(ListRowsTest, HeadersHaveTheirTitlesAtTheirPositions) {
    const auto finish = cells(listHeader(ViewMode::Finish));
    // There are thirteen header titles, one for each column filled in a full finish row above.
    EXPECT_EQ(finish.size(), 13u);
    EXPECT_EQ(finish.at(0), "Кн");
    EXPECT_EQ(finish.at(640), "место/из");
    EXPECT_EQ(cells(listHeader(ViewMode::Runners)).at(850), "SI-ЧИП");
    EXPECT_EQ(cells(listHeader(ViewMode::Categories)).at(120), "Ар-Льг");
    EXPECT_EQ(cells(listHeader(ViewMode::ControlPoints)).at(120), "X");
    // The commentator and overview modes have no header row.
    EXPECT_TRUE(listHeader(ViewMode::Commentator).empty());
    EXPECT_TRUE(listHeader(ViewMode::Overview).empty());
    LanguageTable::current().apply(LanguageChoice::English);
    EXPECT_EQ(cells(listHeader(ViewMode::Finish)).at(0), "Ch");
    EXPECT_EQ(cells(listHeader(ViewMode::Finish)).at(640), "Place");
    LanguageTable::current().apply(LanguageChoice::Russian);
}

}  // namespace
