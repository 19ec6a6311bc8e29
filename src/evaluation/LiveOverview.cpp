/*
 * Builds one snapshot of the live overview in two passes. countRunners first tallies runners per
 * category and in total from their state at the given time, and picks each category's leader.
 * latestCrossings then walks the finish list from the newest line, counting lines and collecting
 * up to latestCount timed crossings. Standings are built only for the categories of those
 * crossings, and finisherOf turns each crossing into its display fields.
 */
#include "evaluation/LiveOverview.h"

#include <memory>
#include <set>
#include <unordered_map>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "evaluation/CommentatorPage.h"
#include "evaluation/ListRows.h"
#include "evaluation/LiveStandings.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

namespace {

// Same clamp as in the list rows: a precision above 2 becomes 0.
int precisionOf(const Competition& c) { return c.settings.timePrecision <= 2 ? c.settings.timePrecision : 0; }

// Every runner raises the runners counter, then the counter of its state, both in its category and
// overall. A runner whose category is unknown arrives with null and counts only in the totals.
// Ranked and Outside both count as finished.
void count(OverviewCategory* category, LiveOverview& overview, CommentatorLineKind kind) {
    auto bump = [&](int OverviewCategory::*field, int LiveOverview::*total) {
        if (category) ++(category->*field);
        ++(overview.*total);
    };
    bump(&OverviewCategory::runners, &LiveOverview::runners);
    switch (kind) {
        case CommentatorLineKind::Ranked:
        case CommentatorLineKind::Outside: bump(&OverviewCategory::finished, &LiveOverview::finished); break;
        case CommentatorLineKind::Running: bump(&OverviewCategory::running, &LiveOverview::running); break;
        case CommentatorLineKind::Waiting: bump(&OverviewCategory::waiting, &LiveOverview::waiting); break;
        case CommentatorLineKind::Status: bump(&OverviewCategory::withStatus, &LiveOverview::withStatus); break;
    }
}

void countRunners(const Competition& c, std::uint32_t now, LiveOverview& overview) {
    std::unordered_map<int, std::size_t> index;
    // Categories keep table order. A repeated id keeps only its first entry, so index maps each id
    // to one slot.
    for (const CategoryRecord& category : c.categories) {
        if (index.count(category.id)) continue;
        index.emplace(category.id, overview.categories.size());
        overview.categories.push_back(OverviewCategory{std::string(fieldText(category.name))});
    }
    std::vector<const RunnerRecord*> leaders(overview.categories.size(), nullptr);
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) {
        const auto it = index.find(r.categoryId);
        OverviewCategory* category = it == index.end() ? nullptr : &overview.categories[it->second];
        const CommentatorLineKind kind = runnerState(r, now);
        count(category, overview, kind);
        // The leader is the ranked runner with the smallest result. On a tie, the runner met
        // earlier in the walk stays leader.
        if (category && kind == CommentatorLineKind::Ranked) {
            const RunnerRecord*& leader = leaders[it->second];
            if (!leader || r.result < leader->result) leader = &r;
        }
    });
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        if (!leaders[i]) continue;
        overview.categories[i].leader = std::string(fieldText(leaders[i]->name));
        overview.categories[i].leaderResult = resultText(*leaders[i], precisionOf(c));
    }
}

OverviewFinisher finisherOf(const Competition& c, int row, const FinishRecord& f, const LiveStandings* standings) {
    OverviewFinisher line;
    line.row = row;
    line.time = timeToText(f.time, precisionOf(c));
    // A gate entry has no start number, so it shows bib 0 and no runner fields.
    line.bib = (f.bib & kFinishGateBit) ? 0 : f.bib;
    const RunnerRecord* r = c.runnerByBib(line.bib);
    if (!r) return line;
    line.name = std::string(fieldText(r->name));
    if (const CategoryRecord* category = c.findCategory(r->categoryId)) line.category = std::string(fieldText(category->name));
    if (const ClubRecord* club = c.findClub(r->clubId)) line.club = std::string(fieldText(club->name));
    line.result = resultText(*r, precisionOf(c));
    const Standing s = standings ? standings->of(*r) : Standing{};
    // A ranked runner gets "place/compared", one with a valid time but no rank gets the
    // out-of-competition word, and any other runner gets an empty place.
    if (s.ranked) line.place = std::to_string(s.place) + "/" + std::to_string(s.compared);
    else if (s.hasTime) line.place = lang(row::kOutOfCompetitionPlace);
    return line;
}

void latestCrossings(const Competition& c, int latestCount, LiveOverview& overview) {
    std::vector<int> rows;
    std::set<int> categories;
    // Every line is counted. Only lines with time bits set enter the list, and only until
    // latestCount of them are taken; after that the walk goes on just to count.
    for (int row = c.finish.count() - 1; row >= 0; --row) {
        const FinishRecord& f = c.finish[row];
        ++overview.finishLines;
        if (f.bib == 0) ++overview.unassignedLines;
        if ((f.time & kTimeMask) == 0 || static_cast<int>(rows.size()) >= latestCount) continue;
        rows.push_back(row);
        if (const RunnerRecord* r = c.runnerByBib(f.bib)) categories.insert(r->categoryId);
    }
    std::unique_ptr<LiveStandings> standings;
    // Skipped when no listed crossing has a runner, since an empty set would rank every category.
    if (!categories.empty()) standings = std::make_unique<LiveStandings>(c, categories);
    for (int row : rows) overview.latest.push_back(finisherOf(c, row, c.finish[row], standings.get()));
}

}  // namespace

LiveOverview buildLiveOverview(const Competition& c, std::uint32_t now, int latestCount) {
    LiveOverview overview;
    countRunners(c, now, overview);
    latestCrossings(c, latestCount, overview);
    return overview;
}

}  // namespace kestrelon
