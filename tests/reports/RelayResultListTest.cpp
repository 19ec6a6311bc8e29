// The relay result list and the club-team results as HTML. The small relay is compared byte for
// byte with tests/data/reports/relay-sample.htm; after an intended change regenerate it with
//   KESTRELON_TEST_DATA=tests/data KESTRELON_REGENERATE=1 build/tests/reports_tests --gtest_filter='RelayResultList.*Reference*'
// and review the difference.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"
#include "reports/ClubTeamResults.h"
#include "reports/RelayResultList.h"
#include "support/ReferenceFile.h"
#include "support/RelayFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Every team starts at 10:00:00, so team times are finish minus 10:00.
constexpr std::uint32_t kStart = hms(10, 0, 0);

// M21 on a course with a setter, W21 without a course; clubs "Лесовик" and "Сокол <юг>".
std::unique_ptr<Competition> smallRelay() {
    // Bibs read leg, then team: 203 is leg 2 of team 3. A third leg value of 2 puts that runner in
    // club 2, "Сокол <юг>", so team 2 mixes clubs on leg 2. Team 3 has a wrong punch on leg 2. M21
    // is tied to course 1; W21 has no course.
    auto c = std::make_unique<Competition>();
    EventSettings& s = c->settings;
    s.relay = 1;
    setFieldText(s.title[0], utf8ToCp1251("Эстафета \"Осень\" & <друзья>"));
    setFieldText(s.date, "12.10.2025");
    setFieldText(s.venue, utf8ToCp1251("Лесная"));
    setFieldText(s.chiefJudge, utf8ToCp1251("Соколов"));
    setFieldText(s.chiefSecretary, utf8ToCp1251("Белова & Ко"));
    setFieldText(s.deputyJudgeCourses, utf8ToCp1251("Петров"));
    setFieldText(s.statusNames[0], utf8ToCp1251("СНЯТ"));
    CourseRecord& course = *c->courses.append();
    course.id = 1;
    setFieldText(course.name, "M21");
    course.controls[0] = 31;
    course.controls[1] = 32;
    course.controlCount = 2;
    course.lengthM = 4500;
    course.climbM = 120;
    addCategoryRecord(*c, 1, "M21", 1);
    addCategoryRecord(*c, 2, "W21");
    addClubRecord(*c, 1, "Лесовик");
    addClubRecord(*c, 2, "Сокол <юг>");
    addTeam(*c, 1, 1, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}, {hms(11, 31, 15)}});
    addTeam(*c, 1, 2, kStart, {{hms(10, 31, 0)}, {hms(11, 2, 0), StatusOk, 2}, {hms(11, 30, 40)}});
    addTeam(*c, 1, 3, kStart, {{hms(10, 29, 0)}, {hms(10, 58, 0), StatusWrongPunch}, {hms(11, 25, 0)}});
    addTeam(*c, 1, 4, kStart, {{hms(10, 35, 0), StatusOk, 2}, {hms(11, 10, 0), StatusOk, 2}, {hms(11, 45, 0), StatusOk, 2}});
    addTeam(*c, 2, 11, kStart, {{hms(10, 40, 0), StatusOk, 2}, {hms(11, 25, 0), StatusOk, 2}});
    RunnerRecord& first = *c->runnerByBib(101);
    first.cardNumber = 7001;
    // Runner 101 punches 31 at 10:12:00 and 32 at 10:25:30 and finishes at 10:30, giving the
    // splits 12:00, 13:30 and 4:30 checked below.
    addReadout(*c, 7001, {{31, hms(10, 12, 0)}, {32, hms(10, 25, 30)}});
    // A name with markup, to check that it is escaped.
    setFieldText(c->runnerByBib(204)->name, utf8ToCp1251("Ли <b>Бо</b>"));
    return c;
}

RelayListOptions sampleOptions() {
    RelayListOptions o;
    // Teams with runners of different clubs run out of competition, which places team 2 without a
    // place.
    o.relay.differentClubsOutOfCompetition = true;
    o.pointsFromFile = true;
    o.courseSetter = true;
    o.splits = SplitMode::CorrectPunches;
    o.splitCodes = true;
    return o;
}

std::string relayHtml(Competition& c, const RelayListOptions& o) {
    // The points table is a local that lives until the text has been produced, which covers the
    // pointer handed to relaySections.
    const PointsTable points = PointsTable::parse("1000\n800\n");
    return relayResultListHtml(c, relaySections(c, BonusLegs{}, o.relay, &points), o).text();
}

TEST(RelayResultList, SmallRelayMatchesItsReference) {
    auto c = smallRelay();
    compareWithReferenceFile(relayHtml(*c, sampleOptions()), "reports/relay-sample.htm");
}

TEST(RelayResultList, MemberLinesCarryLegAndTeamTimesAndTheTeamPlaceOnTheFirstLine) {
    auto c = smallRelay();
    const std::string text = cp1251ToUtf8(relayHtml(*c, sampleOptions()));
    // Team 2 crossed first but runs out of competition with a member of another club; team 3
    // (disqualified on leg 2) comes last.
    EXPECT_NE(text.find("\r\n<b>1  </b>\r\n    102  Бегун 102                 Лесовик              "
                        "     00:31:00   00:31:00               в/к  \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n<b>2  </b>\r\n    101  Бегун 101                 Лесовик              "
                        "     00:30:00   00:30:00        100,0    1  \r\n"),
              std::string::npos);
    // Leg 3 of team 1: 11:31:15 - 11:00 gives the leg time 00:31:15, and 11:31:15 - 10:00 the team
    // time 01:31:15.
    EXPECT_NE(text.find("\r\n    301  Бегун 301                 Лесовик              "
                        "     00:31:15   01:31:15                    \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n<b>4  </b>"), std::string::npos);
    EXPECT_NE(text.find("\r\n    203  Бегун 203                 Лесовик                   СНЯТ    "), std::string::npos);
    // The split line of leg 1 along the course.
    EXPECT_NE(text.find("\r\n       12:00( 31)  13:30( 32)   4:30     \r\n"), std::string::npos);
    // User texts cannot add markup.
    EXPECT_NE(text.find("Ли &lt;b&gt;Бо&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(text.find("Сокол &lt;юг&gt;"), std::string::npos);
    EXPECT_EQ(text.find("<юг>"), std::string::npos);
    // The heading lists course, control count, length with a thousands dot, climb and the deputy
    // judge set in smallRelay.
    EXPECT_NE(text.find("<h2>M21, 2 КП, 4.500 м, набор высоты 120 м, Зам. гл.судьи по СТО: Петров</h2>"),
              std::string::npos);
}

TEST(RelayResultList, SecondHeaderLinePutsTheLegTimeUnderTheFirstTimeColumn) {
    auto c = smallRelay();
    for (const bool representative : {false, true}) {
        RelayListOptions o = sampleOptions();
        o.representative = representative;
        // Both passes switch the variants option and the event kind together with representative.
        o.variants = representative;
        // Penalty laps add " Штраф " before the times, and "кругов" under it.
        c->settings.eventKind = static_cast<std::uint8_t>(representative ? EventKind::MarkedRouteLoops : EventKind::FixedOrder);
        const std::vector<RelaySection> sections = relaySections(*c, BonusLegs{}, o.relay);
        const std::string header = relayListHeader(*c, sections[0], o);
        // The header's second line follows its last CRLF; the first line starts after "<b>".
        const std::size_t lineBreak = header.rfind("\r\n");
        const std::string first = header.substr(header.find("<b>") + 3, lineBreak - header.find("<b>") - 3);
        const std::string second = header.substr(lineBreak + 2);
        // Both offsets point at the end of the word; in CP1251 "Время" is 5 bytes and "на этапе"
        // 8.
        const std::size_t time = first.find(utf8ToCp1251("Время")) + 5;
        const std::size_t leg = second.find(utf8ToCp1251("на этапе")) + 8;
        EXPECT_EQ(time, leg) << cp1251ToUtf8(header);
        if (representative) {
            EXPECT_EQ(first.find(utf8ToCp1251("Штраф")), second.find(utf8ToCp1251("кругов"))) << cp1251ToUtf8(header);
        }
    }
}

TEST(RelayResultList, FourDigitNumbersShowTeamDotLeg) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addClubRecord(*c, 1, "Лесовик");
    // With a leg factor of 1000 the leg-1 runner of team 234 gets bib 1234, printed as 234.1.
    addTeam(*c, 1, 234, kStart, {{hms(10, 30, 0)}}, 1000);
    c->settings.padBibToFour = 1;
    RelayListOptions o = relayListOptionsFrom(c->settings);
    EXPECT_EQ(o.relay.numbering.legFactor, 1000);
    const std::string text = relayHtml(*c, o);
    EXPECT_NE(text.find("\r\n  234.1  " + utf8ToCp1251("Бегун 1234")), std::string::npos);
}

TEST(ClubTeamResults, TableRowsCellsAndCategorySections) {
    auto c = smallRelay();
    // Results are refreshed first, then the score table is built from them.
    refreshResults(*c, BonusLegs{});
    ClubTeamOptions o;
    // Only the two best runners of a club count in each category, and showCounts adds the "(чел)"
    // column after each category.
    o.maxCounted = 2;
    o.showCounts = true;
    const std::string text = cp1251ToUtf8(clubTeamResultsHtml(*c, clubScoreTable(*c, o), o).text());
    EXPECT_NE(text.find("<br>ПРОТОКОЛ КОМАНДНЫХ РЕЗУЛЬТАТОВ\r\n</h1>\r\n<table>\r\n<tr><td>Коллектив</td>"
                        "<td>M21</td><td>(чел)</td><td>W21</td><td>(чел)</td><td>Всего</td></tr>\r\n"),
              std::string::npos);
    // Лесовик has nobody in W21: an empty cell, and the total is its M21 cell. Its third runner in
    // M21 (93,2) is past the two that count.
    const std::size_t row = text.find("<tr><td>Лесовик</td>");
    ASSERT_NE(row, std::string::npos);
    const std::string line = text.substr(row, text.find("\r\n", row) - row);
    EXPECT_EQ(line, "<tr><td>Лесовик</td><td>196,6</td><td>(2)</td><td>&nbsp;</td><td>&nbsp;</td><td>196,6</td></tr>");
    // A disqualified runner: no place and no points.
    EXPECT_NE(text.find("\r\n  12 Бегун 203                        0   Лесовик\r\n"), std::string::npos);
    EXPECT_NE(text.find("<tr><td>Сокол &lt;юг&gt;</td>"), std::string::npos);
    EXPECT_NE(text.find("<h2>W21</h2>\r\n<pre>\r\n   1 Бегун 111                   1  100   Сокол &lt;юг&gt;\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Белова &amp; Ко"), std::string::npos);
}

}  // namespace
