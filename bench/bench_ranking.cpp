// Ranking every category of a full competition: 30,000 runners in 100 categories, 20,000 finish
// lines, result refresh included (what a result list does before it lays out a line), side by
// side with the bare refresh of the same competition.
// Target: ranking all categories under 20 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"
#include "evaluation/ResultSections.h"

namespace {

using namespace kestrelon;

constexpr int kRunners = 30000;
constexpr int kCategories = 100;
constexpr int kFinishLines = 20000;

// Fills 100 categories over 10 courses and 30,000 runners, then 20,000 finish lines with random
// bibs, and rebuilds the indexes once all appends are done.
struct RankedCompetition {
    RankedCompetition() {
        std::mt19937 random(16);
        for (int k = 1; k <= kCategories; ++k) {
            CategoryRecord& category = *c->categories.append();
            category.id = k;
            // Spreads the categories over courses 1 to 10: category 1 gets course 2 and category
            // 10 gets course 1, so each course is shared by ten categories that BM_RankAllCourses
            // ranks together.
            category.courseId = static_cast<std::int16_t>(1 + k % 10);
            category.flags = 3 << 1;
            category.msPlaces = 1;
            category.kmsPlaces = 3;
            setFieldText(category.name, "K" + std::to_string(k));
        }
        for (int k = 1; k <= 10; ++k) {
            CourseRecord& course = *c->courses.append();
            course.id = k;
            setFieldText(course.name, "C" + std::to_string(k));
        }
        std::uniform_int_distribution<int> rank(0, 10);
        for (int r = 0; r < kRunners; ++r) {
            RunnerRecord& runner = *c->runners.append();
            // Bibs run r + 1 up to kMaxBib − 1; any runner after that gets bib 0, which no finish
            // line carries, because finish bibs are drawn from 1 to kMaxBib − 1.
            runner.bib = static_cast<std::uint16_t>(r < kMaxBib - 1 ? r + 1 : 0);
            runner.categoryId = static_cast<std::int16_t>(1 + r % kCategories);
            runner.startTime = 3600000u + static_cast<std::uint32_t>(r % 600) * 6000u;
            runner.rank = static_cast<std::uint8_t>(rank(random));
            // Every 97th runner is out of competition and every 53rd has a wrong punch; runner 0
            // is both.
            runner.outOfCompetition = r % 97 == 0;
            runner.status = r % 53 == 0 ? StatusWrongPunch : StatusOk;
        }
        std::uniform_int_distribution<int> bib(1, kMaxBib - 1);
        // Bibs are drawn with repeats, so some bibs get several finish lines and others none,
        // which the refresh has to resolve.
        for (int f = 0; f < kFinishLines; ++f) {
            FinishRecord& line = *c->finish.append();
            line.bib = static_cast<std::uint16_t>(bib(random));
            // Finish times rise by 150 (1.5 seconds) per line, starting at 7200000.
            line.time = 7200000u + static_cast<std::uint32_t>(f) * 150u;
        }
        // Indexes are rebuilt after every table is filled and before any benchmark runs.
        Document::rebuildIndexes(*c);
    }
    std::unique_ptr<Competition> c = std::make_unique<Competition>();
};

// Static and shared by all four benchmarks; each refresh or ranking works on this same
// competition.
Competition& competition() {
    static RankedCompetition full;
    return *full.c;
}

// Turns on qualification, time lag, individual-and-team lists and formula points together.
RankOptions everything() {
    RankOptions options;
    options.qualification = true;
    options.timeLag = true;
    options.kind = ListKind::IndividualAndTeam;
    options.pointsMode = PointsMode::Formula;
    return options;
}

void BM_BareRefresh(benchmark::State& state) {
    Competition& c = competition();
    for (auto _ : state) {
        refreshResults(c, BonusLegs{});
        // ClobberMemory makes the refresh's writes count as used, so they are not optimized away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareRefresh)->Unit(benchmark::kMillisecond);

void BM_RankAllCategories(benchmark::State& state) {
    Competition& c = competition();
    SilentOperator op;
    for (auto _ : state) {
        // Default options, ranked by category.
        auto sections = rankSections(c, BonusLegs{}, RankOptions{}, op);
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_RankAllCategories)->Unit(benchmark::kMillisecond);

// With every column on: team places, time lag, qualification and formula points.
void BM_RankAllCategoriesEveryColumn(benchmark::State& state) {
    Competition& c = competition();
    SilentOperator op;
    // The options are built once, outside the timed loop.
    const RankOptions options = everything();
    for (auto _ : state) {
        auto sections = rankSections(c, BonusLegs{}, options, op);
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_RankAllCategoriesEveryColumn)->Unit(benchmark::kMillisecond);

void BM_RankAllCourses(benchmark::State& state) {
    Competition& c = competition();
    SilentOperator op;
    RankOptions options;
    // Groups by course, giving 10 sections of ten categories each instead of 100.
    options.byCourse = true;
    for (auto _ : state) {
        auto sections = rankSections(c, BonusLegs{}, options, op);
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_RankAllCourses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
