// A card read at the finish, end to end in the main window: from the last byte of the card's
// last block on the wire (the station simulator on a pseudo-terminal, paced at 38400 baud) to the
// runner's result in the readout panel, the window repainted and the receipt sent to the printer
// (a PDF file here). The reading thread, the queued hand-over to the user-interface thread and the
// readout desk are the program's own; the competition has a few thousand runners, so the result
// refresh after the card is the real one. Budget: 50 ms.
//   build/bench/bench_card_filing
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPrinter>
#include <QThread>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/UserSettings.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "platform/CardReadingWorker.h"
#include "platform/SerialPortLink.h"
#include "platform/WorkerThread.h"
#include "support/SimProcess.h"
#include "timing/StationFrames.h"
#include "ui/cardreading/ReadoutDesk.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterChoice.h"

using namespace kestrelon;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kBaud = 38400;
constexpr int kCards = 14;
constexpr std::uint32_t kCard = 7050892;

// Notes when the last bytes before each acknowledgement arrived: the card's last byte on the wire.
class LastByteLink : public ByteLink {
public:
    explicit LastByteLink(std::unique_ptr<ByteLink> inner) : m_inner(std::move(inner)) {}
    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override {
        const std::size_t n = m_inner->read(buffer, max, timeoutMs);
        if (n) m_lastRead = Steady::now();
        return n;
    }
    bool write(std::span<const std::uint8_t> data) override {
        if (data.size() == 1 && data[0] == kAck) {
            const std::lock_guard lock(m_mutex);
            m_cardEnds.push_back(m_lastRead);
        }
        return m_inner->write(data);
    }
    void pause(int ms) override { m_inner->pause(ms); }
    void interrupt() override { m_inner->interrupt(); }
    bool interrupted() const override { return m_inner->interrupted(); }
    bool lost() const override { return m_inner->lost(); }
    int baudRate() const override { return m_inner->baudRate(); }
    bool setBaudRate(int baud) override { return m_inner->setBaudRate(baud); }

    // The last byte of the oldest card not yet taken.
    Steady::time_point takeCardEnd() {
        const std::lock_guard lock(m_mutex);
        if (m_cardEnds.empty()) return Steady::now();
        const Steady::time_point end = m_cardEnds.front();
        m_cardEnds.pop_front();
        return end;
    }

private:
    std::unique_ptr<ByteLink> m_inner;
    Steady::time_point m_lastRead;  // reading thread only
    std::mutex m_mutex;
    std::deque<Steady::time_point> m_cardEnds;
};

// A competition of `runners` runners in 20 categories on one course of ten controls; the runner
// carrying the card has the course's controls (31..40) on it, as the simulator punches them. A
// bad card misses the course's last control (250): the check fails and two receipts print.
void fill(ui::MainWindow& window, Operator& op, int runners, bool bad) {
    Competition& c = window.competition();
    CourseRecord& course = *c.addCourse(op);
    for (int i = 0; i < 10; ++i) course.controls[i] = static_cast<std::uint8_t>(31 + i);
    course.controlCount = 10;
    if (bad) course.controls[course.controlCount++] = 250;
    std::vector<std::int16_t> categories;
    for (int i = 0; i < 20; ++i) {
        CategoryRecord& category = *c.addCategory(op);
        setFieldText(category.name, "M" + std::to_string(i));
        category.courseId = static_cast<std::int16_t>(course.id);
        categories.push_back(static_cast<std::int16_t>(category.id));
    }
    for (int i = 0; i < runners; ++i) {
        RunnerRecord& runner = *c.addRunner(op);
        setFieldText(runner.name, "Runner " + std::to_string(i));
        runner.bib = static_cast<std::uint16_t>(i + 1);
        runner.cardNumber = i == 0 ? kCard : static_cast<std::uint32_t>(100000 + i);
        runner.categoryId = categories[static_cast<std::size_t>(i) % categories.size()];
        runner.startTime = textToTime("10:00:00");
    }
    // Half the field has finished already, so the refresh ranks real results.
    for (int i = 1; i < runners; i += 2) {
        FinishRecord& entry = c.finish[c.createRecord(TableKind::Finish, op)];
        entry.bib = static_cast<std::uint16_t>(i + 1);
        entry.time = textToTime("10:30:00") + static_cast<std::uint32_t>(i) * 100;
    }
    EventSettings& s = c.settings;
    s.checkMode = 1;
    s.finishSource = 1;
    s.printAtReadout = 1;
    s.twoReceiptsOnBad = 1;
    s.usbStation = 1;
    window.document().commit(Change::all());
}

// Runs the event loop until `done` or 10 s have passed.
template <class Done>
bool waitFor(Done done) {
    const auto deadline = Steady::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Steady::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void LastByteToResultAndReceipt(benchmark::State& state) {
    const int punches = static_cast<int>(state.range(0));
    const int runners = static_cast<int>(state.range(1));
    const bool bad = state.range(2) != 0;
    test::TempFolder folder;
    std::string cards;
    const std::string card = "si10 " + std::to_string(kCard) +
                             " start=10:00:00 finish=10:45:00 autopunches=" + std::to_string(punches) + "\n";
    for (int i = 0; i < kCards; ++i) cards += card;
    test::SimProcess sim(
        {"--cards", folder.write("cards.txt", cards), "--pace", "--gap", "50", "--abandon", "5000"});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), kBaud);
    if (!opened.link) return state.SkipWithError("cannot open the simulator's port");

    MemorySettings settings;
    settings.writeString("Setup", "dataDir", folder.path());
    SilentOperator op;
    ui::MainWindow window(settings, &op);
    fill(window, op, runners, bad);
    QPrinter& printer = ui::PrinterChoice::current().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(QString::fromStdString(folder.path())).filePath(QStringLiteral("receipt.pdf")));
    auto* desk = window.findChild<ui::ReadoutDesk*>();
    SilentSoundPlayer silent;
    desk->setSoundPlayer(&silent);

    auto* watch = new LastByteLink(std::move(opened.link));
    auto* worker = new CardReadingWorker(std::unique_ptr<ByteLink>(watch), ReadingOptions{});
    Steady::time_point delivered, shown;
    int filed = 0;
    QObject::connect(worker, &CardReadingWorker::readoutRead, desk, [&](const ReadoutRecord& readout, int) {
        delivered = Steady::now();
        desk->file(readout);
    });
    QObject::connect(desk, &ui::ReadoutDesk::cardFiled, desk, [&] {
        // On screen: the panel and the list drawn now, not at the next idle moment.
        desk->panel()->repaint();
        if (QWidget* view = window.mainView()) view->repaint();
        shown = Steady::now();
        ++filed;
    });
    QThread* thread = nullptr;
    startOnThread(thread, worker, &window);
    if (!waitFor([&] { return filed == 1; })) return state.SkipWithError("the first card was not filed");
    watch->takeCardEnd();  // the first card is untimed

    double deliveredMs = 0;
    for (auto _ : state) {
        const int target = filed + 1;
        if (!waitFor([&] { return filed == target; })) return state.SkipWithError("a card was not filed");
        const Steady::time_point lastByte = watch->takeCardEnd();
        deliveredMs += std::chrono::duration<double, std::milli>(delivered - lastByte).count();
        state.SetIterationTime(std::chrono::duration<double>(shown - lastByte).count());
    }
    stopOnThread(thread, worker);
    state.counters["handover_ms"] = deliveredMs / static_cast<double>(state.iterations());
    state.counters["status"] = window.competition().runners[0].status;
}

}  // namespace

BENCHMARK(LastByteToResultAndReceipt)
    ->ArgNames({"punches", "runners", "bad"})
    ->Args({10, 500, 0})
    ->Args({128, 500, 0})
    ->Args({10, 5000, 0})
    ->Args({10, 5000, 1})
    ->Iterations(kCards - 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
