/*
 * Tests how ranked results are built: place texts with ties, out-of-competition runners and
 * statuses, sort order, the fox comparator, winner time and time lag, section grouping and points.
 * addField and addCategory build a Competition record by record. rank runs rankSections with no
 * bonus legs and a silent operator, and places reduces the first section to pairs of bib and UTF-8
 * place text. One test sorts random fields with sortGroup after refreshResults and checks the
 * order against compareByResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/Points.h"
#include "evaluation/Ranking.h"
#include "evaluation/ResultRefresh.h"
#include "evaluation/ResultSections.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Default start for every runner; a result is the finish time minus the runner's start.
constexpr std::uint32_t kStart = hms(10, 0, 0);

// One runner of a field: result in hundredths (0 = no finish) and the marks that steer places.
struct Entry {
    std::uint32_t result;
    bool outOfCompetition = false;
    int status = StatusOk;
    bool individual = false;
    // A per-runner start lets tests separate result order from finish clock order.
    std::uint32_t start = kStart;
};

// Bibs 1, 2, ... in category 1, each finishing result after its start.
void addField(Competition& c, const std::vector<Entry>& field, int category = 1) {
    // Bibs continue after the runners already present, so several calls for different categories
    // give distinct bibs: the second one-runner field gets bib 2.
    const int firstBib = c.runners.count() + 1;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const Entry& e = field[i];
        const int bib = firstBib + static_cast<int>(i);
        RunnerRecord& r = addRunner(c, bib, category, e.start);
        r.outOfCompetition = e.outOfCompetition;
        r.status = static_cast<std::uint8_t>(e.status);
        r.individual = e.individual;
        // A zero result adds no finish record, so the runner has no result at all.
        if (e.result != 0) addFinish(c, bib, e.start + e.result);
    }
}

void addCategory(Competition& c, int id, const char* name) {
    CategoryRecord& category = *c.categories.append();
    category.id = id;
    setFieldText(category.name, name);
}

std::vector<ResultSection> rank(Competition& c, const RankOptions& options = {}) {
    SilentOperator op;
    return rankSections(c, BonusLegs{}, options, op);
}

// Bibs of the listed runners with their place texts.
std::vector<std::pair<int, std::string>> places(Competition& c, const RankOptions& options = {}) {
    std::vector<std::pair<int, std::string>> out;
    const auto sections = rank(c, options);
    if (sections.empty()) return out;
    for (const SectionRunner& r : sections.front().runners) {
        // placed.slot indexes c.runners, which is how the bib is recovered.
        out.emplace_back(c.runners[r.placed.slot].bib, cp1251ToUtf8(r.placeText));
    }
    return out;
}

using Places = std::vector<std::pair<int, std::string>>;

TEST(Places, TiesOutOfCompetitionStatusesAndNonStarters) {
    struct Case {
        const char* what;
        std::vector<Entry> field;
        RankOptions options;
        Places expected;
    };
    RankOptions withNonStarters;
    withNonStarters.nonStarters = true;
    // Place texts are five characters wide. Tied 30:00 results both read "   1 " and the 31:00
    // runner takes his running position 3, not 2.
    const Case cases[] = {
        {"equal results share a place, the next takes its running position",
         {{hms(0, 30, 0)}, {hms(0, 30, 0)}, {hms(0, 31, 0)}},
         {},
         {{1, "   1 "}, {2, "   1 "}, {3, "   3 "}}},
        {"out of competition between the ties neither takes nor shifts a place",
         {{hms(0, 30, 0)}, {hms(0, 30, 0), true}, {hms(0, 30, 0)}, {hms(0, 31, 0)}},
         {},
         {{1, "   1 "}, {2, " в/к"}, {3, "   1 "}, {4, "   3 "}}},
        {"out-of-competition winner: the first valid runner is still first",
         {{hms(0, 31, 0)}, {hms(0, 29, 0), true}},
         {},
         {{2, " в/к"}, {1, "   1 "}}},
        {"a disqualified runner sorts after every valid one whatever his time",
         {{hms(0, 20, 0), false, StatusWrongPunch}, {hms(0, 40, 0)}},
         {},
         {{2, "   1 "}, {1, "     "}}},
        {"did not start is listed only when asked, without a place",
         {{hms(0, 20, 0), false, StatusDidNotStart}, {hms(0, 40, 0)}},
         {},
         {{2, "   1 "}}},
        {"did not start with the option",
         {{hms(0, 20, 0), false, StatusDidNotStart}, {hms(0, 40, 0)}},
         withNonStarters,
         {{2, "   1 "}, {1, "     "}}},
        {"a runner without a finish is absent",
         {{0}, {hms(0, 40, 0)}},
         {},
         {{2, "   1 "}}},
    };
    for (const Case& test : cases) {
        Competition c;
        addField(c, test.field);
        addCategory(c, 1, "M21");
        EXPECT_EQ(places(c, test.options), test.expected) << test.what;
    }
}

TEST(Places, TruncatedOrderButStoredResultPlaces) {
    Competition c;
    c.settings.timePrecision = 0;  // whole seconds
    // 10:00.70 started earlier than 10:00.30: same whole second, so the start decides the
    // order, but the stored results differ and so do the places.
    addField(c, {{hms(0, 10, 0, 30), false, StatusOk, false, hms(10, 5, 0)},
                 {hms(0, 10, 0, 70), false, StatusOk, false, hms(10, 0, 0)}});
    addCategory(c, 1, "M21");
    EXPECT_EQ(places(c), (Places{{2, "   1 "}, {1, "   2 "}}));
    // With hundredths kept, 10:00.30 beats 10:00.70, so bib 1 is first.
    c.settings.timePrecision = 2;
    EXPECT_EQ(places(c), (Places{{1, "   1 "}, {2, "   2 "}}));
}

TEST(Places, TeamListsCountOnlyTeamRunners) {
    Competition c;
    // Bib 2 is marked individual.
    addField(c, {{hms(0, 30, 0)}, {hms(0, 31, 0), false, StatusOk, true}, {hms(0, 32, 0)}});
    addCategory(c, 1, "M21");
    RankOptions team;
    team.kind = ListKind::Team;
    // In a team list the individual runner reads "лично" and is skipped when counting, so bib 3
    // gets team place 2. With both kinds, the individual column keeps 1, 2, 3 beside the team
    // column.
    EXPECT_EQ(places(c, team), (Places{{1, "   1 "}, {2, "лично"}, {3, "   2 "}}));
    RankOptions both;
    both.kind = ListKind::IndividualAndTeam;
    EXPECT_EQ(places(c, both), (Places{{1, "   1    1 "}, {2, "   2 лично"}, {3, "   3    2 "}}));
}

TEST(Ranking, FirstNLapsAndOrderByEventKind) {
    Competition c;
    addField(c, {{hms(0, 30, 0)}, {hms(0, 31, 0)}, {hms(0, 31, 0)}, {hms(0, 40, 0)}});
    addCategory(c, 1, "M21");
    RankOptions firstThree;
    // Results are 30:00, 31:00, 31:00 and 40:00; the fourth runner is outside the first three.
    firstThree.firstN = 3;  // a tie for third place still prints three lines
    EXPECT_EQ(places(c, firstThree).size(), 3u);

    addFinish(c, 4, kStart + hms(0, 50, 0));  // the slowest runner crossed twice
    RankOptions laps;
    laps.laps = true;
    // With laps on, two finish passes rank bib 4 ahead of faster single-pass runners.
    EXPECT_EQ(places(c, laps).front().first, 4);

    // Bib 2's finish stays at 10:31:00, so moving his start to 10:05:00 makes his result 26:00,
    // the best. A handicap event orders by finish clock time, where bib 1's 10:30:00 comes first.
    c.runners[1].startTime = hms(10, 5, 0);  // the best result, but a later finish clock time
    EXPECT_EQ(places(c).front().first, 2);
    c.settings.eventKind = static_cast<std::uint8_t>(EventKind::Handicap);
    EXPECT_EQ(places(c).front().first, 1);
}

// The sort by precomputed keys must give the order of compareByResult, in every precision.
TEST(Ranking, SortAgreesWithTheResultComparator) {
    // The fixed seed keeps the random fields the same on every run.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> result(1, 400), start(0, 3), extra(0, 2);
    for (int precision = 0; precision <= 2; ++precision) {
        for (const bool laps : {false, true}) {
            Competition c;
            c.settings.timePrecision = static_cast<std::uint8_t>(precision);
            std::vector<int> slots;
            for (int bib = 1; bib <= 200; ++bib) {
                // Starts differ by 0 to 3 whole seconds and results by 1 to 400 hundredths over
                // 30:00, so many runners tie once times are cut to seconds or tenths.
                addRunner(c, bib, 1, kStart + static_cast<std::uint32_t>(start(random)) * 100u);
                // Zero to two extra finishes at the start time give differing finish counts for
                // the laps order.
                for (int lap = extra(random); lap > 0; --lap) addFinish(c, bib, kStart);
                addFinish(c, bib, kStart + hms(0, 30, 0) + static_cast<std::uint32_t>(result(random)));
                slots.push_back(bib - 1);
            }
            // Results are refreshed before sorting, so the stored results that both sortGroup and
            // compareByResult read are current.
            refreshResults(c, BonusLegs{});
            sortGroup(c, slots, laps);
            // is_sorted with the comparator fails if any runner is ordered before one that
            // compares better.
            EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(), [&](int a, int b) {
                return compareByResult(c, c.runners[a], c.runners[b], laps);
            })) << precision << " " << laps;
        }
    }
}

TEST(Ranking, ArdfOrdersByControlsFoundThenTime) {
    RunnerRecord a{}, b{}, dsq{};
    a.foxCount = 4;
    a.result = 500;
    b.foxCount = 5;
    b.result = 900;
    dsq.foxCount = 9;
    dsq.status = StatusWrongPunch;
    dsq.result = 100;
    // More foxes win regardless of time: b's 5 beat a's 4 although 900 is slower than 500.
    EXPECT_TRUE(compareByFoxes(b, a));
    // A wrong-punch status sorts after a valid runner even with 9 foxes and a 100 result.
    EXPECT_TRUE(compareByFoxes(a, dsq));
    EXPECT_FALSE(compareByFoxes(dsq, a));
}

TEST(Ranking, WinnerTimeMeanOfSixAndTimeLag) {
    Competition c;
    std::vector<Entry> field;
    // Seven results, one per minute from 30:00 to 36:00.
    for (int m = 30; m <= 36; ++m) field.push_back({hms(0, m, 0)});
    addField(c, field);
    addCategory(c, 1, "M21");
    RankOptions mean;
    mean.winnerMeanOfSix = true;
    mean.timeLag = true;
    const auto sections = rank(c, mean);
    ASSERT_EQ(sections.size(), 1u);
    // The mean of the six best, 30 to 35 minutes, is 32:30. The lags are then 30:00 − 32:30 =
    // -02:30 and 36:00 − 32:30 = +03:30.
    EXPECT_EQ(sections[0].group.winnerTime, hms(0, 32, 30));
    EXPECT_EQ(sections[0].runners[0].lagText, "-02:30");
    EXPECT_EQ(sections[0].runners[6].lagText, "+03:30");
    // Without the option the winner time is the best result, 30:00.
    EXPECT_EQ(rank(c).front().group.winnerTime, hms(0, 30, 0));
}

TEST(Ranking, TimeLagShowsNoHours) {
    // 1:05:07.45 loses its hour, and at precision 1 the 45 hundredths show as ,4.
    EXPECT_EQ(timeLagText(hms(1, 5, 7, 45), 0), "+05:07");
    EXPECT_EQ(timeLagText(hms(1, 5, 7, 45), 1), "+05:07,4");
    EXPECT_EQ(timeLagText(hms(0, 0, 7, 45), 2), "+00:07,45");
    EXPECT_EQ(timeLagText(-static_cast<std::int64_t>(hms(0, 2, 30)), 0), "-02:30");
}

TEST(Ranking, SectionsSkipEmptyAndUnmarkedGroupsAndFollowCourses) {
    Competition c;
    addField(c, {{hms(0, 30, 0)}}, 1);
    // Category 2's only runner has no finish, so no section is built for it.
    addField(c, {{0}}, 2);  // no finisher: no section
    addField(c, {{hms(0, 20, 0)}}, 3);
    addCategory(c, 1, "M21");
    addCategory(c, 2, "W21");
    addCategory(c, 3, "M35");
    // Categories 1 and 3 share course 7. Ranked by course they merge into one section named "Long"
    // holding both runners.
    c.categories[0].courseId = 7;
    c.categories[2].courseId = 7;
    c.categories[2].flags |= kCategoryMarked;
    CourseRecord& course = *c.courses.append();
    course.id = 7;
    setFieldText(course.name, "Long");

    auto names = [&](const RankOptions& options) {
        std::vector<std::string> out;
        for (const ResultSection& s : rank(c, options)) out.push_back(s.name + ":" + std::to_string(s.runners.size()));
        return out;
    };
    EXPECT_EQ(names({}), (std::vector<std::string>{"M21:1", "M35:1"}));
    RankOptions marked;
    marked.onlyMarked = true;
    EXPECT_EQ(names(marked), (std::vector<std::string>{"M35:1"}));
    RankOptions byCourse;
    byCourse.byCourse = true;
    EXPECT_EQ(names(byCourse), (std::vector<std::string>{"Long:2"}));
}

TEST(Points, FormulaFileAndFinishPasses) {
    // Winner time over result scaled by 1000: 30:00 against 30:00 gives 1000, and 45:00 gives 500.
    // Two hours gives 10, the floor.
    EXPECT_EQ(formulaPoints(hms(0, 30, 0), hms(0, 30, 0), 2000, 1000, 1), 1000);
    EXPECT_EQ(formulaPoints(hms(0, 45, 0), hms(0, 30, 0), 2000, 1000, 1), 500);
    EXPECT_EQ(formulaPoints(hms(2, 0, 0), hms(0, 30, 0), 2000, 1000, 1), 10);  // never below 1 point
    // Points are kept in tenths: 995 prints as "  99,5" and 1000 as " 100  ".
    EXPECT_EQ(pointsText(1000), " 100  ");
    EXPECT_EQ(pointsText(995), "  99,5");
    EXPECT_EQ(pointsText(5), "   0,5");
    EXPECT_EQ(pointsText(0), "   0  ");
    EXPECT_EQ(pointsText(12345), " 1234,5");
    EXPECT_EQ(pointsText(-15), "  -1,5");

    // Lines are read up to the first non-digit, so "80x" gives 80 and "abc" gives 0. Places past
    // the end repeat the last value, 75, and place 0 gives 0.
    const PointsTable table = PointsTable::parse("100\r\n 90\n80x\nabc\n75");
    const std::pair<int, int> perPlace[] = {{1, 100}, {2, 90}, {3, 80}, {4, 0}, {5, 75}, {6, 75}, {29999, 75}, {0, 0}};
    for (const auto& [place, value] : perPlace) EXPECT_EQ(table.forPlace(place), value) << place;

    Competition c;
    addField(c, {{hms(0, 30, 0)}, {hms(0, 31, 0), true}, {hms(0, 32, 0), false, StatusWrongPunch}, {hms(0, 33, 0)}});
    addCategory(c, 1, "M21");
    RankOptions fromFile;
    fromFile.pointsMode = PointsMode::File;
    SilentOperator op;
    std::vector<std::string> texts;
    for (const SectionRunner& r : rankSections(c, BonusLegs{}, fromFile, op, &table).front().runners) {
        texts.push_back(r.pointsText);
    }
    // Table values are tenths as well. Place 1 gets 100, shown as "  10  ". The out-of-competition
    // and wrong-punch runners get 0, and bib 4, in place 2, gets 90, shown as "   9  ".
    EXPECT_EQ(texts, (std::vector<std::string>{"  10  ", "   0  ", "   9  ", "   0  "}));

    RankOptions passes;
    passes.pointsMode = PointsMode::FinishPasses;
    // In finish-pass mode the winner, with one finish record, reads "(1)".
    EXPECT_EQ(rank(c, passes).front().runners.front().pointsText, "(1)");
}

}  // namespace
