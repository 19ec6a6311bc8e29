/*
 * Tests the commentator page and the live overview built from a small competition, and the
 * running-time helper. SetUp creates three categories, of which the first and third are marked.
 * The runner helper adds a runner whose bib is the runner count after the add. When a finish is
 * given, it also stores the result and a finish record carrying the same bib and time, so
 * crossings and results agree. Most tests call Document::rebuildIndexes after filling the tables
 * and before building a page. The clock is fixed by the now field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "evaluation/CommentatorPage.h"
#include "evaluation/LiveOverview.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

class DisplayPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Categories are added in the order M21, W21, M40, so the category arguments 1, 2 and 3 in
        // the tests refer to them in that order.
        for (const char* name : {"M21", "W21", "M40"}) setFieldText(c.addCategory(op)->name, name);
        c.categories[0].flags |= kCategoryMarked;
        c.categories[2].flags |= kCategoryMarked;
    }
    RunnerRecord& runner(const char* name, int category, const char* start, const char* finish = nullptr) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, name);
        // The count is read after addRunner, so it already includes the new record: the first
        // runner gets bib 1, the second bib 2, and so on.
        r->bib = static_cast<std::uint16_t>(c.runners.count());
        r->categoryId = static_cast<std::int16_t>(category);
        r->startTime = textToTime(start);
        if (finish) {
            r->finishTime = textToTime(finish);
            // For example, a start at 10:05:00 and a finish at 10:45:00 give a result of 00:40:00.
            r->result = r->finishTime - r->startTime;
            FinishRecord& f = c.finish[c.createRecord(TableKind::Finish, op)];
            f.bib = r->bib;
            f.time = r->finishTime;
        }
        return *r;
    }
    static std::vector<std::string> names(const CommentatorColumn& column) {
        std::vector<std::string> out;
        // The gap text follows the time with no separator, which produces lines such as "2 Tie
        // 00:45:00+5:00".
        for (const CommentatorLine& line : column.lines) out.push_back(line.place + " " + line.name + " " + line.time + line.behind);
        return out;
    }

    Document document;

    Competition& c = document.competition();
    ScriptedOperator op;
    // Against 11:00:00, a runner who started earlier and has no finish counts as running, and one
    // starting at 11:30:00 counts as waiting.
    const std::uint32_t now = textToTime("11:00:00");
};

TEST_F(DisplayPagesTest, CommentatorShowsMarkedCategoriesLeadersRunningAndWaiting) {
    // Unmarked is in W21 and Veteran in M40, so neither appears in the M21 column. That leaves
    // eight M21 runners.
    runner("Slow", 1, "10:00:00", "10:50:00");
    runner("Fast", 1, "10:05:00", "10:45:00");
    runner("Tie", 1, "10:10:00", "10:55:00");
    runner("Out", 1, "10:20:00");
    runner("LongOut", 1, "10:10:00");
    runner("Later", 1, "11:30:00");
    runner("Quit", 1, "10:00:00").status = StatusDidNotFinish;
    runner("Guest", 1, "10:00:00", "10:30:00").outOfCompetition = 1;
    runner("Unmarked", 2, "10:00:00", "10:20:00");
    runner("Veteran", 3, "10:00:00", "10:59:00");
    Document::rebuildIndexes(c);
    const auto page = buildCommentatorPage(c, now);
    // Only marked categories get a column, so the page has two.
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].title, "M21");
    const std::vector<std::string> expected = {
        "1 Fast 00:40:00", "2 Tie 00:45:00+5:00", "3 Slow 00:50:00+10:00",
        "вк Guest 00:30:00", " LongOut 00:50:00", " Out 00:40:00",
        " Later 11:30:00", " Quit СОШЁЛ"};
    std::vector<std::string> got;
    // Page texts are CP1251 and are converted before comparing with UTF-8 literals.
    for (const std::string& s : names(page[0])) got.push_back(cp1251ToUtf8(s));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(page[0].runners, 8);
    // Guest is included among the four finishers even though it has no place.
    EXPECT_EQ(page[0].finished, 4);
    EXPECT_EQ(page[0].running, 2);
    EXPECT_EQ(page[1].title, "M40");
}

TEST_F(DisplayPagesTest, EqualResultsShareAPlace) {
    runner("A", 1, "10:00:00", "10:40:00");
    runner("B", 1, "10:01:00", "10:41:00");
    runner("C", 1, "10:00:00", "10:41:00");
    const auto page = buildCommentatorPage(c, now);
    // A and B both take 40:00 and share place 1; C, at 41:00, is third rather than second.
    EXPECT_EQ(page[0].lines[1].place, "1");
    EXPECT_EQ(page[0].lines[2].place, "3");
}

TEST_F(DisplayPagesTest, OverviewCountsEveryRunnerAndListsTheLatestCrossingsNewestFirst) {
    runner("First", 1, "10:00:00", "10:40:00");
    runner("Second", 1, "10:00:00", "10:42:00");
    runner("Running", 2, "10:30:00");
    runner("Waiting", 2, "12:00:00");
    runner("Dns", 3, "10:00:00").status = StatusDidNotStart;
    runner("Nowhere", 99, "10:00:00");
    c.finish[c.createRecord(TableKind::Finish, op)].time = textToTime("10:43:00");  // no number yet
    Document::rebuildIndexes(c);
    // The last argument limits the latest list, which is why three finish lines give only two
    // entries.
    const LiveOverview o = buildLiveOverview(c, now, 2);
    // Nowhere belongs to category 99, which does not exist, yet it is still counted among runners
    // and as running, since it started at 10:00 with no finish.
    EXPECT_EQ(o.runners, 6);
    EXPECT_EQ(o.finished, 2);
    EXPECT_EQ(o.running, 2);
    EXPECT_EQ(o.waiting, 1);
    EXPECT_EQ(o.withStatus, 1);
    EXPECT_EQ(o.finishLines, 3);
    EXPECT_EQ(o.unassignedLines, 1);
    ASSERT_EQ(o.latest.size(), 2u);
    // The newest crossing is the bibless one at 10:43:00, so it comes before Second's 10:42:00.
    EXPECT_EQ(o.latest[0].bib, 0);
    EXPECT_EQ(o.latest[0].time, "10:43:00");
    EXPECT_EQ(o.latest[1].name, "Second");
    EXPECT_EQ(o.latest[1].place, "2/2");
    // Only existing categories get an entry, so category 99 adds none.
    ASSERT_EQ(o.categories.size(), 3u);
    EXPECT_EQ(o.categories[0].leader, "First");
    EXPECT_EQ(o.categories[0].leaderResult, "00:40:00");
    EXPECT_EQ(o.categories[1].running, 1);
    EXPECT_EQ(o.categories[1].waiting, 1);
    EXPECT_EQ(o.categories[2].withStatus, 1);
}

TEST(RunningTime, CountsFromTheStartAndIsZeroBeforeIt) {
    EXPECT_EQ(runningTime(textToTime("10:00:00"), textToTime("10:05:30")), textToTime("0:05:30"));
    EXPECT_EQ(runningTime(textToTime("10:00:00"), textToTime("09:59:00")), 0u);
    // A zero start also gives zero running time.
    EXPECT_EQ(runningTime(0, textToTime("09:59:00")), 0u);
}

}  // namespace
