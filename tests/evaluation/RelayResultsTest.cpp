/*
 * Checks relay ranking. rankRelayTeams gathers one category's legs into teams with a sort key.
 * relaySections, wrapped by rank, turns each category into a section holding ordered teams,
 * places, team counts, points from an optional table, out-of-competition marks and an optional
 * qualification outcome. Each test builds a fresh Competition with addCategoryRecord and addTeam.
 * Each leg entry gives a finish and, optionally, a status, a club and further flags. Options then
 * switch cuts, filters and qualification on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "evaluation/RelayResults.h"
#include "evaluation/ResultRefresh.h"
#include "support/RelayFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Every team in these tests starts at 10:00:00, and running times are measured from it.
constexpr std::uint32_t kStart = hms(10, 0, 0);

std::vector<int> teamNumbers(const std::vector<RelayTeam>& teams) {
    std::vector<int> numbers;
    for (const RelayTeam& t : teams) numbers.push_back(t.number);
    return numbers;
}

// Uses no bonus legs; options and points table stay at their defaults unless a test passes them.
std::vector<RelaySection> rank(Competition& c, const RelayOptions& options = {}, const PointsTable* table = nullptr) {
    return relaySections(c, BonusLegs{}, options, table);
}

TEST(RelayTeams, LaterFinishOverwritesAMissingLegAndEveryEmptySlotAddsThreeHours) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addTeam(*c, 1, 1, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}, {hms(11, 40, 0)}});
    refreshResults(*c, BonusLegs{});
    // Leg 2 keeps a result (a status result, say) but its finish is gone.
    RunnerRecord& second = *c->runnerByBib(201);
    // Only the finish goes. The result set by refreshResults stays, so leg 2 still counts among
    // the three members and the team stays valid.
    second.finishTime = 0;
    const std::vector<RelayTeam> teams = rankRelayTeams(*c, 1, RelayNumbering{});
    ASSERT_EQ(teams.size(), 1u);
    EXPECT_EQ(teams[0].members.size(), 3u);
    // While leg 3's finish is present, the key is that finish plus 8 units of kRelayMissingLeg.
    // Once leg 3 also loses its result, the next check expects leg 1's finish plus 1 + 9 units.
    EXPECT_EQ(teams[0].key, hms(11, 40, 0) + 8 * kRelayMissingLeg);
    EXPECT_TRUE(teams[0].valid);

    // Without leg 3 the missing leg 2 adds its three hours to leg 1's finish.
    c->runnerByBib(301)->result = 0;
    const std::vector<RelayTeam> two = rankRelayTeams(*c, 1, RelayNumbering{});
    EXPECT_EQ(two[0].key, hms(10, 30, 0) + kRelayMissingLeg + 9 * kRelayMissingLeg);
}

TEST(RelayTeams, TeamsWithAStatusOrNoFinishFollowEveryValidTeamByNumber) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addTeam(*c, 1, 5, kStart, {{hms(10, 20, 0), 1}, {hms(10, 40, 0)}, {hms(11, 0, 0)}});  // fastest, disqualified
    addTeam(*c, 1, 3, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}, {hms(11, 50, 0)}});
    addTeam(*c, 1, 2, kStart, {{hms(10, 31, 0)}, {hms(11, 1, 0)}, {hms(11, 30, 0), 7}});
    addTeam(*c, 1, 8, kStart, {{hms(10, 25, 0)}, {hms(10, 55, 0)}, {hms(11, 45, 0)}});
    // Equal to the second: the hundredths decide, then the team number.
    addTeam(*c, 1, 9, kStart, {{hms(10, 25, 0)}, {hms(10, 55, 0)}, {hms(11, 20, 0, 70)}});
    addTeam(*c, 1, 4, kStart, {{hms(10, 25, 0)}, {hms(10, 55, 0)}, {hms(11, 20, 0, 30)}});
    addTeam(*c, 1, 7, kStart, {{hms(10, 26, 0)}, {hms(10, 56, 0)}, {hms(11, 20, 0, 30)}});
    addTeam(*c, 1, 6, kStart, {{hms(10, 26, 0)}, {hms(10, 56, 0)}, {hms(11, 20, 0, 30)}});
    const std::vector<RelaySection> sections = rank(*c);
    ASSERT_EQ(sections.size(), 1u);
    const std::vector<RelayTeam>& teams = sections[0].teams;
    // Teams 4, 6 and 7 tie at 11:20:00.30 and go by number. Team 9 finished 40 hundredths later.
    // Teams 8 and 3 follow by later finish. Teams 2 and 5, each with a leg status, close the list
    // by number.
    EXPECT_EQ(teamNumbers(teams), (std::vector<int>{4, 6, 7, 9, 8, 3, 2, 5}));
    // An invalid team's key is its number plus kRelayUnranked, and its place is 0. The counts
    // still include it: 8 teams against 6 valid.
    EXPECT_EQ(teams[6].key, 2 + kRelayUnranked);
    EXPECT_FALSE(teams[6].valid);
    EXPECT_EQ(teams[6].place, 0);
    EXPECT_EQ(sections[0].teamCount, 8);
    EXPECT_EQ(sections[0].validTeams, 6);
    EXPECT_EQ(teams[5].place, 6);
    // 11:20:00.30 minus the 10:00:00 start.
    EXPECT_EQ(teams[0].runningTime, hms(1, 20, 0, 30));
}

TEST(RelayTeams, PlacesNeedTheBestTeamsLegsAndOneClubWhenMixedTeamsRunOutOfCompetition) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addTeam(*c, 1, 1, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}, {hms(11, 30, 0)}});
    addTeam(*c, 1, 2, kStart, {{hms(10, 31, 0)}, {hms(11, 1, 0), 0, 2}, {hms(11, 31, 0)}});  // leg 2 of club 2
    addTeam(*c, 1, 3, kStart, {{hms(10, 32, 0)}, {hms(11, 2, 0)}, {hms(11, 32, 0), 0, 1, false, true}});  // "лично"
    addTeam(*c, 1, 4, kStart, {{hms(10, 33, 0)}, {hms(11, 3, 0)}, {hms(11, 33, 0)}});
    addTeam(*c, 1, 6, kStart, {{hms(10, 20, 0)}, {hms(10, 50, 0)}});  // two legs only: behind, no place
    const PointsTable points = PointsTable::parse("1000\n800\n600\n");

    RelayOptions options;
    std::vector<RelaySection> sections = rank(*c, options, &points);
    std::vector<RelayTeam>* teams = &sections[0].teams;
    ASSERT_EQ(teamNumbers(*teams), (std::vector<int>{1, 2, 3, 4, 6}));
    // Team 6 ran only two legs. Despite the earliest finishes it sorts last, out of competition,
    // with place 0.
    EXPECT_EQ((*teams)[3].place, 4);
    EXPECT_EQ((*teams)[3].pointsTenths, 600);  // past the end of the file: the last value
    EXPECT_EQ((*teams)[4].place, 0);
    EXPECT_TRUE((*teams)[4].outOfCompetition);

    // Now team 2, with a leg from club 2, and team 3, with its flagged last leg, also run out of
    // competition. Places close up: team 4 takes second place and the table's 800, and
    // out-of-competition teams score 0.
    options.differentClubsOutOfCompetition = true;
    sections = rank(*c, options, &points);
    teams = &sections[0].teams;
    const std::vector<std::pair<int, bool>> expected = {{1, false}, {0, true}, {0, true}, {2, false}, {0, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*teams)[i].place, expected[i].first) << "team " << (*teams)[i].number;
        EXPECT_EQ((*teams)[i].outOfCompetition, expected[i].second) << "team " << (*teams)[i].number;
    }
    EXPECT_EQ((*teams)[3].pointsTenths, 800);
    EXPECT_EQ((*teams)[1].pointsTenths, 0);
}

TEST(RelayTeams, FourDigitNumbersKeepTeamsAboveNinetyNineApart) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addTeam(*c, 1, 23, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}}, 1000);
    addTeam(*c, 1, 123, kStart, {{hms(10, 29, 0)}, {hms(10, 59, 0)}}, 1000);
    c->settings.padBibToFour = 1;
    RelayOptions options;
    options.numbering = relayNumbering(c->settings);
    const std::vector<RelaySection> sections = rank(*c, options);
    ASSERT_EQ(sections[0].teams.size(), 2u);
    // Team 123, a minute faster, ranks ahead of 23. Under the four-digit numbering taken from the
    // settings, each team keeps only its own two legs.
    EXPECT_EQ(teamNumbers(sections[0].teams), (std::vector<int>{123, 23}));
    EXPECT_EQ(sections[0].teams[0].members.size(), 2u);
}

TEST(RelayTeams, FirstNCutsTeamsAndTeamsThatAllDidNotStartNeedTheOption) {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addCategoryRecord(*c, 2, "W21").flags = kCategoryMarked;
    for (int team = 1; team <= 4; ++team) {
        addTeam(*c, 1, team, kStart, {{hms(10, 30, team)}, {hms(11, 0, team)}});
    }
    addTeam(*c, 2, 5, kStart, {{hms(10, 30, 0), StatusDidNotStart}, {hms(11, 0, 0), StatusDidNotStart}});
    RelayOptions options;
    options.firstN = 3;
    // firstN cuts the listed teams to three, while teamCount still reports all four.
    std::vector<RelaySection> sections = rank(*c, options);
    ASSERT_EQ(sections.size(), 1u);  // W21's only team did not start
    EXPECT_EQ(sections[0].teams.size(), 3u);
    EXPECT_EQ(sections[0].teamCount, 4);
    // Allowing non-starters brings back W21, and onlyMarked then keeps only that marked category.
    options.nonStarters = true;
    options.onlyMarked = true;
    sections = rank(*c, options);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].name, "W21");
}

// Teams of three, every runner a КМС (ten of them: level 500 points), the last leg five minutes
// apart.
std::unique_ptr<Competition> qualifyingRelay(int teams) {
    auto c = std::make_unique<Competition>();
    CategoryRecord& category = addCategoryRecord(*c, 1, "M21");
    // The qualification mode goes into the category flags shifted left by one bit.
    category.flags = static_cast<std::uint8_t>(kQualificationAny << 1);
    category.msPlaces = 1;
    for (int team = 1; team <= teams; ++team) {
        // Team n's last leg finishes at 11:30 plus n times five minutes, so team 1 is best at
        // 11:35.
        const std::uint32_t last = hms(11, 30, 0) + static_cast<std::uint32_t>(team) * hms(0, 5, 0);
        addTeam(*c, 1, team, kStart, {{hms(10, 30, 0)}, {hms(11, 0, 0)}, {last}});
    }
    c->runners.forEachOccupied([](int, RunnerRecord& r) { r.rank = RankKms; });
    return c;
}

TEST(RelayQualification, SixValidTeamsMeasureQualifyingTimesFromTheBestTeamsRunningTime) {
    auto c = qualifyingRelay(6);
    RelayOptions options;
    options.qualification = true;
    const std::vector<RelaySection> sections = rank(*c, options);
    ASSERT_TRUE(sections[0].qualification);
    const QualificationOutcome& q = *sections[0].qualification;
    ASSERT_EQ(q.mode, QualificationMode::Any);
    EXPECT_EQ(q.level, 50000);  // ten КМС
    const QualificationRow& row = qualificationTable()[static_cast<std::size_t>(q.row)];
    const std::uint32_t reference = hms(1, 35, 0);  // 11:35 - 10:00
    EXPECT_EQ(sections[0].teams[0].runningTime, reference);
    // Each qualifying time is the reference running time scaled by the row's percent in units of
    // 1/10000, using integer division.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(q.seconds[k], reference * row.percent[k] / 10000) << k;
    const RelayTeam& best = sections[0].teams[0];
    // Only the best team earns the title mark; the second team's mark stays empty.
    EXPECT_EQ(best.qualification.fulfilledRank, RankAdult1);
    EXPECT_EQ(cp1251ToUtf8(best.qualification.titleMark), " МС  ");
    EXPECT_EQ(sections[0].teams[1].qualification.titleMark, "");

    // With five teams the mode falls back to Off, and the footer reports that no rank was
    // determined.
    auto five = qualifyingRelay(5);
    const std::vector<RelaySection> fewer = rank(*five, options);
    EXPECT_EQ(fewer[0].qualification->mode, QualificationMode::Off);
    EXPECT_EQ(cp1251ToUtf8(fewer[0].qualification->footer.at(0)), "Ранг не определялся");
}

}  // namespace
