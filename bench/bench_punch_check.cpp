// Checking every readout of a full competition: 30,000 runners with their cards, 100 categories
// each with its own course of 30 controls, mode 1 (every control in order).
// Target: under 30 ms for all 30,000 readouts together.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/Competition.h"
#include "core/services/Operator.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/UserSettings.h"
#include "evaluation/ApplyReadout.h"
#include "evaluation/PunchCheck.h"

namespace {

using namespace kestrelon;

constexpr int kRunners = 30000;
constexpr int kCourses = 100;
constexpr int kControls = 30;

// Builds 100 courses of 30 random codes, each with one category, then one runner and one readout
// per card, and collects the runner–readout pairs that the timed loops walk.
struct FullCompetition {
    FullCompetition() {
        std::mt19937 random(7);
        // Codes are drawn from 31 to 250, so the same code can appear twice in a course or match a
        // stray punch.
        std::uniform_int_distribution<int> code(31, 250);
        for (int c = 0; c < kCourses; ++c) {
            CourseRecord& course = *competition->addCourse(op);
            for (int i = 0; i < kControls; ++i) course.controls[i] = static_cast<std::uint8_t>(code(random));
            course.controlCount = kControls;
            competition->addCategory(op)->courseId = static_cast<std::int16_t>(course.id);
        }
        for (int r = 0; r < kRunners; ++r) {
            RunnerRecord& runner = *competition->addRunner(op);
            runner.bib = static_cast<std::uint16_t>(r + 1);
            runner.cardNumber = static_cast<std::uint32_t>(100000 + r);
            runner.categoryId = static_cast<std::int16_t>(1 + r % kCourses);
            // Runner r takes category 1 + r % 100 and the course at table index r % 100.
            const CourseRecord& course = competition->courses[r % kCourses];
            ReadoutRecord& readout = competition->readouts[competition->createRecord(TableKind::Readouts, op)];
            readout.cardNumber = static_cast<std::int32_t>(runner.cardNumber);
            // The course with a stray punch after every tenth control; every 20th card misses one.
            int n = 0;
            // A normal card gets 30 course punches plus 3 stray ones, after the 10th, 20th and
            // 30th controls, which makes 33; when r % 20 == 0 the 16th control is skipped, which
            // makes 32. That gives 1,500 cards missing a control.
            for (int i = 0; i < kControls; ++i) {
                if (r % 20 == 0 && i == 15) continue;
                // Punch times are spaced 3000 apart (30 seconds), all starting from 3600000.
                readout.punches[n++] = Punch{course.controls[i], {}, static_cast<std::uint32_t>(3600000 + n * 3000)};
                // Stray punches carry time 0 and a random code.
                if (i % 10 == 9) readout.punches[n++] = Punch{static_cast<std::uint8_t>(code(random)), {}, 0};
            }
            readout.punchCount = n;
            pairs.emplace_back(&runner, &readout);
        }
        // Mode 1 is set only after all the records exist.
        competition->settings.checkMode = 1;
    }

    std::unique_ptr<Competition> competition = std::make_unique<Competition>();
    SilentOperator op;
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    // Each runner is paired with its own readout, so the timed loops check cards without looking
    // anything up by card number.
    std::vector<std::pair<RunnerRecord*, const ReadoutRecord*>> pairs;
};

// Static and shared by both benchmarks, so the second one sees whatever the first one left in the
// runner records.
FullCompetition& fullCompetition() {
    static FullCompetition full;
    return full;
}

void BM_CheckAllReadoutsMode1(benchmark::State& state) {
    FullCompetition& full = fullCompetition();
    // The context is built once, outside the timed loop.
    const CheckContext context{*full.competition, full.op, full.sound, full.userSettings};
    for (auto _ : state) {
        int good = 0;
        // Adds up each check's result so the compiler cannot drop the calls.
        for (auto [runner, readout] : full.pairs) good += checkPunches(context, *runner, *readout);
        benchmark::DoNotOptimize(good);
    }
    // Items are iterations × 30,000, so the report gives a rate per readout.
    state.SetItemsProcessed(state.iterations() * kRunners);
}
BENCHMARK(BM_CheckAllReadoutsMode1)->Unit(benchmark::kMillisecond);

// The same with the effect on status (what a re-check of all cards costs).
void BM_ApplyCheckAllReadoutsMode1(benchmark::State& state) {
    FullCompetition& full = fullCompetition();
    const CheckContext context{*full.competition, full.op, full.sound, full.userSettings};
    for (auto _ : state) {
        for (auto [runner, readout] : full.pairs) {
            // Each runner record is passed non-const, so status changes made by applyPunchCheck
            // stay in the shared runners for the iterations that follow.
            benchmark::DoNotOptimize(applyPunchCheck(context, *runner, *readout).value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRunners);
}
BENCHMARK(BM_ApplyCheckAllReadoutsMode1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
