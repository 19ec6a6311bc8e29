// Repaint of one screen of the main view with full tables (30,000 runners, 20,000 finish
// lines), drawn offscreen into an image the size of a 1366 x 768 laptop screen's list area.
// Each repaint includes what the view refreshes before painting (counters or bibIndex).
// Budget: 16 ms per repaint (one frame at 60 Hz).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "core/services/Clock.h"
#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/services/Random.h"
#include "core/document/SampleCompetition.h"
#include "core/tables/ViewNavigation.h"
#include "ui/views/MainView.h"

using namespace kestrelon;

namespace {

// Reports the same time of day on every call, so each repaint sees the same clock; in the
// hundredths of a second these benchmarks use (6000 per minute), 12 × 360000 is 12:00.
class FixedClock : public Clock {
public:
    std::uint32_t timeOfDay() const override { return 12 * 360000; }
};

// Builds the sample competition once: 30,000 runners, 500 clubs, 20,000 finish lines and 50
// readouts, owned together with the operator and clock that MainView is given.
struct FullEvent {
    FullEvent() {
        buildSampleCompetition(document.competition(),
                               SampleSize{.runners = 30000, .clubs = 500, .finishLines = 20000, .readouts = 50});
        // Starts from a default ViewState, whatever the sample build left in it; repaint then sets
        // only the rows of the mode it draws.
        document.competition().view = ViewState{};
    }
    Document document;
    SilentOperator op;
    FixedClock clock;
};

// The function-local static is built on the first call and shared by all six benchmarks, so
// building the tables falls outside every timed loop.
FullEvent& fullEvent() {
    static FullEvent event;
    return event;
}

void repaint(benchmark::State& state, ViewMode mode, int row) {
    FullEvent& event = fullEvent();
    // The view is built once per benchmark, outside the loop, so only render and whatever it
    // refreshes first are timed.
    ui::MainView view(event.document, event.op, event.clock, RandomGenerator::shared());
    view.setMode(mode);
    Competition& c = event.document.competition();
    c.view.currentRow[mode] = row;
    // Keeps the current row 20 lines below the top where possible: row 15000 gives first row
    // 14980, while rows 0 to 20 give 0.
    c.view.firstRow[mode] = row > 20 ? row - 20 : 0;
    QImage image(1350, 690, QImage::Format_RGB32);
    for (auto _ : state) {
        // A fresh painter each iteration, ended before DoNotOptimize so the drawing is finished
        // before the pixels are touched.
        QPainter painter(&image);
        view.render(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Records how many rows fit on the page, as the last render left it.
    state.counters["rows"] = view.pageRows();
}

void BM_RepaintRunners(benchmark::State& state) { repaint(state, ViewMode::Runners, 15000); }
// Row 19990 puts the view near the end of the 20,000 finish lines.
void BM_RepaintFinish(benchmark::State& state) { repaint(state, ViewMode::Finish, 19990); }
void BM_RepaintClubs(benchmark::State& state) { repaint(state, ViewMode::Clubs, 250); }
void BM_RepaintCategories(benchmark::State& state) { repaint(state, ViewMode::Categories, 30); }
void BM_RepaintCommentator(benchmark::State& state) { repaint(state, ViewMode::Commentator, 0); }
void BM_RepaintOverview(benchmark::State& state) { repaint(state, ViewMode::Overview, 0); }

}  // namespace

BENCHMARK(BM_RepaintRunners)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFinish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintClubs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintCategories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintCommentator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOverview)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Chooses the offscreen platform unless one is already set, so the run needs no display; it
    // has to happen before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
