// Ranking the relay teams of a full competition: 10,000 teams of three (30,000 runners) in 100
// categories of 100 teams, with places, points from a file and the relay qualification; side by
// side with the individual ranking of the same 30,000 runners (the result list's sections) and
// with the HTML relay list. Results are set as a refresh would leave them: relay start numbers
// repeat between categories (team + 100 x leg), so the finish list cannot carry them all.
// Target: the relay ranking under 30 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/RelayResults.h"
#include "evaluation/ResultSections.h"
#include "reports/RelayResultList.h"

namespace {

using namespace kestrelon;

constexpr int kCategories = 100;
constexpr int kTeamsPerCategory = 100;
constexpr int kLegs = 3;

struct RelayCompetition {
    RelayCompetition() {
        std::mt19937 random(19);
        std::uniform_int_distribution<int> legMinutes(25, 60), rank(0, 10), fault(0, 99);
        for (int k = 1; k <= kCategories; ++k) {
            CategoryRecord& category = *c->categories.append();
            category.id = k;
            category.flags = kQualificationAny << 1;
            category.msPlaces = 1;
            category.kmsPlaces = 3;
            setFieldText(category.name, "R" + std::to_string(k));
        }
        for (int k = 1; k <= kCategories; ++k) {
            for (int team = 0; team < kTeamsPerCategory; ++team) {
                std::uint32_t clock = 3600000;  // 10:00
                for (int leg = 1; leg <= kLegs; ++leg) {
                    RunnerRecord& r = *c->runners.append();
                    r.bib = static_cast<std::uint16_t>(team + 100 * leg);
                    r.categoryId = static_cast<std::int16_t>(k);
                    r.clubId = static_cast<std::int16_t>(1 + team % 40);
                    r.heat = static_cast<std::uint32_t>(leg);
                    r.rank = static_cast<std::uint8_t>(rank(random));
                    r.startTime = 3600000;
                    const int roll = fault(random);
                    if (roll == 0) continue;  // no finish: no result, the team runs short
                    r.status = roll == 1 ? StatusWrongPunch : StatusOk;
                    clock += static_cast<std::uint32_t>(legMinutes(random)) * 6000u + static_cast<std::uint32_t>(roll);
                    r.finishTime = clock;
                    r.result = r.status == StatusOk ? clock - r.startTime : r.status * kDayLength + r.bib * 100u;
                }
            }
        }
    }
    std::unique_ptr<Competition> c = std::make_unique<Competition>();
};

Competition& competition() {
    static RelayCompetition full;
    return *full.c;
}

RelayOptions relayOptions() {
    RelayOptions o;
    o.qualification = true;
    o.differentClubsOutOfCompetition = true;
    return o;
}

void BM_RelayRanking(benchmark::State& state) {
    const Competition& c = competition();
    const PointsTable points = PointsTable::parse("1000\n800\n650\n500\n400\n300\n200\n100\n");
    const RelayOptions options = relayOptions();
    std::size_t teams = 0;
    for (auto _ : state) {
        const std::vector<RelaySection> sections = relaySectionsOfRefreshed(c, options, &points);
        teams = 0;
        for (const RelaySection& s : sections) teams += s.teams.size();
        benchmark::DoNotOptimize(teams);
    }
    state.counters["teams"] = static_cast<double>(teams);
}
BENCHMARK(BM_RelayRanking)->Unit(benchmark::kMillisecond);

// Baseline: the individual sections of the same runners with qualification and formula points.
void BM_IndividualRankingOfTheSameRunners(benchmark::State& state) {
    const Competition& c = competition();
    RankOptions options;
    options.qualification = true;
    options.pointsMode = PointsMode::Formula;
    for (auto _ : state) benchmark::DoNotOptimize(sectionsOfRefreshed(c, options));
}
BENCHMARK(BM_IndividualRankingOfTheSameRunners)->Unit(benchmark::kMillisecond);

void BM_RelayRankingAndHtmlList(benchmark::State& state) {
    const Competition& c = competition();
    RelayListOptions options;
    options.relay = relayOptions();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const HtmlReport html = relayResultListHtml(c, relaySectionsOfRefreshed(c, options.relay), options);
        bytes = html.text().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RelayRankingAndHtmlList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
