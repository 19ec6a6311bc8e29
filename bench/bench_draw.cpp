// The draw of 30,000 runners in 1,000 clubs with club separation, through the document (keys,
// sort, both separation passes, the commit's index rebuild), and the HTML start list of those
// runners in 100 categories. Target: each under 100 ms.
// Beside it, the separation passes alone as the queue does them and as a literal
// one-runner-at-a-time move over a vector (BM_LiteralSeparationBaseline, same club sequence).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/start/TableOrder.h"
#include "core/text/FixedText.h"
#include "reports/StartList.h"

namespace {

using namespace kestrelon;

// Builds one 30,000-runner document and times, on it, a draw with club separation and the HTML
// start list; then times two club-separation routines on one fixed club sequence: the queued one
// the draw uses, and a baseline that moves one runner at a time in a vector. Fixed random seeds (5
// and 9) give every run and every build the same input, so the figures compare across runs.
constexpr int kRunners = 30000;
constexpr int kClubs = 1000;

// Runners get their club ids before the clubs exist; the commit at the end is what makes the
// document consistent, so nothing in between may rely on its indexes.
std::unique_ptr<Document> fullDocument() {
    auto document = std::make_unique<Document>();
    std::mt19937 random(5);
    Competition& c = document->competition();
    for (int r = 0; r < kRunners; ++r) {
        RunnerRecord& runner = *c.runners.append();
        runner.bib = static_cast<std::uint16_t>(r + 1);
        // Club ids run 1..1000, matching the ids given to the clubs below, so every runner belongs
        // to an existing club.
        runner.clubId = static_cast<std::int16_t>(1 + random() % kClubs);
    }
    for (int i = 1; i <= kClubs; ++i) {
        ClubRecord& club = *c.clubs.append();
        club.id = i;
        setFieldText(club.name, "Club " + std::to_string(i));
    }
    for (int i = 1; i <= 100; ++i) {
        CategoryRecord& category = *c.categories.append();
        category.id = i;
        setFieldText(category.name, "M" + std::to_string(i));
    }
    for (int r = 0; r < kRunners; ++r) {
        RunnerRecord& runner = c.runners[r];
        runner.categoryId = static_cast<std::int16_t>(1 + r % 100);
        // The angle brackets in each name are characters HTML text must escape, so the start list
        // pays for escaping on every runner.
        setFieldText(runner.name, "Runner <" + std::to_string(r) + ">");
        // Start times take 600 distinct values, from 3600000 to 3600000 + 599 * 6000 = 7194000, so
        // many runners share a start time.
        runner.startTime = 3600000u + static_cast<std::uint32_t>(random() % 600) * 6000u;
        runner.cardNumber = 2000000u + static_cast<std::uint32_t>(r);
        runner.birthYear = 1990;
    }
    // Only the three filled tables are touched, so the commit rebuilds what depends on them before
    // any benchmark uses the document.
    document->commit(
        Change().touch(TableKind::Runners).touch(TableKind::Clubs).touch(TableKind::Categories));
    return document;
}

// Clubs in long runs, the hard case for moving runners one place at a time.
std::vector<std::int32_t> clubSequence() {
    std::vector<std::int32_t> clubs(kRunners);
    std::mt19937 random(9);
    for (auto& club : clubs) club = static_cast<std::int32_t>(random() % kClubs);
    // Sorting the first 3,000 entries packs each club's runners of that stretch together: runs of
    // about three per club for the separation to break up.
    std::sort(clubs.begin(), clubs.begin() + kRunners / 10);  // a tenth sorted by club
    return clubs;
}

void BM_DrawWithClubSeparation(benchmark::State& state) {
    // The document is built outside the loop, so only the draw is timed.
    auto document = fullDocument();
    for (auto _ : state) {
        const DrawRun run = drawRunners(*document, {.separateClubs = true, .keepHeats = false});
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_DrawWithClubSeparation)->Unit(benchmark::kMillisecond);

void BM_HtmlStartList(benchmark::State& state) {
    auto document = fullDocument();
    StartListOptions options;
    options.cardNumbers = true;
    for (auto _ : state) {
        const HtmlReport html = startListHtml(document->competition(), options);
        benchmark::DoNotOptimize(html.text().data());
    }
}
BENCHMARK(BM_HtmlStartList)->Unit(benchmark::kMillisecond);

void BM_QueuedSeparation(benchmark::State& state) {
    const auto clubs = clubSequence();
    // Same sequence as the baseline below, so the two timings compare like for like.
    for (auto _ : state) benchmark::DoNotOptimize(separateClubOrder(clubs));
}
BENCHMARK(BM_QueuedSeparation)->Unit(benchmark::kMillisecond);

void BM_LiteralSeparationBaseline(benchmark::State& state) {
    const auto clubs = clubSequence();
    for (auto _ : state) {
        std::vector<int> order(clubs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        const int n = static_cast<int>(order.size());
        auto club = [&](int pos) { return clubs[order[pos]]; };
        // Forward pass: at each pair of equal neighbours, the next runner of another club is
        // pulled into the gap; clubs A A B C become A B A C. A pair at the very end is left for
        // the backward pass, which has room before it. Each erase and insert shifts the vector's
        // tail, which is what makes long runs expensive.
        for (int j = 1; j < n; ++j) {
            if (club(j) != club(j - 1) || j + 1 >= n) continue;
            for (int k = j + 1; k < n; ++k) {
                if (club(k) == club(j)) continue;
                const int moved = order[k];
                order.erase(order.begin() + k);
                order.insert(order.begin() + j, moved);
                break;
            }
        }
        // Backward pass: the nearest earlier runner of another club is taken out and put back at
        // i; the erase has moved the pair down by one, so it lands between the two equal
        // neighbours.
        for (int i = n - 2; i >= 0; --i) {
            if (club(i + 1) != club(i)) continue;
            for (int m = i; m >= 0; --m) {
                if (club(m) == club(i + 1)) continue;
                const int moved = order[m];
                order.erase(order.begin() + m);
                order.insert(order.begin() + i, moved);
                break;
            }
        }
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_LiteralSeparationBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
