// The HTML result list with splits of a large event: 10,000 runners in 50 categories on 50
// courses of 15 controls, every finisher with a readout of his course. Measured from the ranked
// sections (refresh included) to the file on disk, side by side with ranking alone.
// Target: the whole HTML list with splits written in under 200 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultSections.h"
#include "reports/ResultList.h"

namespace {

using namespace kestrelon;

constexpr int kRunners = 10000;
constexpr int kCategories = 50;
constexpr int kControls = 15;

// Builds 50 courses, each paired with the category of the same id, then 10,000 runners, each with
// a readout of its whole course in order and a finish line at the readout's finish time.
struct ListedCompetition {
    ListedCompetition() {
        std::mt19937 random(18);
        for (int k = 1; k <= kCategories; ++k) {
            CourseRecord& course = *c->courses.append();
            course.id = k;
            setFieldText(course.name, "D" + std::to_string(k));
            // Codes are 31 + (k + 7i) % 200, so course 1 runs 32, 39, 46 and so on; 7i stays below
            // 200 for i < 15, so the 15 codes of a course are all distinct.
            for (int i = 0; i < kControls; ++i) course.controls[i] = static_cast<std::uint8_t>(31 + (k + i * 7) % 200);
            course.controlCount = kControls;
            // Lengths run from 5100 m for course 1 to 10000 m for course 50.
            course.lengthM = 5000 + k * 100;
            course.climbM = 120;
            CategoryRecord& category = *c->categories.append();
            category.id = k;
            category.courseId = static_cast<std::int16_t>(k);
            setFieldText(category.name, "K" + std::to_string(k));
        }
        std::uniform_int_distribution<int> leg(6000, 60000);  // 1 to 10 minutes per leg
        for (int r = 0; r < kRunners; ++r) {
            RunnerRecord& runner = *c->runners.append();
            runner.bib = static_cast<std::uint16_t>(r + 1);
            runner.categoryId = static_cast<std::int16_t>(1 + r % kCategories);
            runner.startTime = 3600000u + static_cast<std::uint32_t>(r % 600) * 6000u;
            runner.cardNumber = static_cast<std::uint32_t>(100000 + r);
            // Birth years cycle from 1960 to 2009.
            runner.birthYear = static_cast<std::uint16_t>(1960 + r % 50);
            setFieldText(runner.name, "Runner " + std::to_string(r + 1));
            // Course k was appended at index k − 1, so category k finds its own course here.
            const CourseRecord& course = c->courses[runner.categoryId - 1];
            ReadoutRecord& readout = *c->readouts.append();
            readout.cardNumber = static_cast<std::int32_t>(runner.cardNumber);
            // Time accumulates from the start: 15 control legs plus one to the finish, each 6000
            // to 60000, so a finish lands 96000 to 960000 after the start (16 to 160 minutes).
            std::uint32_t time = runner.startTime;
            for (int i = 0; i < kControls; ++i) {
                time += static_cast<std::uint32_t>(leg(random));
                readout.punches[i] = Punch{course.controls[i], {}, time};
            }
            readout.punchCount = kControls;
            time += static_cast<std::uint32_t>(leg(random));
            readout.finishTime = time;
            FinishRecord& line = *c->finish.append();
            line.bib = runner.bib;
            // The finish line repeats the readout's finish time, so both sources agree.
            line.time = time;
        }
        // Indexes are rebuilt only after all records are appended.
        Document::rebuildIndexes(*c);
    }
    std::unique_ptr<Competition> c = std::make_unique<Competition>();
};

Competition& competition() {
    static ListedCompetition full;
    return *full.c;
}

// Splits come from correct punches, with codes, split places and the time lag all on.
ResultListOptions withSplits(ResultListTarget target) {
    ResultListOptions o;
    o.target = target;
    o.rank.timeLag = true;
    o.splits = SplitMode::CorrectPunches;
    o.splitCodes = true;
    o.splitPlaces = true;
    return o;
}

// Baseline: the ranked sections alone.
void BM_RankSections(benchmark::State& state) {
    Competition& c = competition();
    SilentOperator op;
    // Uses the rank options of the list itself, so this baseline differs from the list benchmarks
    // only by building and writing the HTML.
    const ResultListOptions o = withSplits(ResultListTarget::HtmlText);
    for (auto _ : state) {
        auto sections = rankSections(c, BonusLegs{}, o.rank, op);
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_RankSections)->Unit(benchmark::kMillisecond);

void writeList(benchmark::State& state, ResultListTarget target) {
    Competition& c = competition();
    SilentOperator op;
    LeaveReportInPlace leave;
    const ResultListOptions o = withSplits(target);
    // One file in the temp directory is overwritten on every iteration and removed after the loop.
    const std::string path = (std::filesystem::temp_directory_path() / "kestrelon-bench-result-list.htm").string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Ranking sits inside the loop, so each iteration times ranking, building the HTML and
        // writing the file.
        const auto sections = rankSections(c, BonusLegs{}, o.rank, op);
        const HtmlReport html = resultListHtml(c, sections, o);
        // Keeps the size of the last report for the bytes counter.
        bytes = html.text().size();
        // A failed write marks the benchmark as failed with this message.
        if (!saveHtmlReport(html, path, op, leave)) state.SkipWithError("cannot write the list");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Removes the file once timing is over.
    std::filesystem::remove(path);
}

void BM_HtmlTextWithSplits(benchmark::State& state) { writeList(state, ResultListTarget::HtmlText); }
BENCHMARK(BM_HtmlTextWithSplits)->Unit(benchmark::kMillisecond);

// The same list as a table, with every other option unchanged.
void BM_HtmlTableWithSplits(benchmark::State& state) { writeList(state, ResultListTarget::HtmlTable); }
BENCHMARK(BM_HtmlTableWithSplits)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
