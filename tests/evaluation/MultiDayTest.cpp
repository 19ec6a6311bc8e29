/*
 * Tests reading and writing day result files and building multi-day standings. applyDayResults
 * fills one stageResults entry per runner from lines holding a bib and a time, with an extra count
 * of found controls in ARDF mode. Day 1 goes to index 0. multiDayStandings then groups runners
 * into sections and orders them by total time, by place sum or by points. storeMultiDayFields
 * copies the computed values back onto the runners. The ThreeDays fixture holds runners 1 to 5 in
 * M21 and sets Russian first, since message texts depend on the language.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "CheckFixture.h"
#include "evaluation/DayResultFile.h"
#include "evaluation/MultiDay.h"
#include "support/CommitCounter.h"
#include "support/FinishFixtures.h"
#include "support/RecordingOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// The category is appended with an explicit id, so ids need not follow table order.
void addCategory(Competition& c, int id, const char* name) {
    CategoryRecord& category = *c.categories.append();
    category.id = id;
    setFieldText(category.name, name);
}

// All three days are counted, ordered by total time unless another order is given.
MultiDayOptions threeDays(MultiDayOrder order = MultiDayOrder::Time) {
    MultiDayOptions o;
    o.days = {true, true, true};
    o.order = order;
    return o;
}

// Bibs of one section in list order.
std::vector<int> bibsOf(const Competition& c, const MultiDaySection& section) {
    std::vector<int> bibs;
    for (const MultiDayRunner& m : section.runners) bibs.push_back(c.runners[m.slot].bib);
    return bibs;
}

// Throwing makes a missing runner fail the test instead of returning a bad reference.
const MultiDayRunner& runnerWithBib(const Competition& c, const MultiDaySection& section, int bib) {
    for (const MultiDayRunner& m : section.runners) {
        if (c.runners[m.slot].bib == bib) return m;
    }
    throw std::runtime_error("no such runner");
}

// Runners 1..n in category 1 whose three days are given as file lines.
class ThreeDays : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageTable::current().apply(LanguageChoice::Russian);
        addCategory(c, 1, "M21");
        for (int bib = 1; bib <= 5; ++bib) addRunner(c, bib);
    }
    void day(int d, const std::string& text) { applyDayResults(c, d, text, false); }

    Competition c;
};

TEST_F(ThreeDays, TotalsPlacesAndTheTwoOrders) {
    // 1 and 2 tie on the total (3:00:00); 2 has the smaller place sum (1+2+2 against 2+1+3).
    day(1, "1 01:00:00,00\r\n2 00:50:00,00\r\n3 01:10:00,00\r\n4 00:55:00,00\r\n5 01:30:00,00\r\n");
    day(2, "1 00:50:00,00\r\n2 01:00:00,00\r\n3 01:05:00,00\r\n4 01:20:00,00\r\n5 00:40:00,00\r\n");
    day(3, "1 01:10:00,00\r\n2 01:10:00,00\r\n3 00:40:00,00\r\n4 01:00:00,00\r\n5 01:20:00,00\r\n");
    const std::vector<MultiDaySection> byTime = multiDayStandings(c, threeDays());
    ASSERT_EQ(byTime.size(), 1u);
    // Totals are 2:55 for 3, 3:00 each for 2 and 1, 3:15 for 4 and 3:30 for 5.
    EXPECT_EQ(bibsOf(c, byTime[0]), (std::vector<int>{3, 2, 1, 4, 5}));
    const MultiDayRunner& two = runnerWithBib(c, byTime[0], 2);
    EXPECT_EQ(two.total, hms(3, 0, 0));
    // On day 1, runner 2 is fastest at 0:50. On day 2, runners 5 and 1 beat its 1:00, making it
    // third. On day 3, runners 1 and 2 both take 1:10 behind 3 and 4, so both are third.
    EXPECT_EQ(two.dayPlace[0], 1u);
    EXPECT_EQ(two.dayPlace[1], 3u);
    EXPECT_EQ(two.dayPlace[2], 3u);  // equal times share the place
    EXPECT_EQ(two.placeSum, 7u);
    // Runner 1's day places are 3, 2 and 3.
    EXPECT_EQ(runnerWithBib(c, byTime[0], 1).placeSum, 8u);
    // The tie at 3:00:00 is broken by the smaller place sum, so 2 takes position 2 and 1 takes
    // position 3.
    EXPECT_EQ(two.position, 2);
    EXPECT_EQ(runnerWithBib(c, byTime[0], 1).position, 3);

    const std::vector<MultiDaySection> byPlaces = multiDayStandings(c, threeDays(MultiDayOrder::Places));
    // Place sums: 2 -> 7, 1 -> 8, 3 -> 4+4+1 = 9, 4 -> 2+5+2 = 9; equal sums go by total (3: 2:55,
    // 4: 3:15).
    EXPECT_EQ(bibsOf(c, byPlaces[0]), (std::vector<int>{2, 1, 3, 4, 5}));
    // Runner 5 has places 5, 1 and 5, a sum of 11, so it stays last.
    EXPECT_EQ(runnerWithBib(c, byPlaces[0], 3).placeSum, 9u);
    EXPECT_EQ(runnerWithBib(c, byPlaces[0], 4).placeSum, 9u);
    EXPECT_EQ(runnerWithBib(c, byPlaces[0], 3).position, 3);
    EXPECT_EQ(runnerWithBib(c, byPlaces[0], 4).position, 4);
}

TEST_F(ThreeDays, AbsentAndDisqualifiedRunnersHaveNoTotalAndComeLast) {
    day(1, "1 01:00:00,00\r\n2 00:50:00,00\r\n3 00:40:00,00\r\n4 00:45:00,00\r\n5 01:30:00,00\r\n");
    // 3 is disqualified on day 2, 1 is absent from the day-2 file.
    day(2, "2 01:00:00,00\r\n3 24:00:00,00\r\n4 01:05:00,00\r\n5 01:40:00,00\r\n");
    day(3, "1 00:30:00,00\r\n2 01:10:00,00\r\n3 00:30:00,00\r\n4 01:00:00,00\r\n5 01:20:00,00\r\n");
    EXPECT_EQ(c.runners[0].stageResults[1], kNoStageResult);
    EXPECT_EQ(c.runners[2].stageResults[1], kStageNotValid);
    const std::vector<MultiDaySection> sections = multiDayStandings(c, threeDays());
    // Complete runners by total, then the incomplete: 3 (24 h) before 1 (25 h).
    EXPECT_EQ(bibsOf(c, sections[0]), (std::vector<int>{4, 2, 5, 3, 1}));
    const MultiDayRunner& dsq = runnerWithBib(c, sections[0], 3);
    EXPECT_FALSE(dsq.complete);
    // An incomplete runner gets position 0, so runner 5 is third after only two placed runners.
    EXPECT_EQ(dsq.position, 0);
    EXPECT_EQ(dsq.placeSum, 30003u);  // 30000 + bib
    EXPECT_EQ(dsq.dayPlace[1], 30000u + 3);  // three valid runners were better that day
    EXPECT_EQ(dsq.dayPlace[2], 1u);
    EXPECT_EQ(runnerWithBib(c, sections[0], 5).position, 3);
    // The places order puts them last as well, by number (their sum is 30000 + bib).
    const std::vector<MultiDaySection> byPlaces = multiDayStandings(c, threeDays(MultiDayOrder::Places));
    // Both incomplete runners have a sum of 30000 plus their bib, so 1 comes before 3.
    EXPECT_EQ(bibsOf(c, byPlaces[0]), (std::vector<int>{4, 2, 5, 1, 3}));
    EXPECT_FALSE(runnerWithBib(c, byPlaces[0], 3).complete);
    EXPECT_EQ(runnerWithBib(c, byPlaces[0], 3).position, 0);
}

TEST_F(ThreeDays, OnlyTheChosenDaysCount) {
    day(1, "1 01:00:00,00\r\n2 00:50:00,00\r\n");
    day(3, "1 00:40:00,00\r\n2 00:55:00,00\r\n");  // day 2 never read: everybody "no result"
    MultiDayOptions o;
    // Day 2 is left unchosen, so its missing results do not make anyone incomplete.
    o.days[0] = o.days[2] = true;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o);
    EXPECT_EQ(bibsOf(c, sections[0]).front(), 1);
    // Runner 1's total is 1:00 plus 0:40; runner 2 has 1:45.
    EXPECT_EQ(runnerWithBib(c, sections[0], 1).total, hms(1, 40, 0));
    // An unchosen day has place 0.
    EXPECT_EQ(runnerWithBib(c, sections[0], 1).dayPlace[1], 0u);
    EXPECT_FALSE(multiDayStandings(c, threeDays())[0].runners.front().complete);
}

TEST_F(ThreeDays, PointsOrderScoresMissedDaysAsNothing) {
    day(1, "1 01:00:00,00\r\n2 00:50:00,00\r\n3 01:40:00,00\r\n");
    day(2, "1 01:00:00,00\r\n3 01:40:00,00\r\n");
    day(3, "1 01:00:00,00\r\n2 00:50:00,00\r\n3 01:40:00,00\r\n");
    const std::vector<MultiDaySection> sections = multiDayStandings(c, threeDays(MultiDayOrder::Points));
    // 2 wins two days (100 + 100) but misses one; 1 scores 80 + 100 + 80.
    const MultiDayRunner& one = runnerWithBib(c, sections[0], 1);
    const MultiDayRunner& two = runnerWithBib(c, sections[0], 2);
    EXPECT_EQ(two.points, 2000);
    EXPECT_EQ(one.dayPoints[1], 1000);
    // The expected value is 2000 minus 1000 times the time over the day's best, in hundredths.
    // Runner 1's 1:00:00 against the best 0:50:00 gives 2000 − 1200 = 800, and the day's winner
    // gets 1000. Runner 1 thus totals 800 + 1000 + 800 = 2600, against runner 2's 2000.
    EXPECT_EQ(one.dayPoints[0], 2000 - 1000 * 360000 / 300000);
    EXPECT_EQ(bibsOf(c, sections[0]).front(), 1);
    EXPECT_EQ(two.position, 2);  // ranked although incomplete
    EXPECT_FALSE(two.complete);
    // Runner 4 appears in no file and so has no points.
    EXPECT_EQ(runnerWithBib(c, sections[0], 4).position, 0);  // no points at all
}

TEST_F(ThreeDays, ReadingADayTwiceReplacesIt) {
    day(2, "1 01:00:00,00\r\n2 00:50:00,00\r\n");
    day(2, "2 00:45:00,00\r\n3 01:00:00,05\r\n");
    EXPECT_EQ(c.runners[0].stageResults[1], kNoStageResult);  // not in the second file
    EXPECT_EQ(c.runners[1].stageResults[1], hms(0, 45, 0));
    // Hundredths are read from the digits after the comma, here 05.
    EXPECT_EQ(c.runners[2].stageResults[1], hms(1, 0, 0, 5));  // hundredths exactly as written
    EXPECT_EQ(c.runners[0].stageResults[0], 0u);              // other days untouched
}

TEST_F(ThreeDays, LinesOfNoRunnerAreCountedAndTheFirstTenListed) {
    std::string text = "1 01:00:00,00\r\n";
    for (int bib = 100; bib < 112; ++bib) text += std::to_string(bib) + " 00:30:00,00\r\n";
    text += "2 3 00:40:00,00\r\n\r\n";  // an ARDF line in a normal file, and an empty line
    const DayFileReading reading = applyDayResults(c, 1, text, false);
    // The 13 counted lines are runner 1's and the twelve unknown bibs. The ARDF-shaped line counts
    // as unreadable, and the empty line counts in neither figure.
    EXPECT_EQ(reading.lines, 13);
    EXPECT_EQ(reading.runners, 1);
    EXPECT_EQ(reading.unknownCount, 12);
    EXPECT_EQ(reading.unknownBibs, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(reading.unreadable, 1);
    EXPECT_EQ(c.runners[1].stageResults[0], kNoStageResult);  // the ARDF line was not taken as minutes
    const std::string message = cp1251ToUtf8(dayFileProblems(reading));
    // The message gives the number of unknown bibs, then the first ten, with an ellipsis when
    // there are more.
    EXPECT_NE(message.find("12 (100, 101, 102, 103, 104, 105, 106, 107, 108, 109, ...)"), std::string::npos) << message;
    EXPECT_NE(message.find("?): 1"), std::string::npos) << message;
    // A clean read yields an empty problem text.
    EXPECT_EQ(dayFileProblems(applyDayResults(c, 1, "1 01:00:00,00\r\n", false)), "");
}

TEST(DayResultFile, LinesFollowStatusAndResult) {
    Competition c;
    addCategory(c, 1, "M21");
    struct Case {
        int status;
        std::uint32_t finish;  // 0 = none
        const char* line;
    };
    // The file line holds the finish minus the 10:00:00 start, for example 00:31:02,07. An OK
    // runner without a finish, and any runner who did not start even if a finish exists, get
    // 25:00:00. A wrong punch or a runner who did not finish gets 24:00:00.
    const Case cases[] = {
        {StatusOk, hms(10, 31, 2, 7), "1 00:31:02,07\r\n"},
        {StatusOk, 0, "2 25:00:00,00\r\n"},
        {StatusDidNotStart, 0, "3 25:00:00,00\r\n"},
        {StatusDidNotStart, hms(10, 40, 0), "4 25:00:00,00\r\n"},
        {StatusWrongPunch, hms(10, 40, 0), "5 24:00:00,00\r\n"},
        {StatusDidNotFinish, 0, "6 24:00:00,00\r\n"},
    };
    std::string expected;
    for (const Case& k : cases) {
        // The bib is taken before the runner is added, so the bibs run 1 to 6 in the order of the
        // cases.
        const int bib = c.runners.count() + 1;
        addRunner(c, bib, 1, hms(10, 0, 0)).status = static_cast<std::uint8_t>(k.status);
        if (k.finish) addFinish(c, bib, k.finish);
        expected += k.line;
    }
    addRunner(c, 0);  // no start number: no line
    SilentOperator op;
    const std::string path = (std::filesystem::temp_directory_path() / "kestrelon-day1.txt").string();
    ASSERT_TRUE(saveDayResults(c, BonusLegs{}, false, path, op));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);
    // Read back into the next day, every value comes back as written.
    applyDayResults(c, 2, written, false);
    // Reading the written file into day 2 must give, for each runner, the value dayResultOf
    // computes.
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(c.runners[slot].stageResults[1], dayResultOf(c.runners[slot]));
    std::filesystem::remove(path);
    EXPECT_FALSE(saveDayResults(c, BonusLegs{}, false, "/nonexistent-folder/day.txt", op));
    // The failed save to a missing folder reports exactly one message to the operator.
    EXPECT_EQ(op.messages(), 1);
}

TEST(DayResultFile, ArdfKeepsTheFoundControlsBesideTheTime) {
    Competition c;
    addCategory(c, 1, "M21");
    for (int bib = 1; bib <= 3; ++bib) addRunner(c, bib);
    // 2 found more controls in more time; 3 was disqualified.
    applyDayResults(c, 1, "1 4 01:00:00,00\r\n2 5 01:30:00,00\r\n3 5 24:00:00,00\r\n", true);
    EXPECT_EQ(stageTime(c.runners[1].stageResults[0]), hms(1, 30, 0));
    EXPECT_EQ(stageFoxes(c.runners[1].stageResults[0]), 5);
    EXPECT_EQ(c.runners[2].stageResults[0], kStageNotValid);  // a bad day keeps the bare value
    applyDayResults(c, 2, "1 5 00:50:00,00\r\n2 5 00:55:00,00\r\n3 5 00:40:00,00\r\n", true);
    MultiDayOptions o;
    o.days[0] = o.days[1] = true;
    o.ardf = true;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o);
    // Runner 2 found 5 + 5 = 10 controls against runner 1's 4 + 5 = 9, so it leads despite 2:25
    // against 1:50. Runner 3 has an invalid day and comes last.
    EXPECT_EQ(bibsOf(c, sections[0]), (std::vector<int>{2, 1, 3}));
    const MultiDayRunner& two = runnerWithBib(c, sections[0], 2);
    EXPECT_EQ(two.foxes, 10);
    // On day 1, finding more controls outranks a faster time.
    EXPECT_EQ(two.dayPlace[0], 1u);
    EXPECT_EQ(two.total, hms(2, 25, 0));
    // Without ARDF the same slots rank by time alone.
    o.ardf = false;
    // With time alone, 1 at 1:50 comes before 2 at 2:25.
    EXPECT_EQ(bibsOf(c, multiDayStandings(c, o)[0]), (std::vector<int>{1, 2, 3}));
}

TEST(DayResultFile, ArdfSaveCountsTheFoundControlsAfresh) {
    CheckFixture f;
    CourseRecord& course = f.addCourse("A", {31, 32, 33});
    const CategoryRecord& category = f.addCategory(&course);
    RunnerRecord& read = f.addRunner(&category, 1, 101);
    RunnerRecord& notRead = f.addRunner(&category, 2, 102);
    read.startTime = notRead.startTime = hms(10, 0, 0);
    notRead.foxCount = 654321;  // a key left by the draw
    f.addReadout(101, {31, 33});
    addFinish(*f.competition, 1, hms(10, 30, 0));
    addFinish(*f.competition, 2, hms(10, 31, 0));
    const std::string path = (std::filesystem::temp_directory_path() / "kestrelon-ardf-day.txt").string();
    ASSERT_TRUE(saveDayResults(*f.competition, BonusLegs{}, true, path, f.op));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The counts come from the readout: of course controls 31, 32 and 33, the readout holds 31 and
    // 33, giving 2. The runner without a readout writes 0, whatever value its foxCount field held.
    EXPECT_EQ(written, "1 2 00:30:00,00\r\n2 0 00:31:00,00\r\n");
    std::filesystem::remove(path);
}

TEST(DayResultFile, ReadingCommitsThroughTheDocumentAndAFailedReadChangesNothing) {
    Document document;
    Competition& c = document.competition();
    addCategory(c, 1, "M21");
    addRunner(c, 7);
    addRunner(c, 8);
    c.runners[0].stageResults[0] = hms(0, 20, 0);
    CommitCounter commits(document);
    test::RecordingOperator op;
    // A missing file returns an empty result, leaves stage results and commits untouched and
    // reports one message.
    EXPECT_FALSE(readDayResults(document, 1, "/nonexistent/day.txt", false, op));
    EXPECT_EQ(c.runners[0].stageResults[0], hms(0, 20, 0));
    EXPECT_EQ(commits.commits, 0);
    ASSERT_EQ(op.messages.size(), 1u);
    const std::string path = (std::filesystem::temp_directory_path() / "kestrelon-day-read.txt").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "8 00:33:00,00\r\n99 00:34:00,00\r\n";
    }
    const auto reading = readDayResults(document, 1, path, false, op);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->runners, 1);
    // Runner 7 is not in the file, so its earlier 0:20:00 is replaced by no result.
    EXPECT_EQ(c.runners[0].stageResults[0], kNoStageResult);
    EXPECT_EQ(c.runners[1].stageResults[0], hms(0, 33, 0));
    // A successful read commits once through the document and marks it modified.
    EXPECT_EQ(commits.commits, 1);
    EXPECT_TRUE(document.modified());
    ASSERT_EQ(op.messages.size(), 2u);
    // The second message reports one unknown bib, 99.
    EXPECT_NE(op.messages[1].find("1 (99)"), std::string::npos) << op.messages[1];
    std::filesystem::remove(path);
}

TEST(MultiDayStandings, SectionsFollowTheCategoriesOrAllTogether) {
    Competition c;
    addCategory(c, 2, "W21");
    addCategory(c, 1, "M21");
    addCategory(c, 3, "Empty");
    addRunner(c, 1, 1);
    addRunner(c, 2, 2);
    addRunner(c, 3, 1);
    addRunner(c, 4, 9);  // no such category
    // Slots 0 to 3 get 40, 39, 38 and 37 minutes.
    for (int slot = 0; slot < 4; ++slot) c.runners[slot].stageResults[0] = hms(0, 40 - slot, 0);
    MultiDayOptions o;
    o.days[0] = true;
    const std::vector<MultiDaySection> sections = multiDayStandings(c, o);
    // Sections follow the category table order, W21 before M21. The empty category gives no
    // section, and bib 4 with category 9 is in none.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "W21");
    EXPECT_EQ(bibsOf(c, sections[1]), (std::vector<int>{3, 1}));
    o.allCategories = true;
    const std::vector<MultiDaySection> all = multiDayStandings(c, o);
    ASSERT_EQ(all.size(), 1u);
    // With all categories together, bib 4 joins, and the order is by time alone.
    EXPECT_EQ(bibsOf(c, all[0]), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(runnerWithBib(c, all[0], 1).dayPlace[0], 4u);
    // The working fields, as kept with the runners.
    storeMultiDayFields(c, all);
    EXPECT_EQ(c.runners[0].dayPlace12[0], 4u);
    EXPECT_EQ(c.runners[0].multiDayTotal, hms(0, 40, 0));
    // For bib 1, each stored field holds 4 or its 40-minute total.
    EXPECT_EQ(c.runners[0].foxCount, 4u);
}

}  // namespace
