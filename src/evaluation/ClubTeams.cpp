/*
 * Builds the club-team score table. clubScoreTable collects, per category, the runners who may
 * rank for clubs, then ranks each category and gives points through rankCategory. It then opens
 * one row per club and passes the table to one of two scorers. scoreByCategory fills one cell per
 * category column, counting each club's scoring runners in ranking order up to maxCounted.
 * scoreAcrossCategories pools a club's scoring runners over all categories and keeps those with
 * the most points. Both scorers mark the chosen runners as counted and add to the row totals, so
 * every category must be ranked before either runs.
 */
#include "evaluation/ClubTeams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/text/FixedText.h"

namespace kestrelon {
namespace {

RankOptions rankOptionsOf(const ClubTeamOptions& o) {
    RankOptions r;
    r.kind = o.kind;
    r.winnerMeanOfSix = o.winnerMeanOfSix;
    r.pointsMode = o.pointsMode;
    r.formulaA = o.formulaA;
    r.formulaB = o.formulaB;
    r.formulaC = o.formulaC;
    return r;
}

// A runner ranks with a nonzero result while in competition; in any list kind but Individual,
// runners flagged individual are left out too.
bool ranksForClubs(const RunnerRecord& r, ListKind kind) {
    return r.result != 0 && !r.outOfCompetition && !(kind != ListKind::Individual && r.individual);
}

// Only runners without a status earn their club anything, so only they fill the N places.
bool scores(const Competition& c, const ClubTeamRunner& runner) {
    return c.runners[runner.placed.slot].status == StatusOk;
}

// Slots arrive by value and are sorted here. The winner time is taken from the sorted group before
// places are given, and each runner's points are measured against it. Every runner starts as not
// counted.
ClubTeamCategory rankCategory(const Competition& c, const CategoryRecord& category, std::vector<int> slots,
                              const RankOptions& rank, const PointsRule& rule) {
    ClubTeamCategory out;
    out.categoryId = category.id;
    out.name = std::string(fieldText(category.name));
    sortGroup(c, slots, false);
    const std::uint32_t winner = winnerTime(c, slots, rank.winnerMeanOfSix);
    for (const PlacedRunner& placed : givePlaces(c, slots, rank)) {
        out.runners.push_back({placed, pointsTenths(c, placed, winner, rule), false});
    }
    return out;
}

// Per category: the club's runners in ranking order until N have scored.
void scoreByCategory(const Competition& c, ClubScoreTable& table, const std::unordered_map<int, std::size_t>& rowOf,
                     int maxCounted) {
    for (std::size_t column = 0; column < table.categories.size(); ++column) {
        // Every club gets a cell for this column first, even one without runners, so cells[column]
        // lines up with categories[column] in each row.
        for (ClubTeamRow& row : table.rows) row.cells.push_back({});
        for (ClubTeamRunner& runner : table.categories[column].runners) {
            const auto found = rowOf.find(c.runners[runner.placed.slot].clubId);
            // A runner whose club id is not in the clubs table adds to no row.
            if (found == rowOf.end()) continue;
            ClubTeamRow& row = table.rows[found->second];
            ClubTeamCell& cell = row.cells[column];
            cell.hasRunners = true;
            // hasRunners is set before this test, so a club with only status runners still shows a
            // cell. Example with maxCounted 2 and the club at places 1, 3 and 4, where place 3 has
            // a status: places 1 and 4 count. A maxCounted of 0 means no limit.
            if (!scores(c, runner) || (maxCounted > 0 && cell.counted >= maxCounted)) continue;
            runner.counted = true;
            cell.pointsTenths += runner.pointsTenths;
            ++cell.counted;
            row.totalTenths += runner.pointsTenths;
            ++row.counted;
        }
    }
}

// Over all categories: the club's N runners with the most points (the earlier category and
// the better place first among equal points).
void scoreAcrossCategories(const Competition& c, ClubScoreTable& table,
                           const std::unordered_map<int, std::size_t>& rowOf, int maxCounted) {
    // These pointers into table.categories stay valid because no runner vector changes size after
    // ranking.
    std::vector<std::vector<ClubTeamRunner*>> byClub(table.rows.size());
    for (ClubTeamCategory& category : table.categories) {
        for (ClubTeamRunner& runner : category.runners) {
            const auto found = rowOf.find(c.runners[runner.placed.slot].clubId);
            if (found != rowOf.end() && scores(c, runner)) byClub[found->second].push_back(&runner);
        }
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        std::vector<ClubTeamRunner*>& runners = byClub[i];
        // Runners are gathered in category order and then ranking order, so the stable sort keeps
        // the earlier one first among equal points. With 100, 80 (first category) and 80 (second)
        // and maxCounted 2, the first 80 is counted.
        std::stable_sort(runners.begin(), runners.end(),
                         [](const ClubTeamRunner* a, const ClubTeamRunner* b) { return a->pointsTenths > b->pointsTenths; });
        if (maxCounted > 0 && runners.size() > static_cast<std::size_t>(maxCounted)) {
            runners.resize(static_cast<std::size_t>(maxCounted));
        }
        for (ClubTeamRunner* runner : runners) {
            runner->counted = true;
            table.rows[i].totalTenths += runner->pointsTenths;
            ++table.rows[i].counted;
        }
    }
}

}  // namespace

ClubScoreTable clubScoreTable(const Competition& c, const ClubTeamOptions& options, const PointsTable* points) {
    const RankOptions rank = rankOptionsOf(options);
    const PointsRule rule = pointsRuleFrom(rank, points);
    std::unordered_set<int> withRunners;
    // A category with any runner gets a column even when none of its runners ranks; the operator[]
    // below then yields an empty list for it.
    std::unordered_map<int, std::vector<int>> ranked;
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        withRunners.insert(r.categoryId);
        if (ranksForClubs(r, options.kind)) ranked[r.categoryId].push_back(slot);
    });
    ClubScoreTable table;
    for (const CategoryRecord& category : c.categories) {
        if (!withRunners.contains(category.id)) continue;
        if (options.onlyMarked && (category.flags & kCategoryMarked) == 0) continue;
        table.categories.push_back(rankCategory(c, category, std::move(ranked[category.id]), rank, rule));
    }
    std::unordered_map<int, std::size_t> rowOf;
    // Rows follow the clubs table, one for every club whether or not it has runners, with totals
    // starting at zero.
    for (const ClubRecord& club : c.clubs) {
        rowOf.emplace(club.id, table.rows.size());
        table.rows.push_back({club.id, {}, 0, 0});
    }
    if (options.acrossCategories) {
        scoreAcrossCategories(c, table, rowOf, options.maxCounted);
    } else {
        scoreByCategory(c, table, rowOf, options.maxCounted);
    }
    return table;
}

}  // namespace kestrelon
