// The receipt lines of each kind against hand-written expectations, one table per case.
#include <gtest/gtest.h>

#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "evaluation/CheckFixture.h"
#include "evaluation/ScorePoints.h"
#include "evaluation/receipt/ReceiptBuilder.h"
#include "evaluation/receipt/ScoreReceipt.h"
#include "evaluation/receipt/StandardReceipt.h"

namespace kestrelon::test {
namespace {

using Lines = std::vector<std::string>;

// Times are in hundredths of a second: 100 per second, 6000 per minute, 360000 per hour.
constexpr std::uint32_t kHour = 360000;
constexpr std::uint32_t kMinute = 6000;

// Receipt lines are CP1251; converting them lets the expectations be written as UTF-8 literals,
// Cyrillic included.
Lines utf8(const Receipt& receipt) {
    Lines out;
    for (const std::string& line : receipt.lines) out.push_back(cp1251ToUtf8(line));
    return out;
}

// A points table source with no table for any number; only the file name is formed, as "tabl" plus
// the number.
class NoTables : public PointsTableSource {
public:
    const PointsTable* table(int) override { return nullptr; }
    std::string fileName(int n) const override { return "tabl" + std::to_string(n) + ".txt"; }
};

// Course 31-32-33 for category M21, runner 5 on card 1234 starting 09:59:00, club "Sokol".
struct ReceiptFixture : CheckFixture {
    // LanguageTable::current() is shared state, so each fixture sets Russian first. Check mode 1
    // with course A under category M21 is the baseline the later tests change one setting at a
    // time.
    ReceiptFixture() {
        LanguageTable::current().apply(LanguageChoice::Russian);
        setFieldText(settings().date, "13.12.2026");
        settings().checkMode = 1;
        course = &addCourse("A", {31, 32, 33});
        course->timeLimitMin = 120;
        CategoryRecord& category = addCategory(course);
        setFieldText(category.name, "M21");
        ClubRecord& club = *competition->addClub(op);
        setFieldText(club.name, "Sokol");
        runner = &addRunner(&category, 5, 1234);
        runner->clubId = static_cast<std::int16_t>(club.id);
        // 10:00:00 minus a minute gives the 09:59:00 start.
        runner->startTime = 10 * kHour - kMinute;
    }
    // Punches at 10:00:00 + i minutes; finish one minute after the last.
    ReadoutRecord& card(const std::vector<int>& codes) {
        ReadoutRecord& readout = addReadout(1234, codes);
        // For four codes the finish is 10:04:00 and the result 10:04:00 − 09:59:00 = 5 minutes,
        // which the expected result lines rely on.
        runner->finishTime = 10 * kHour + static_cast<std::uint32_t>(codes.size()) * kMinute;
        runner->result = runner->finishTime - runner->startTime;
        return readout;
    }
    Receipt receipt(const ReadoutRecord& readout) {
        // The final false keeps counting modes on their own receipt; passing true selects the
        // score receipt there, as tested further down.
        return buildReceipt({checkContext(), legs, tables, false}, *runner, readout);
    }

    CourseRecord* course = nullptr;
    RunnerRecord* runner = nullptr;
    BonusLegs legs;
    NoTables tables;
};

TEST(StandardReceipt, ExtraPunchGetsItsOwnLineAndTheNextSplitCountsFromTheControlBefore) {
    ReceiptFixture f;
    // 45 is not on course A, so it is printed with dashes and no number or split; the split of 32
    // is measured from 31 at 10:00:00, giving 2 minutes.
    const Receipt receipt = f.receipt(f.card({31, 45, 32, 33}));
    const Lines expected = {
        "13.12.2026",
        "Runner",
        "Sokol",
        "№    5, SI-card № 1234",
        "Start: 09:59:00",
        "Categories: M21",
        " 1 ( 31) 10:00:00 00:01:00",
        "   - 45- 10:01:00",
        " 2 ( 32) 10:02:00 00:02:00",
        " 3 ( 33) 10:03:00 00:01:00",
        "Финиш:    10:04:00 00:01:00",
        "Результат:00:05:00",
        "Отметка - ОК",
    };
    EXPECT_EQ(utf8(receipt), expected);
    EXPECT_EQ(receipt.kind, ReceiptKind::Standard);
    // Verdict 1 goes with the OK line; the bad-card test expects 0.
    EXPECT_EQ(receipt.verdict, 1);
}

TEST(StandardReceipt, NewFormShowsTimesSinceTheStartShortened) {
    ReceiptFixture f;
    f.settings().receiptNewForm = 1;
    const Lines lines = utf8(f.receipt(f.card({31, 45, 32, 33})));
    // Indexes 6 through 10 hold the four punch rows and the finish, after the six header lines.
    const Lines splits(lines.begin() + 6, lines.begin() + 11);
    // In this form the first time column counts from the 09:59:00 start; the extra punch 45 shows
    // 02:00 since the start with no split, and the split of 32 still counts from 31.
    const Lines expected = {
        " 1 ( 31) 0:01:00 01:00",      "   - 45- 02:00  ",
        " 2 ( 32) 0:03:00 02:00",      " 3 ( 33) 0:04:00 01:00",
        "Финиш:    00:05:00 00:01:00",
    };
    EXPECT_EQ(splits, expected);
}

TEST(StandardReceipt, BadCardListsTheCourseFiveCodesALineAndEnglishTextsFollowTheLanguage) {
    ReceiptFixture f;
    // Switching the language before the build gives English verdict and course texts, while the
    // finish line stays Russian in the expectation.
    LanguageTable::current().apply(LanguageChoice::English);
    // Course B with seven controls replaces A for the category, so card 31-33-32 misses controls
    // and the course is listed in rows of five codes.
    const CourseRecord& longCourse = f.addCourse("B", {31, 32, 33, 34, 35, 36, 37});
    f.competition->findCategory(f.runner->categoryId)->courseId =
        static_cast<std::int16_t>(longCourse.id);
    const Receipt receipt = f.receipt(f.card({31, 33, 32}));
    // Restored right away because the language table is shared; the lines already built keep their
    // English texts.
    LanguageTable::current().apply(LanguageChoice::Russian);
    const Lines lines = utf8(receipt);
    const Lines tail(lines.begin() + 6, lines.end());
    const Lines expected = {
        " 1 ( 31) 10:00:00 00:01:00",
        "   - 33- 10:01:00",
        " 2 ( 32) 10:02:00 00:02:00",
        "Финиш:    10:03:00 00:01:00",  // no result line: a control is missing
        "Punching- BAD",
        "Must be:",
        " 31  32  33  34  35 ",
        " 36  37 ",
    };
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(receipt.verdict, 0);
}

TEST(StandardReceipt, CourseSelectionModesDoNotListTheCourse) {
    ReceiptFixture f;
    // Mode 5 lets the card be checked against course B, which it fits; with B, 40 is control 2 and
    // the verdict is OK.
    f.settings().checkMode = 5;
    f.addCourse("B", {31, 40});
    const Receipt receipt = f.receipt(f.card({31, 40, 32}));  // fits B, which is checked
    const Lines lines = utf8(receipt);
    EXPECT_EQ(lines[6], " 1 ( 31) 10:00:00 00:01:00");
    EXPECT_EQ(lines[7], " 2 ( 40) 10:01:00 00:01:00");
    EXPECT_EQ(lines.back(), "Отметка - ОК");
}

TEST(StandardReceipt, RelayLegMeasuresFromThePreviousLegsFinish) {
    ReceiptFixture f;
    f.settings().relay = 1;
    // In relay mode bibs 2101 and 1101 are the second and first leg of one team; the bib receipt
    // test prints 2101 as 101.2.
    f.runner->bib = 2101;
    f.runner->startTime = 10 * kHour;
    // A finish record for bib 1101 at 10:30:00 is the previous leg's finish that the second leg is
    // measured from.
    const int slot = f.competition->createRecord(TableKind::Finish, f.op);
    f.competition->finish[slot].bib = 1101;
    f.competition->finish[slot].time = 10 * kHour + 30 * kMinute;
    ReadoutRecord& readout = f.card({31, 32, 33});
    // The punch times become 10:35, 10:40 and 10:45, so each split is five minutes starting from
    // 10:30:00.
    for (int i = 0; i < 3; ++i) readout.punches[i].time = 10 * kHour + (35 + 5 * i) * kMinute;
    f.runner->finishTime = 10 * kHour + 50 * kMinute;
    f.runner->result = 50 * kMinute;  // the team's time; the receipt shows the leg
    // The result 00:20:00 is 10:50:00 − 10:30:00, not the stored 50 minutes.
    const Lines expected = {
        "13.12.2026",
        "Runner",
        "Sokol",
        "№ 2101, SI-card № 1234",
        "Финиш пред.этапа: 10:30:00",
        "Categories: M21",
        " 1 ( 31) 10:35:00 00:05:00",
        " 2 ( 32) 10:40:00 00:05:00",
        " 3 ( 33) 10:45:00 00:05:00",
        "Финиш:    10:50:00 00:05:00",
        "Результат:00:20:00",
        "Отметка - ОК",
    };
    EXPECT_EQ(utf8(f.receipt(readout)), expected);

    f.runner->bib = 1101;  // the first leg: no start line in a relay, splits from the start
    const Lines first = utf8(f.receipt(readout));
    // With no start line the category moves up to index 4, and the first split counts 35 minutes
    // from the 10:00:00 start.
    EXPECT_EQ(first[4], "Categories: M21");
    EXPECT_EQ(first[5], " 1 ( 31) 10:35:00 00:35:00");
}

TEST(StandardReceipt, PaceOnlyWhereTheLegHasALength) {
    ReceiptFixture f;
    f.settings().receiptSpeeds = 1;
    // controlValue[i] is the length in metres of the leg into control i; leg 2 keeps 0 and gets no
    // pace. 1 minute over 500 m is 2:00/km, over 1000 m it is 1:00/km.
    f.course->controlValue[0] = 500;
    f.course->controlValue[2] = 1000;
    f.course->lengthM = 2000;
    const Lines lines = utf8(f.receipt(f.card({31, 32, 33})));
    const Lines tail(lines.begin() + 6, lines.end());
    const Lines expected = {
        " 1 ( 31) 10:00:00 00:01:00  2:00/km",
        " 2 ( 32) 10:01:00 00:01:00",
        " 3 ( 33) 10:02:00 00:01:00  1:00/km",
        "Финиш:    10:03:00 00:01:00",
        "Средняя скорость   2:00/км",  // 4 min over 2 km
        "Результат:00:04:00",
        "Отметка - ОК",
    };
    EXPECT_EQ(tail, expected);
}

TEST(StandardReceipt, TimeLimitLineForAValidRunnerOverTheLimit) {
    ReceiptFixture f;
    // Three codes end at 10:03:00, four minutes after the 09:59:00 start and over the 3-minute
    // limit; with dsqOverTimeLimit set the receipt ends with the warning.
    f.settings().dsqOverTimeLimit = 1;
    f.course->timeLimitMin = 3;
    const Lines lines = utf8(f.receipt(f.card({31, 32, 33})));
    EXPECT_EQ(lines.back(), "ПРЕВЫШЕНИЕ КОНТРОЛЬНОГО ВРЕМЕНИ!");
}

TEST(ReceiptTitles, HeaderThreeSplitsTheTitleLinesAtFive) {
    ReceiptFixture f;
    // Mode 0 with position 3: titles 0 and 1 go above the date, and title 5 appears once, at the
    // very end.
    f.settings().checkMode = 0;
    f.settings().receiptHeaderPos = 3;
    setFieldText(f.settings().title[0], "Title one");
    setFieldText(f.settings().title[1], "Title two");
    setFieldText(f.settings().title[5], "Title six");
    const Lines lines = utf8(f.receipt(f.card({31})));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Title one");
    EXPECT_EQ(lines[1], "Title two");
    EXPECT_EQ(lines[2], "13.12.2026");
    EXPECT_EQ(lines.back(), "Title six");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Title six"), 1);

    // Counting title lines in the first and last three lines: position 1 puts all three on top, 2
    // puts all three at the bottom, and 0 prints none.
    for (const auto& [header, top, bottom] :
         {std::tuple{1, 3, 0}, std::tuple{2, 0, 3}, std::tuple{0, 0, 0}}) {
        f.settings().receiptHeaderPos = static_cast<std::uint8_t>(header);
        const Lines all = utf8(f.receipt(f.card({31})));
        const auto titles = [](auto first, auto last) {
            // rfind from position 0 is a prefix test.
            return std::count_if(first, last,
                                 [](const std::string& s) { return s.rfind("Title", 0) == 0; });
        };
        EXPECT_EQ(titles(all.begin(), all.begin() + 3), top) << header;
        EXPECT_EQ(titles(all.end() - 3, all.end()), bottom) << header;
    }
}

TEST(PunchListReceipt, RunnerFormWithFinishAndResult) {
    ReceiptFixture f;
    // Mode 4 prints the punch list: the first row shows the clock time in both columns, and later
    // rows show the gap from the previous punch.
    f.settings().checkMode = 4;
    f.runner->status = 1;
    const Lines expected = {
        "13.12.2026",
        "Runner",
        "Группа: M21",
        "№ 5, Коллектив: Sokol",
        "Старт: 09:59:00",
        "SI-чип № 1234",
        "  1 ( 31) 10:00:00 10:00:00",
        "  2 ( 45) 10:01:00 00:01:00",
        "Отметка ПЛОХАЯ!",
        "Финиш:    10:02:00 00:01:00",
        "Результат:00:03:00",
    };
    // Card 31-45 misses 32 and 33 of course A, so the bad line comes before the finish; the finish
    // split is 1 minute after 45, and the result is 3 minutes from 09:59:00.
    EXPECT_EQ(utf8(f.receipt(f.card({31, 45}))), expected);
}

TEST(PunchListReceipt, CardWithoutRunnerShowsOnlyTheStationsOnTheCard) {
    ReceiptFixture f;
    // Card 4321 belongs to no runner.
    ReadoutRecord& readout = f.addReadout(4321, {31, 32});
    const Lines bare = {
        "13.12.2026",
        "Неизвестный участник",
        "SI-чип № 4321",
        "  1 ( 31) 10:00:00 10:00:00",
        "  2 ( 32) 10:01:00 00:01:00",
        "Отметка не проверялась !",
    };
    EXPECT_EQ(utf8(buildNoRunnerReceipt(*f.competition, readout)), bare);

    // Start and finish station times on the readout add two lines at indexes 2 and 3, ahead of the
    // card-number line.
    readout.startTime = 10 * kHour - kMinute;
    readout.finishTime = 10 * kHour + 2 * kMinute;
    const Lines lines = utf8(buildNoRunnerReceipt(*f.competition, readout));
    ASSERT_EQ(lines.size(), bare.size() + 2);
    EXPECT_EQ(lines[2], "Стартовая станция: 09:59:00");
    EXPECT_EQ(lines[3], "Финишная  станция: 10:02:00");
}

TEST(PunchListReceipt, OverTheLimitSetsTheStatus) {
    ReceiptFixture f;
    f.settings().checkMode = 0;
    f.settings().dsqOverTimeLimit = 1;
    f.course->timeLimitMin = 2;
    // Two codes end at 10:02:00, three minutes after the start and over the 2-minute limit.
    const Receipt receipt = f.receipt(f.card({31, 32}));
    EXPECT_EQ(cp1251ToUtf8(receipt.lines.back()), "ПРЕВЫШЕНИЕ КОНТРОЛЬНОГО ВРЕМЕНИ!");
    // runnerChanged reports that building the receipt wrote StatusOverTime into the runner record.
    EXPECT_TRUE(receipt.runnerChanged);
    EXPECT_EQ(f.runner->status, StatusOverTime);
}

TEST(MissingRecords, NoReceiptAndTheMessage) {
    ReceiptFixture f;
    // No category has id 999, so the operator gets the no-such-group message and built stays
    // false.
    f.runner->categoryId = 999;
    f.op.expectMessage("Нет такой группы !");
    EXPECT_FALSE(f.receipt(f.card({31})).built);
}

// The score receipt from set points: legs between located controls only.
struct ScoreFixture : ReceiptFixture {
    // Mode 9 selects the score receipt. scorePoints holds the net total: the receipt prints 40 + 5
    // = 45 collected, a penalty of 5 and 40 in all.
    ScoreFixture() {
        settings().checkMode = 9;
        runner->startTime = 10 * kHour;
        runner->finishTime = 10 * kHour + 20 * kMinute;
        runner->result = 20 * kMinute;
        runner->scorePoints = 40;
        runner->penaltyPoints = 5;
    }
    Lines lines(const ReadoutRecord& readout) {
        // scoreReceipt is called directly with the fixture's course, without the kind choice
        // buildReceipt makes.
        return utf8(scoreReceipt(*competition, *runner, course, readout));
    }
    ReadoutRecord& scoreCard() {
        ReadoutRecord& readout = addReadout(1234, {31, 32});
        // Punch times of 10:05 and 10:15 give legs of 5 and 10 minutes; the finish at 10:20 adds 5
        // more.
        readout.punches[0].time = 10 * kHour + 5 * kMinute;
        readout.punches[1].time = 10 * kHour + 15 * kMinute;
        return readout;
    }
};

TEST(ScoreReceipt, WithoutCoordinatesNoPaceAndNoDistance) {
    ScoreFixture f;
    const Lines expected = {
        "13.12.2026",
        "Runner",
        "Группа: M21",
        "№ 5, Коллектив: Sokol",
        "Старт: 10:00:00",
        "SI-чип № 1234",
        " 1( 31) 10:05:00 00:05:00",
        " 2( 32) 10:15:00 00:10:00",
        "Отметка OK!",
        "Финиш:  10:20:00 00:05:00",
        "Набрано очков: 45",
        "Штраф        : 5",
        "Итого        : 40 очков",
        "Результат:00:20:00",
    };
    EXPECT_EQ(f.lines(f.scoreCard()), expected);
}

TEST(ScoreReceipt, LocatedControlsGetLegPaceAndTheTotalDistance) {
    ScoreFixture f;
    // The start slot 0 stays at 0,0. Both legs come to 10:00/km (5 min over 500 m, 10 min over
    // 1000 m), and the 20-minute result over 1500 m is 13:20/km.
    f.competition->controlPoints[31].x = 300;
    f.competition->controlPoints[31].y = 400;  // 500 m from the start at 0,0
    f.competition->controlPoints[32].x = 300;
    f.competition->controlPoints[32].y = 1400;  // 1000 m further
    // Penalty 0 drops the penalty line, so collected and total both read 40; status 1 comes with
    // the bad verdict line here.
    f.runner->penaltyPoints = 0;
    f.runner->status = 1;
    const Lines lines = f.lines(f.scoreCard());
    const Lines tail(lines.begin() + 6, lines.end());
    const Lines expected = {
        " 1( 31) 10:05:00 00:05:00 10:00/км",
        " 2( 32) 10:15:00 00:10:00 10:00/км",
        "Отметка ПЛОХАЯ, недобор!",
        "Финиш:  10:20:00 00:05:00",
        "Всего:1500.00 м,скорость 13:20/км",
        "Набрано очков: 40",
        "Итого        : 40 очков",
    };
    EXPECT_EQ(tail, expected);
}

TEST(ScoreReceipt, ChosenInModeNineAndInCountingModesOnlyInAdventureMode) {
    ScoreFixture f;
    const ReadoutRecord& readout = f.scoreCard();
    // Mode 9 picks the score receipt; mode 3 picks the punch list unless the final flag is true.
    EXPECT_EQ(buildReceipt({f.checkContext(), f.legs, f.tables, false}, *f.runner, readout).kind,
              ReceiptKind::Score);
    f.settings().checkMode = 3;
    EXPECT_EQ(buildReceipt({f.checkContext(), f.legs, f.tables, false}, *f.runner, readout).kind,
              ReceiptKind::PunchList);
    EXPECT_EQ(buildReceipt({f.checkContext(), f.legs, f.tables, true}, *f.runner, readout).kind,
              ReceiptKind::Score);
}

TEST(BibReceipt, ThreeLinesAndTheBigFont) {
    ReceiptFixture f;
    f.settings().checkMode = 8;
    f.runner->bib = 2101;
    f.runner->penalty = 40;
    // Mode 8 prints the bib, a rule and the penalty; in relay mode the bib is printed as team.leg.
    EXPECT_EQ(utf8(f.receipt(f.card({31}))), (Lines{"N 2101", "-----", "  40\""}));
    f.settings().relay = 1;
    const Receipt relay = f.receipt(f.card({31}));
    EXPECT_EQ(utf8(relay), (Lines{"101.2", "-----", "  40\""}));
    // This kind uses a 72-point font with a 25 mm line step.
    const ReceiptLayout layout = receiptLayout(f.settings(), relay.kind);
    EXPECT_EQ(layout.pointSize, 72);
    EXPECT_EQ(layout.stepMm, 25);
}

TEST(ReceiptLayout, ScaleAndIndent) {
    EventSettings settings{};
    settings.receiptIndentCm = 2;
    // Scales 0, 1 and 2 give 14, 10 and 9 points with 6, 5 and 4 mm steps; the 2 cm indent becomes
    // 20 mm for both the indent and the first line.
    for (const auto& [scale, points, step] :
         {std::tuple{0, 14.0, 6.0}, std::tuple{1, 10.0, 5.0}, std::tuple{2, 9.0, 4.0}}) {
        settings.receiptScale = static_cast<std::uint8_t>(scale);
        const ReceiptLayout layout = receiptLayout(settings, ReceiptKind::Standard);
        EXPECT_EQ(layout.pointSize, points);
        EXPECT_EQ(layout.stepMm, step);
        EXPECT_EQ(layout.indentMm, 20);
        EXPECT_EQ(layout.firstLineMm, 20);
    }
}

TEST(ReceiptRange, CardsWithoutRunnerAreAnnouncedAndListed) {
    ReceiptFixture f;
    f.settings().checkMode = 0;
    // Readout slots 0 and 2 belong to the runner, and slot 1 holds card 4321, which has no owner.
    f.card({31});
    f.addReadout(4321, {32});
    f.card({33});
    std::vector<std::pair<int, bool>> printed;
    // Records each slot handed out and whether a runner was found for it.
    const auto print = [&](const PrintedReceipt& p) {
        printed.emplace_back(p.slot, p.runner != nullptr);
    };
    // The card without an owner announces that all its punches will be printed.
    f.op.expectMessage("Владелец ЧИПа не найден, печатаю все отметки!");
    // Range {0, 0} visits all three readouts in slot order.
    EXPECT_EQ(forEachReceipt({f.checkContext(), f.legs, f.tables, false}, {0, 0}, print), 3);
    EXPECT_EQ(printed, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}}));

    printed.clear();
    // Range {2, 5} hands only slot 2 to the callback.
    EXPECT_EQ(forEachReceipt({f.checkContext(), f.legs, f.tables, false}, {2, 5}, print), 3);
    EXPECT_EQ(printed, (std::vector<std::pair<int, bool>>{{2, true}}));
}

}  // namespace
}  // namespace kestrelon::test
