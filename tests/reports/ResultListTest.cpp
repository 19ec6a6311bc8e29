/*
 * Tests how runners are ranked into sections and how a section becomes text lines, table rows,
 * headers and HTML: empty sections, the first-N cut on a tie, out-of-competition runners, team
 * places, status texts, splits with places and bold bests, extended HTML, and saving the options
 * in the event settings. addField adds runners with consecutive bibs starting at 10:00. sections
 * ranks with a SilentOperator, and lines joins the lines of every section in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "reports/ResultList.h"
#include "reports/ResultListSettings.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

constexpr std::uint32_t kStart = hms(10, 0, 0);

// result is the time from the start; brace-initialising only it keeps the other defaults.
struct Entry {
    std::uint32_t result;  // 0 = no finish
    bool outOfCompetition = false;
    int status = StatusOk;
    bool individual = false;
};

// A course id of 0 leaves the category without a course.
void addCategory(Competition& c, int id, const char* name, int courseId = 0) {
    CategoryRecord& category = *c.categories.append();
    category.id = id;
    category.courseId = static_cast<std::int16_t>(courseId);
    setFieldText(category.name, name);
}

void addField(Competition& c, int category, const std::vector<Entry>& field) {
    for (const Entry& e : field) {
        // Bibs continue over categories: in the first test the W21 runners get bibs 6 and 7. Card
        // numbers are 1000 + bib, which the split test's readouts use.
        const int bib = c.runners.count() + 1;
        RunnerRecord& r = addRunner(c, bib, category, kStart);
        setFieldText(r.name, utf8ToCp1251("Бегун " + std::to_string(bib)));
        r.outOfCompetition = e.outOfCompetition;
        r.status = static_cast<std::uint8_t>(e.status);
        r.individual = e.individual;
        r.cardNumber = static_cast<std::uint32_t>(1000 + bib);
        if (e.result != 0) addFinish(c, bib, kStart + e.result);
    }
}

std::vector<ResultSection> sections(Competition& c, const ResultListOptions& o) {
    // The silent operator lets ranking run without a user to answer it.
    SilentOperator op;
    return rankSections(c, BonusLegs{}, o.rank, op);
}

// Lines of all sections are joined in section order and converted to UTF-8 for comparison.
std::vector<std::string> lines(Competition& c, const ResultListOptions& o,
                               ResultLineForm form = ResultLineForm::Text) {
    std::vector<std::string> out;
    for (const ResultSection& s : sections(c, o)) {
        for (const std::string& line : resultListLines(c, s, o, form)) out.push_back(cp1251ToUtf8(line));
    }
    return out;
}

std::string html(Competition& c, const ResultListOptions& o) {
    return cp1251ToUtf8(resultListHtml(c, sections(c, o), o).text());
}

TEST(ResultList, SectionWithoutFinishersHasNoHeadingAndFirstNCutsATie) {
    Competition c;
    addCategory(c, 1, "M21");
    addCategory(c, 2, "W21");
    addField(c, 1, {{hms(0, 30, 0)}, {hms(0, 31, 0)}, {hms(0, 32, 0)}, {hms(0, 32, 0)}, {hms(0, 33, 0)}});
    // No W21 runner finishes.
    addField(c, 2, {{0}, {0}});
    ResultListOptions o;
    const std::string text = html(c, o);
    EXPECT_NE(text.find("<h2>M21"), std::string::npos);
    EXPECT_EQ(text.find("<h2>W21"), std::string::npos);
    EXPECT_EQ(text.find("\"#W21\""), std::string::npos);  // nor a link to it
    // Without a cut all five finishers are listed.
    EXPECT_EQ(lines(c, o).size(), 5u);
    o.rank.firstN = 3;  // bibs 3 and 4 share third place: still three lines
    const auto cut = lines(c, o);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2].substr(0, 4), "   3");
}

TEST(ResultList, OutOfCompetitionWinnerSetsTheLagButTakesNoPlace) {
    Competition c;
    addCategory(c, 1, "M21");
    // Bib 2, out of competition, runs 29:30 and bib 1 runs 31:00.
    addField(c, 1, {{hms(0, 31, 0)}, {hms(0, 29, 30), true}});
    ResultListOptions o;
    o.rank.timeLag = true;
    const auto out = lines(c, o);
    ASSERT_EQ(out.size(), 2u);
    // 27 blank columns: 20 for the club, two separators, 4 for the rank and one more.
    const std::string blankClubAndRank(20 + 1 + 1 + 4 + 1, ' ');
    EXPECT_EQ(out[0], "   1 Бегун 2                  " + blankClubAndRank + "   2      00:29:30   +00:00    в/к");
    // The lag counts from the out-of-competition winner: 31:00 - 29:30 = +01:30, yet bib 1 still
    // gets place 1.
    EXPECT_EQ(out[1], "   2 Бегун 1                  " + blankClubAndRank + "   1      00:31:00   +01:30      1 ");
}

TEST(ResultList, TeamListPlacesAndTheDisqualifiedRunnerInTableForm) {
    Competition c;
    addCategory(c, 1, "M21");
    // Status names are indexed from status 1, so wrong punch sits at StatusWrongPunch - 1.
    setFieldText(c.settings.statusNames[StatusWrongPunch - 1], utf8ToCp1251("п.3.4.5"));
    // Bib 2 runs individually, so it has no team place and bib 3 takes place 2; bib 4 is fastest
    // but disqualified.
    addField(c, 1, {{hms(0, 30, 0)}, {hms(0, 31, 0), false, StatusOk, true}, {hms(0, 32, 0)},
                    {hms(0, 20, 0), false, StatusWrongPunch}});
    ResultListOptions o;
    o.rank.kind = ListKind::Team;
    const auto team = lines(c, o);
    ASSERT_EQ(team.size(), 4u);
    EXPECT_NE(team[0].find("00:30:00      1 "), std::string::npos);
    EXPECT_NE(team[1].find("00:31:00   лично"), std::string::npos);
    EXPECT_NE(team[2].find("00:32:00      2 "), std::string::npos);
    const auto table = lines(c, o, ResultLineForm::Table);
    // The disqualified runner comes last in table form, with its status text in place of a result.
    EXPECT_EQ(table[3],
              "<tr><td>   4</td><td>Бегун 4                  </td><td>                    </td><td>    </td><td>   4"
              "</td><td>     </td><td>п.3.4.5        </td><td>00:20:00</td><td>     </td></tr>");
    const std::string header = cp1251ToUtf8(resultListHeader(c, sections(c, o).front(), o, ResultLineForm::Table));
    EXPECT_EQ(header.find("<tr><td>№п/п</td><td>"), 0u);
    o.rank.kind = ListKind::IndividualAndTeam;  // the second header line puts лич/ком under the places
    const std::string both = cp1251ToUtf8(resultListHeader(c, sections(c, o).front(), o, ResultLineForm::Text));
    EXPECT_NE(both.find("\r\n" + std::string(75, ' ') + "  лич   ком         "), std::string::npos);
}

TEST(ResultList, SplitsOfCorrectPunchesWithPlacesBestInBoldAndRunningTimes) {
    Competition c;
    CourseRecord& course = *c.courses.append();
    course.id = 7;
    setFieldText(course.name, "D1");
    course.controls[0] = 31;
    course.controls[1] = 32;
    course.controlCount = 2;
    course.lengthM = 3450;
    addCategory(c, 1, "M21", 7);
    addField(c, 1, {{hms(0, 10, 0)}, {hms(0, 11, 0)}});
    // Bib 1 has a stray 32 before 31, which the forward search passes over.
    addReadout(c, 1001, {{32, kStart + hms(0, 1, 0)}, {31, kStart + hms(0, 3, 0)}, {32, kStart + hms(0, 7, 0)}});
    addReadout(c, 1002, {{31, kStart + hms(0, 2, 0)}, {32, kStart + hms(0, 8, 0)}});
    ResultListOptions o;
    o.splits = SplitMode::CorrectPunches;
    o.splitCodes = true;
    o.splitPlaces = true;
    o.splitSecondLine = true;
    const auto out = lines(c, o);
    // Each runner gives a result line, a split line and a line of running times.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[1], "        3:00( 31)(  2) <b>   4:00( 32)</b>(  1) <b>   3:00     </b>(  1) ");
    EXPECT_EQ(out[2], "        3:00              7:00             10:00           ");
    // Equal last splits share the first place, both in bold.
    EXPECT_EQ(out[4], "     <b>   2:00( 31)</b>(  1)    6:00( 32)(  2) <b>   3:00     </b>(  1) ");
    const auto printed = lines(c, o, ResultLineForm::Printer);
    // The printer form leaves out the bold marks.
    EXPECT_EQ(printed[1].find("<b>"), std::string::npos);
    const std::string text = html(c, o);
    EXPECT_NE(text.find("<h2>M21, 2 КП, 3.450 м</h2>"), std::string::npos);
    EXPECT_NE(text.find("    1( 31)       2( 32)   "), std::string::npos);
}

TEST(ResultList, ExtendedHtmlAddsViewportAndStyleAndCommentWhileThePlainHeadStays) {
    Competition c;
    // The category name carries angle brackets, to check that the h2 escapes them.
    addCategory(c, 1, "M<21>");
    addField(c, 1, {{hms(0, 30, 0)}});
    setFieldText(c.runners[0].comment, "fast & <b>");
    ResultListOptions o;
    const std::string plain = html(c, o);
    // The plain head has no viewport, and without the comment option no comment is printed.
    EXPECT_EQ(plain.find("viewport"), std::string::npos);
    EXPECT_EQ(plain.find("fast"), std::string::npos);
    EXPECT_NE(plain.find("<h2>M&lt;21&gt;</h2>"), std::string::npos);
    o.extendedHtml = true;
    o.comment = true;
    const std::string extended = html(c, o);
    EXPECT_NE(extended.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
              std::string::npos);
    EXPECT_NE(extended.find("pre {font-family: \"DejaVu Sans Mono\""), std::string::npos);
    // The comment is printed only with comment on here, and it is escaped.
    EXPECT_NE(extended.find(" fast &amp; &lt;b&gt;"), std::string::npos);
}

TEST(ResultList, OptionsSurviveTheEventSettings) {
    EventSettings s{};
    ResultListOptions o;
    o.rank.byCourse = true;
    o.rank.onlyMarked = true;
    o.rank.firstN = 7;
    o.rank.kind = ListKind::IndividualAndTeam;
    o.rank.pointsMode = PointsMode::Formula;
    o.rank.formulaA = 1500;
    o.rank.formulaB = 900;
    o.rank.timeLag = true;
    o.target = ResultListTarget::HtmlTable;
    o.landscape = true;
    o.splits = SplitMode::AllPunches;
    o.splitPlaces = true;
    o.splitSecondLine = true;
    o.comment = true;
    o.groupIndex = false;
    // Stores every option in the event settings and reads it back; options left unset come back
    // false.
    storeResultListOptions(s, o);
    const ResultListOptions back = resultListOptionsFrom(s);
    EXPECT_TRUE(back.rank.byCourse && back.rank.onlyMarked && back.rank.timeLag);
    EXPECT_EQ(back.rank.firstN, 7);
    EXPECT_EQ(back.rank.kind, ListKind::IndividualAndTeam);
    EXPECT_EQ(back.rank.pointsMode, PointsMode::Formula);
    EXPECT_EQ(back.rank.formulaA, 1500);
    EXPECT_EQ(back.rank.formulaB, 900);
    EXPECT_EQ(back.target, ResultListTarget::HtmlTable);
    EXPECT_TRUE(back.landscape && back.splitPlaces && back.splitSecondLine && back.comment);
    EXPECT_FALSE(back.splitCodes || back.extendedHtml || back.representative || back.groupIndex);
    EXPECT_EQ(back.splits, SplitMode::AllPunches);
    // A file that never stored them keeps the formula defaults.
    EXPECT_EQ(resultListOptionsFrom(EventSettings{}).rank.formulaA, 2000);
}

}  // namespace
