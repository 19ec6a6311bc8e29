#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "evaluation/ClubTeams.h"
#include "evaluation/ResultRefresh.h"
#include "support/RelayFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

constexpr std::uint32_t kStart = hms(10, 0, 0);

struct Entry {
    int category;
    int club;
    std::uint32_t result;
    int status = StatusOk;
    bool outOfCompetition = false;
    bool individual = false;
};

// M21 and W21; clubs A (1), B (2), C (3). Club A has no runner in W21.
std::unique_ptr<Competition> event() {
    auto c = std::make_unique<Competition>();
    addCategoryRecord(*c, 1, "M21");
    addCategoryRecord(*c, 2, "W21");
    addCategoryRecord(*c, 3, "M70");  // nobody: no column
    addClubRecord(*c, 1, "A");
    addClubRecord(*c, 2, "B");
    addClubRecord(*c, 3, "C");
    const Entry entries[] = {
        {1, 1, hms(0, 30, 0)}, {1, 1, hms(0, 31, 0)}, {1, 2, hms(0, 32, 0)}, {1, 1, hms(0, 33, 0)},
        {1, 1, hms(0, 29, 0), 1},                        // disqualified: nothing, and fills no place of the N
        {1, 3, hms(0, 20, 0), StatusOk, true},           // out of competition: not ranked at all
        {1, 3, hms(0, 34, 0), StatusOk, false, true},    // runs for himself
        {2, 2, hms(0, 40, 0)}, {2, 2, hms(0, 41, 0)},
    };
    int bib = 0;
    for (const Entry& e : entries) {
        RunnerRecord& r = addRunner(*c, ++bib, e.category, kStart);
        r.clubId = static_cast<std::int16_t>(e.club);
        r.status = static_cast<std::uint8_t>(e.status);
        r.outOfCompetition = e.outOfCompetition;
        r.individual = e.individual;
        addFinish(*c, bib, kStart + e.result);
    }
    refreshResults(*c, BonusLegs{});
    return c;
}

TEST(ClubTeams, NotMoreThanTwoCountPerCategoryAndAnEmptyCategoryLeavesTheTotalAlone) {
    auto c = event();
    ClubTeamOptions o;
    o.maxCounted = 2;
    const ClubScoreTable table = clubScoreTable(*c, o);
    ASSERT_EQ(table.categories.size(), 2u);
    ASSERT_EQ(table.rows.size(), 3u);
    // Formula 2000 - 1000 x result / 30:00 in M21: 1000, 967, (934 for B), 900 for A's third.
    const ClubTeamRow& a = table.rows[0];
    EXPECT_EQ(a.cells[0].pointsTenths, 1000 + 967);
    EXPECT_EQ(a.cells[0].counted, 2);
    EXPECT_TRUE(a.cells[0].hasRunners);
    EXPECT_FALSE(a.cells[1].hasRunners);
    EXPECT_EQ(a.totalTenths, 1967);
    const ClubTeamRow& b = table.rows[1];
    EXPECT_EQ(b.cells[0].pointsTenths, 934);
    EXPECT_EQ(b.cells[1].pointsTenths, 1000 + 975);
    EXPECT_EQ(b.totalTenths, 934 + 1975);
    EXPECT_EQ(table.rows[2].cells[0].pointsTenths, 867);  // the runner for himself scores in a personal list
    // The third of A earned points but they are not counted.
    const ClubTeamCategory& m21 = table.categories[0];
    ASSERT_EQ(m21.runners.size(), 6u);  // the out-of-competition runner is not ranked
    EXPECT_EQ(m21.runners[3].pointsTenths, 900);
    EXPECT_FALSE(m21.runners[3].counted);

    o.maxCounted = 0;
    EXPECT_EQ(clubScoreTable(*c, o).rows[0].totalTenths, 1000 + 967 + 900);
}

TEST(ClubTeams, TeamListsLeaveOutRunnersForThemselvesAndAcrossCategoriesTheBestCount) {
    auto c = event();
    ClubTeamOptions o;
    o.kind = ListKind::Team;
    const ClubScoreTable team = clubScoreTable(*c, o);
    EXPECT_FALSE(team.rows[2].cells[0].hasRunners);
    EXPECT_EQ(team.categories[0].runners.size(), 5u);

    o.kind = ListKind::Individual;
    o.acrossCategories = true;
    o.maxCounted = 2;
    const ClubScoreTable across = clubScoreTable(*c, o);
    EXPECT_TRUE(across.rows[1].cells.empty());
    EXPECT_EQ(across.rows[1].totalTenths, 1000 + 975);  // both W21 runners, not the M21 one
    EXPECT_EQ(across.rows[1].counted, 2);
}

TEST(ClubTeams, PointsFromAFileGoByTeamPlaceInTeamLists) {
    auto c = event();
    const PointsTable points = PointsTable::parse("100\n80\n60\n40\n");
    ClubTeamOptions o;
    o.pointsMode = PointsMode::File;
    o.kind = ListKind::Team;
    const ClubScoreTable table = clubScoreTable(*c, o, &points);
    EXPECT_EQ(table.rows[0].cells[0].pointsTenths, 100 + 80 + 40);  // places 1, 2 and 4
    EXPECT_EQ(table.rows[1].cells[0].pointsTenths, 60);
    EXPECT_EQ(table.rows[1].cells[1].pointsTenths, 180);
}

}  // namespace
