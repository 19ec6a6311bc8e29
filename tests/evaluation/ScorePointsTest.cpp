/*
 * Checks score-event points: idealTimePoints and applyRaceTime as pure rules, and scoreCard
 * walking one card's punches in order. scoreCard carries a current group between cards, keeps a
 * stopwatch basket and looks up points tables through a PointsTableSource. Further tests cover
 * FolderPointsTables reading files, and computeScores and buildScoreBreakdown over a whole
 * Competition. MemoryTables serves tables from a map, so a missing table is simply an absent key.
 * Times are in hundredths of a second.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/ScoreBreakdown.h"
#include "evaluation/ScorePoints.h"

namespace kestrelon {
namespace {

constexpr std::uint32_t kSecond = 100;
constexpr std::uint32_t kMinute = 6000;
constexpr std::uint32_t kHour = 360000;

// An unknown table number returns null, which scoreCard reports as a missing table. fileName gives
// the name shown in the error message.
class MemoryTables : public PointsTableSource {
public:
    std::map<int, PointsTable> tables;
    const PointsTable* table(int n) override {
        const auto it = tables.find(n);
        return it == tables.end() ? nullptr : &it->second;
    }
    std::string fileName(int n) const override { return "tabl" + std::to_string(n) + ".txt"; }
};

struct Visit {
    int code;
    std::uint32_t time;
};

// Builds a readout with one punch per visit, with codes truncated to a byte.
ReadoutRecord card(const std::vector<Visit>& visits, int cardNumber = 7) {
    ReadoutRecord r{};
    r.cardNumber = cardNumber;
    r.punchCount = static_cast<int>(visits.size());
    for (std::size_t i = 0; i < visits.size(); ++i) {
        r.punches[i].code = static_cast<std::uint8_t>(visits[i].code);
        r.punches[i].time = visits[i].time;
    }
    return r;
}

// Uses a fresh group 0 for every card.
int scoreOf(const std::vector<Visit>& visits, const ControlPoints& controls, MemoryTables& tables,
            int group = 0) {
    return scoreCard(card(visits), controls, group, tables).total;
}

TEST(ScorePoints, IdealTimePointsFallLinearlyInSinglePrecision) {
    ControlPointRecord c{};
    c.idealTimeS = 600;
    c.idealPoints = 10;
    c.minPoints = 2;
    const struct {
        int elapsedS;
        int points;
    } cases[] = {{0, 20},  {300, 15}, {450, 12}, {600, 10},
                 {900, 5}, {1080, 2}, {1200, 2}, {5000, 2}};
    // Points are twice idealPoints at 0 s and fall linearly to idealPoints at idealTimeS. They
    // keep falling after that but never go below minPoints. For example, 450 s gives 20 - 7.5 =
    // 12.5, taken as 12, and 1080 s reaches the floor of 2.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.elapsedS);
        EXPECT_EQ(idealTimePoints(k.elapsedS * 100, c), k.points);
    }
}

TEST(ScorePoints, RaceTimePenalty) {
    const RaceTimeRules rules{kHour, 10 * kMinute, 5};
    const struct {
        std::optional<std::uint32_t> d;
        int points;
        int penalty;
    } cases[] = {
        {kHour, 40, 0},                           // exactly on time
        {kHour + 30 * kSecond, 35, 5},            // a started minute
        {kHour + kMinute, 30, 10},                // exactly one minute counts two
        {kHour + 10 * kMinute, 0, 40},            // 11 started minutes x 5 = 55, at most the total
        {kHour + 10 * kMinute + kSecond, 0, 40},  // beyond the penalised time: everything lost
        {std::nullopt, 0, 40},                    // no finish
    };
    // The rules are race time, extra time and points per started minute over. A finish past race
    // time plus extra time, or no finish at all, loses everything.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.d.value_or(0));
        const FinalScore f = applyRaceTime(40, k.d, rules);
        EXPECT_EQ(f.points, k.points);
        EXPECT_EQ(f.penalty, k.penalty);
    }
    // 5 minutes and 1 second over, at 1 point a minute, counts as 6 minutes: 40 - 6 = 34.
    EXPECT_EQ(applyRaceTime(40, kHour + 5 * kMinute + kSecond, {kHour, 10 * kMinute, 1}).points,
              34);
}

class ScoreCardTest : public ::testing::Test {
protected:
    ControlPoints controls{};
    MemoryTables tables;
    // Controls are indexed by their code.
    ControlPointRecord& at(int code) { return controls[static_cast<std::size_t>(code)]; }
};

TEST_F(ScoreCardTest, RepeatsScoreOnce) {
    at(31).fixedPoints = 5;
    at(32).fixedPoints = 3;
    // The second visit to 31 scores nothing, so the total is 5 + 3.
    EXPECT_EQ(scoreOf({{31, 1000}, {32, 2000}, {31, 3000}}, controls, tables), 8);
}

TEST_F(ScoreCardTest, GroupsAndGroupSwitch) {
    at(40).group = 2;
    at(40).fixedPoints = 7;
    at(41).group = 2;
    at(41).fixedPoints = 3;
    at(50).group = 2;
    at(50).mode = 1;  // switches to group 2 before its own points are judged
    at(50).fixedPoints = 1;
    // Control 40 belongs to group 2 while the current group is 0, so it scores nothing. Control 50
    // switches to group 2 and then scores its own 1, so 41 adds 3.
    EXPECT_EQ(scoreOf({{40, 1000}, {50, 2000}, {41, 3000}}, controls, tables), 0 + 1 + 3);
    // The group stays in force for the next card.
    int group = 0;
    // group is in-out: after this card it holds 2, so 40 now scores its 7.
    scoreCard(card({{50, 1000}}), controls, group, tables);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(scoreCard(card({{40, 1000}}), controls, group, tables).total, 7);
}

TEST_F(ScoreCardTest, BasketKeptWithinTheLimitAndLostBeyondIt) {
    at(60).startsStopwatch = 1;
    at(61).pointsTarget = 1;
    at(61).fixedPoints = 10;
    at(62).pointsTarget = 1;
    at(62).fixedPoints = 5;
    at(63).fixedPoints = 1;
    at(64).pointsTarget = 1;
    at(64).fixedPoints = 8;
    at(69).stopsStopwatch = 1;
    at(69).stopwatchLimitS = 600;
    const std::uint32_t t0 = 10 * kHour;
    // After the stopwatch start at 60, target controls 61 and 62 go into the basket. Stopping at
    // 69 after exactly the 600 s limit moves their 15 to the total.
    EXPECT_EQ(scoreOf({{64, t0 - kMinute},
                       {60, t0},
                       {61, t0 + 100 * kSecond},
                       {62, t0 + 200 * kSecond},
                       {69, t0 + 600 * kSecond}},
                      controls, tables),
              15);  // the 64 before the stopwatch start is wiped by the start
    // A stop at 601 s loses the basket's 10, but 63, which is not a target, keeps its 1.
    EXPECT_EQ(scoreOf({{60, t0},
                       {61, t0 + 100 * kSecond},
                       {63, t0 + 200 * kSecond},
                       {69, t0 + 601 * kSecond}},
                      controls, tables),
              1);
    // Without a stop control the basket never reaches the total.
    EXPECT_EQ(scoreOf({{60, t0}, {61, t0 + kSecond}}, controls, tables), 0);
}

TEST_F(ScoreCardTest, TablePointsByElapsedSecondsOncePerControl) {
    tables.tables[3] = parsePointsTable("0 10\n60 8\r\n120 5\n");
    at(60).startsStopwatch = 1;
    at(70).pointsTable = 3;
    at(71).pointsTable = 3;
    const std::uint32_t t0 = 10 * kHour;
    // Elapsed time counts from the stopwatch start: 90 s falls in the row from 60 s and gives 8.
    // The second visit to 70 is ignored, and the CRLF row parses as well.
    EXPECT_EQ(
        scoreOf({{60, t0}, {70, t0 + 90 * kSecond}, {70, t0 + 95 * kSecond}}, controls, tables), 8);
    EXPECT_EQ(scoreOf({{60, t0}, {71, t0 + 120 * kSecond}}, controls, tables), 5);

    at(72).pointsTable = 4;  // no such table
    // Scoring stops at 72, whose table 4 does not exist. Only the first step is recorded, and the
    // missing control's code is returned.
    const CardScore missing =
        scoreCard(card({{70, t0}, {72, t0 + kSecond}, {70, t0 + 2 * kSecond}}), controls,
                  *std::make_unique<int>(0), tables);
    ASSERT_TRUE(missing.missingTableCode);
    EXPECT_EQ(*missing.missingTableCode, 72);
    EXPECT_EQ(missing.steps.size(), 1u);
}

TEST_F(ScoreCardTest, StepNotesNameTheLastRuleThatApplied) {
    at(31).fixedPoints = 5;
    at(33).group = 9;
    at(34).idealTimeS = 600;
    at(34).idealPoints = 10;
    at(60).startsStopwatch = 1;
    at(61).pointsTarget = 1;
    at(61).fixedPoints = 4;
    at(69).stopsStopwatch = 1;
    at(69).stopwatchLimitS = 1000;
    int group = 0;
    // The notes expected below are: points, a repeat, a group violation for 33 in group 9, the
    // stopwatch start, a basket deposit, ideal-time points, and the basket taken out. Control 34
    // is reached 30400 - 400 = 300 s after the stopwatch start, which is worth 15. Control 69
    // stops the stopwatch 3 s after the start, within 1000 s, adding the basket's 4.
    const CardScore s = scoreCard(
        card({{31, 100}, {31, 200}, {33, 300}, {60, 400}, {61, 500}, {34, 30400}, {69, 700}}),
        controls, group, tables);
    std::vector<std::string> notes;
    for (const ScoreStep& step : s.steps) notes.push_back(cp1251ToUtf8(step.note));
    EXPECT_EQ(notes, (std::vector<std::string>{"    5 ", "повтор", "наруш ", "    0 ",
                                               "     +4 в корзину,", "    15", "4 из корзины "}));
    EXPECT_EQ(s.steps[4].basketAfter, 4);
    EXPECT_TRUE(s.steps[3].startsStopwatch);
    EXPECT_EQ(s.total, 5 + 15 + 4);
}

TEST(PointsTables, FolderFilesAndTheMissingMessage) {
    // Uses a per-process folder under the temp directory, removed at the end.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrelon-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Reading stops at the non-numeric line, so only the rows for 0 and 30 s remain.
    std::ofstream(dir / "tabl2.txt") << "0 3\n30 2\nnot a number\n60 1\n";
    FolderPointsTables tables(dir.string());
    ASSERT_NE(tables.table(2), nullptr);
    EXPECT_EQ(tables.table(2)->size(),
              2u);  // reading stops at the first line that is not two numbers
    // Each row applies from its elapsed seconds on: 29 still gets 3, and 30 gets 2.
    EXPECT_EQ(pointsFor(*tables.table(2), 29), 3);
    EXPECT_EQ(pointsFor(*tables.table(2), 30), 2);
    EXPECT_EQ(tables.table(5), nullptr);
    EXPECT_EQ(tables.fileName(5), (dir / "tabl5.txt").string());
    std::filesystem::remove_all(dir);
}

// A small score event: two runners with cards, finish from the finish list.
class ScoreEventTest : public ::testing::Test {
protected:
    // Race time is 1 h and extra time 10 min, with 5 points per started minute over. Controls 31
    // and 32 are worth 20 each and lie 1000 apart. Runner 1 finishes 30 s over with both controls;
    // runner 2 finishes at 50 min with only 32. The names and the control name hold &, < and > for
    // HTML escaping.
    ScoreEventTest() {
        c.settings.scoreRaceTime = static_cast<std::int32_t>(kHour);
        c.settings.scoreExtraTime = static_cast<std::int32_t>(10 * kMinute);
        c.settings.penaltySeconds = 5;
        c.controlPoints[31].fixedPoints = 20;
        c.controlPoints[32].fixedPoints = 20;
        c.controlPoints[31].x = 0;
        c.controlPoints[31].y = 1000;
        c.controlPoints[32].x = 0;
        c.controlPoints[32].y = 2000;
        setFieldText(c.controlPoints[31].name, "Bridge <N>");
        addRunner(1, 101, 10 * kHour, 11 * kHour + 30 * kSecond,
                  {{31, 10 * kHour + 10 * kMinute}, {32, 10 * kHour + 20 * kMinute}});
        addRunner(2, 102, 10 * kHour, 10 * kHour + 50 * kMinute, {{32, 10 * kHour + 5 * kMinute}});
        // The records were appended directly, so the indexes are rebuilt over them.
        Document::rebuildIndexes(c);
    }
    void addRunner(int bib, int cardNumber, std::uint32_t start, std::uint32_t finish,
                   const std::vector<Visit>& visits) {
        RunnerRecord* r = c.runners.append();
        r->bib = static_cast<std::uint16_t>(bib);
        r->cardNumber = static_cast<std::uint32_t>(cardNumber);
        r->startTime = start;
        r->id = bib;
        setFieldText(r->name, utf8ToCp1251(bib == 1 ? "Иванов & Ко" : "Петров"));
        *c.readouts.append() = card(visits, cardNumber);
        FinishRecord* f = c.finish.append();
        f->bib = static_cast<std::uint16_t>(bib);
        f->time = finish;
    }
    Competition c;
    MemoryTables tables;
};

TEST_F(ScoreEventTest, EveryRunnerWithACardGetsPointsAndPenalty) {
    c.runners[0].scorePoints = 99;
    const ScoreRun run = computeScores(c, BonusLegs{}, tables);
    EXPECT_EQ(run.scoredRunners, 2);
    EXPECT_FALSE(run.missingTableCode);
    EXPECT_EQ(c.runners[0].result, kHour + 30 * kSecond);
    // The stale 99 is overwritten: 40 points minus 5 for one started minute over gives 35.
    EXPECT_EQ(c.runners[0].scorePoints, 35u);
    EXPECT_EQ(c.runners[0].penaltyPoints, 5u);
    EXPECT_EQ(c.runners[1].scorePoints, 20u);
    EXPECT_EQ(c.runners[1].penaltyPoints, 0u);
}

TEST_F(ScoreEventTest, MissingTableStopsTheComputation) {
    c.controlPoints[32].pointsTable = 9;
    // Table 9 does not exist. The message names its file and control 32, and no runner is scored.
    const ScoreRun run = computeScores(c, BonusLegs{}, tables);
    ASSERT_TRUE(run.missingTableCode);
    EXPECT_EQ(cp1251ToUtf8(run.message()), "Ошибка - нет файла 'tabl9.txt', КП32");
    EXPECT_EQ(c.runners[0].scorePoints, 0u);
    EXPECT_EQ(c.runners[1].scorePoints, 0u);
}

TEST_F(ScoreEventTest, BreakdownLines) {
    const ScoreBreakdown b = buildScoreBreakdown(c, BonusLegs{}, tables);
    const std::string html = cp1251ToUtf8(b.html);
    // Between 31 and 32, 1000 coordinate units covered in 10 minutes give 10.00 min/km and 6.00
    // km/h, so the pace line treats 1000 units as 1 km.
    const std::string expectedFirst =
        "<html><pre>\r\n"
        "<hr>\r\n№ 1, Иванов &amp; Ко\r\n"
        "Старт: 10:00:00\r\n"
        " № номер наименование          время    сплит     очки \r\n"
        "  1 ( 31) Bridge &lt;N&gt;           10:10:00 00:10:00    20                            "
        "\r\n"
        "  2 ( 32)                      10:20:00 00:10:00    20   10.00 мин/км   6.00 км/час \r\n"
        "Финиш:    11:00:30 00:40:30\r\n"
        "Результат :01:00:30, набрано очков: 40\r\n"
        "ПРЕВЫШЕНО КОНТРОЛЬНОЕ ВРЕМЯ! Наказание: 5 очков за каждую полную и неполную минуту,\r\n"
        "                             всего: -5 очков\r\n"
        "Окончательный результат :01:00:30, итого очков: 35\r\n"
        "<hr>\r\n№ 2, Петров\r\n";
    EXPECT_EQ(html.substr(0, expectedFirst.size()), expectedFirst);
    EXPECT_TRUE(html.ends_with("Результат :00:50:00, набрано очков: 20\r\n\r\n</pre></html>"))
        << html;
    // Building the breakdown also stores the scores on the runners.
    EXPECT_EQ(c.runners[0].scorePoints, 35u);
}

}  // namespace
}  // namespace kestrelon
