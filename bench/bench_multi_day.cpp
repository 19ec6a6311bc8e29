// The overall standings of a three-day event: 30,000 runners in 100 categories, each day read
// from its day file, a few runners absent or disqualified on a day. Side by side: the same
// standings ordered by place sums, the reading of one 30,000-line day file, the HTML list, and
// as the baseline the ranking of one day's result list of the same size.
// Target: the three-day total under 30 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "evaluation/DayResultFile.h"
#include "evaluation/MultiDay.h"
#include "evaluation/ResultRefresh.h"
#include "evaluation/ResultSections.h"
#include "reports/MultiDayList.h"

namespace {

using namespace kestrelon;

constexpr int kRunners = 30000;
constexpr int kCategories = 100;

std::string dayFile(std::mt19937& random) {
    std::uniform_int_distribution<std::uint32_t> time(180000, 540000);
    std::string text;
    for (int bib = 1; bib < kMaxBib; ++bib) {
        if (bib % 61 == 0) continue;  // absent that day
        const std::uint32_t value = bib % 89 == 0 ? kStageNotValid : time(random);
        text += std::to_string(bib) + " " + timeToText(value, TimePrecision::Hundredths) + "\r\n";
    }
    return text;
}

struct ThreeDayEvent {
    ThreeDayEvent() {
        std::mt19937 random(19);
        for (int k = 1; k <= kCategories; ++k) {
            CategoryRecord& category = *c->categories.append();
            category.id = k;
            setFieldText(category.name, "K" + std::to_string(k));
        }
        for (int r = 0; r < kRunners; ++r) {
            RunnerRecord& runner = *c->runners.append();
            runner.bib = static_cast<std::uint16_t>(r < kMaxBib - 1 ? r + 1 : 0);
            runner.categoryId = static_cast<std::int16_t>(1 + r % kCategories);
            runner.startTime = 3600000u + static_cast<std::uint32_t>(r % 600) * 6000u;
            // Today's finish, for the one-day baseline.
            FinishRecord* line = c->finish.append();
            if (line && runner.bib != 0) {
                line->bib = runner.bib;
                line->time = runner.startTime + 180000u + static_cast<std::uint32_t>(random() % 360000u);
            }
        }
        Document::rebuildIndexes(*c);
        for (int day = 1; day <= 3; ++day) {
            lastDayFile = dayFile(random);
            applyDayResults(*c, day, lastDayFile, false);
        }
        refreshResults(*c, BonusLegs{});
    }
    std::unique_ptr<Competition> c = std::make_unique<Competition>();
    std::string lastDayFile;
};

ThreeDayEvent& event() {
    static ThreeDayEvent full;
    return full;
}

MultiDayOptions threeDays(MultiDayOrder order) {
    MultiDayOptions o;
    o.days = {true, true, true};
    o.order = order;
    return o;
}

void BM_ThreeDayTotal(benchmark::State& state) {
    const Competition& c = *event().c;
    for (auto _ : state) benchmark::DoNotOptimize(multiDayStandings(c, threeDays(MultiDayOrder::Time)));
}
BENCHMARK(BM_ThreeDayTotal)->Unit(benchmark::kMillisecond);

void BM_ThreeDayTotalByPlaces(benchmark::State& state) {
    const Competition& c = *event().c;
    for (auto _ : state) benchmark::DoNotOptimize(multiDayStandings(c, threeDays(MultiDayOrder::Places)));
}
BENCHMARK(BM_ThreeDayTotalByPlaces)->Unit(benchmark::kMillisecond);

void BM_ReadOneDayFile(benchmark::State& state) {
    Competition& c = *event().c;
    for (auto _ : state) benchmark::DoNotOptimize(applyDayResults(c, 3, event().lastDayFile, false));
}
BENCHMARK(BM_ReadOneDayFile)->Unit(benchmark::kMillisecond);

void BM_ThreeDayHtmlList(benchmark::State& state) {
    const Competition& c = *event().c;
    MultiDayListOptions o;
    o.standings = threeDays(MultiDayOrder::Time);
    o.places = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(multiDayListHtml(c, multiDayStandings(c, o.standings), o));
    }
}
BENCHMARK(BM_ThreeDayHtmlList)->Unit(benchmark::kMillisecond);

// Baseline: ranking one day's results of the same size, as the result list does.
void BM_OneDayRankingBaseline(benchmark::State& state) {
    const Competition& c = *event().c;
    for (auto _ : state) benchmark::DoNotOptimize(sectionsOfRefreshed(c, RankOptions{}));
}
BENCHMARK(BM_OneDayRankingBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
