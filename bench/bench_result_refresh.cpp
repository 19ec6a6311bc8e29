// The result refresh (with its lap count) on a full competition: 30,000 runners with cards,
// 20,000 finish lines, 30,000 readouts of 30 punches, all five bonus legs on.
// Target: under 3 ms per refresh, and within 5x of a plain pass that reads every runner,
// finish line and readout once (BM_PlainPassBaseline, same run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"

namespace {

using namespace kestrelon;

constexpr int kRunners = 30000;
constexpr int kFinishLines = 20000;
constexpr int kPunches = 30;
constexpr BonusLegs kLegs{{{31, 32}, {40, 41}, {50, 51}, {60, 61}, {70, 71}}};

struct FullCompetition {
    FullCompetition() {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> code(31, 80);
        std::vector<std::uint32_t> cards(kRunners);
        std::iota(cards.begin(), cards.end(), 2000000u);
        for (int r = 0; r < kRunners; ++r) {
            RunnerRecord& runner = *c->runners.append();
            runner.bib = static_cast<std::uint16_t>(r < kMaxBib - 1 ? r + 1 : 0);
            runner.cardNumber = cards[r];
            runner.categoryId = static_cast<std::int16_t>(1 + r % 100);
            runner.startTime = 3600000u + static_cast<std::uint32_t>(r % 600) * 6000u;
        }
        // Readouts in the order cards come back, not in runner order.
        std::shuffle(cards.begin(), cards.end(), random);
        for (int r = 0; r < kRunners; ++r) {
            ReadoutRecord& readout = *c->readouts.append();
            readout.cardNumber = static_cast<std::int32_t>(cards[r]);
            readout.punchCount = kPunches;
            for (int i = 0; i < kPunches; ++i) {
                readout.punches[i] = Punch{static_cast<std::uint8_t>(code(random)), {},
                                           4000000u + static_cast<std::uint32_t>(i) * 9000u};
            }
        }
        std::uniform_int_distribution<int> bib(1, kMaxBib - 1);
        for (int f = 0; f < kFinishLines; ++f) {
            FinishRecord& line = *c->finish.append();
            line.bib = static_cast<std::uint16_t>(bib(random));
            line.time = 4000000u + static_cast<std::uint32_t>(f) * 150u;
        }
        Document::rebuildIndexes(*c);
    }

    std::unique_ptr<Competition> c = std::make_unique<Competition>();
};

FullCompetition& fullCompetition() {
    static FullCompetition full;
    return full;
}

// One field of every runner, finish line and readout: the cost of visiting each record.
void BM_PlainPassOneFieldPerRecord(benchmark::State& state) {
    Competition& c = *fullCompetition().c;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        c.runners.forEachOccupied([&](int, const RunnerRecord& r) { sum += r.startTime + r.cardNumber; });
        for (const FinishRecord& f : c.finish) sum += f.bib + f.time;
        for (const ReadoutRecord& r : c.readouts) sum += static_cast<std::uint32_t>(r.cardNumber + r.punchCount);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPassOneFieldPerRecord)->Unit(benchmark::kMicrosecond);

// Every runner and finish line whole, and every readout's header and recorded punches.
void BM_PlainPassUsedBytesPerRecord(benchmark::State& state) {
    Competition& c = *fullCompetition().c;
    auto sumWords = [](const void* data, std::size_t bytes) {
        const auto* words = static_cast<const std::uint32_t*>(data);
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < bytes / 4; ++i) sum += words[i];
        return sum;
    };
    for (auto _ : state) {
        std::uint64_t sum = 0;
        c.runners.forEachOccupied([&](int, const RunnerRecord& r) { sum += sumWords(&r, sizeof r); });
        for (const FinishRecord& f : c.finish) sum += sumWords(&f, sizeof f);
        for (const ReadoutRecord& r : c.readouts) {
            sum += sumWords(&r, offsetof(ReadoutRecord, punches) + static_cast<std::size_t>(r.punchCount) * sizeof(Punch));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPassUsedBytesPerRecord)->Unit(benchmark::kMicrosecond);

void BM_RefreshWithBonusLegs(benchmark::State& state) {
    Competition& c = *fullCompetition().c;
    for (auto _ : state) {
        refreshResults(c, kLegs);  // counts the finish passes first
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefreshWithBonusLegs)->Unit(benchmark::kMicrosecond);

void BM_RefreshWithoutBonusLegs(benchmark::State& state) {
    Competition& c = *fullCompetition().c;
    for (auto _ : state) {
        refreshResults(c, BonusLegs{});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefreshWithoutBonusLegs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
