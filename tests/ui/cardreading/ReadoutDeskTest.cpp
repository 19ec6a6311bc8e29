// Cards read through the station simulator on a pseudo-terminal and filed by the window's readout
// desk: labyrinth runners, a typed bib recognised the next time, the sounds, two receipts in one
// job on a bad check, a station's memory, and the day's station log replayed into another window.
#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <deque>

#include "core/document/Document.h"
#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "core/services/SoundPlayer.h"
#include "platform/PortList.h"
#include "support/RecordingOperator.h"
#include "support/SimProcess.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/cardreading/ReadoutDesk.h"
#include "ui/cardreading/StationLogCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterChoice.h"

using namespace kestrelon;

namespace {

// Each inputText call counts as a question, even when no answer is queued; answers come from the
// front of the queue, and an empty queue gives std::nullopt. Tests can therefore check both what
// was answered and how often the desk asked.
class AnsweringOperator : public test::RecordingOperator {
public:
    std::optional<std::string> inputText(std::string_view, std::string_view, std::string_view) override {
        ++questions;
        if (inputs.empty()) return std::nullopt;
        std::string answer = inputs.front();
        inputs.pop_front();
        return answer;
    }
    std::deque<std::string> inputs;
    int questions = 0;
};

// Records every path handed to play, in order, so a test can compare the full list of sounds with
// the data folder prefix the desk adds.
class RecordingSound : public SoundPlayer {
public:
    void play(std::string_view path) override { played.emplace_back(path); }
    std::vector<std::string> played;
};

// A main window reading from the simulator on COM1, its data folder in a temporary folder.
struct Desk {
    // The data folder and port 1's device path go into the settings before the window is built
    // from them. setPortDevicePath takes a one-based port while competition().settings.serialPort
    // is zero-based, so serialPort 0 reads from the device set for port 1, as SampleCardWindowTest
    // does with serialPort + 1.
    Desk(const std::string& device, const std::string& dataFolder) {
        settings.writeString("Setup", "dataDir", dataFolder);
        setPortDevicePath(settings, 1, device);
        window = std::make_unique<ui::MainWindow>(settings, &op);
        competition().settings.serialPort = 0;
        competition().settings.usbStation = 1;
        desk = window->findChild<ui::ReadoutDesk*>();
        // Swapping in the recording player lets tests see which sounds the desk would play.
        desk->setSoundPlayer(&sound);
    }
    Competition& competition() { return window->competition(); }
    ui::CardReadingController& reading() { return *window->features().cardReading; }
    // Records added straight into the competition are committed so the window and desk see them
    // before reading starts.
    void commitAll() { window->document().commit(Change::all()); }

    MemorySettings settings;
    AnsweringOperator op;
    RecordingSound sound;
    std::unique_ptr<ui::MainWindow> window;
    ui::ReadoutDesk* desk = nullptr;
};

// Runs pdfinfo on the file and reads its "Pages: N" line. It gives 0 when the output has no such
// line, for example when the file was never written.
int pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

class ReadoutDeskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Config and data locations point into the test's temporary folder for the whole run, so
        // the window's stored settings and files stay out of the user's folders.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    }

    // The same card is read three times with 3, 4 and 5 automatic punches. With labyrinthCreate
    // each readout makes a new runner, so readout s gets bib s and card number s, not 7050892, and
    // its punch count is s + 2.
    void labyrinthModeMakesARunnerPerReadout() {
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt", "si10 7050892 autopunches=3\nsi10 7050892 autopunches=4\nsi10 7050892 autopunches=5\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        Desk d(sim.devicePath(), folder.path());
        d.competition().settings.labyrinthCreate = 1;
        // Reading is switched on, the wait lasts up to 8000 ms for the third runner, and the
        // second toggle stops reading before the checks.
        d.reading().toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(d.competition().runners.count(), 3, 8000);
        d.reading().toggleReading();
        for (int s = 1; s <= 3; ++s) {
            const RunnerRecord& runner = d.competition().runners[s - 1];
            QCOMPARE(int(runner.bib), s);
            QCOMPARE(runner.cardNumber, std::uint32_t(s));
            QCOMPARE(d.competition().readouts[s - 1].punchCount, s + 2);
        }
        QCOMPARE(d.desk->panel()->count(), 3);
    }

    // Card 7050900 has no runner: the bib typed gives it to runner 17, whose second readout (bad
    // this time) is recognised without a question, sounds bad and prints two receipts in one job.
    void aTypedBibIsRecognisedNextTimeAndABadCheckPrintsTwoReceipts() {
        // The page counts below need pdfinfo, so without it the test is skipped instead of failing
        // on a count of 0.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("poppler-utils missing");
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt",
            "si10 7050900 start=10:00:00 finish=10:30:00 punches=31@10:05:00,32@10:09:00\n"
            "si10 7050900 start=10:00:00 finish=10:31:00 punches=32@10:05:00,31@10:09:00\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        Desk d(sim.devicePath(), folder.path());
        Competition& c = d.competition();
        EventSettings& s = c.settings;
        s.checkMode = 1;
        s.askBibWithoutRunner = 1;
        s.printAtReadout = 1;
        s.twoReceiptsOnBad = 1;
        setFieldText(s.goodSound, "ok.wav");
        setFieldText(s.badSound, "bad.wav");
        // The course wants 31 then 32. The first card punches them in that order and passes; the
        // second punches 32 before 31 and so fails the check, which gives status 1 and, with
        // twoReceiptsOnBad, two receipts.
        CourseRecord* course = c.addCourse(d.op);
        course->controls[0] = 31;
        course->controls[1] = 32;
        course->controlCount = 2;
        CategoryRecord* category = c.addCategory(d.op);
        category->courseId = static_cast<std::int16_t>(course->id);
        RunnerRecord* runner = c.addRunner(d.op);
        runner->bib = 17;
        runner->categoryId = static_cast<std::int16_t>(category->id);
        runner->startTime = textToTime("10:00:00");
        d.commitAll();
        // The one queued answer serves the single bib question; the second readout must find
        // runner 17 by its card without asking.
        d.op.inputs.push_back("17");

        // The shared printer writes PDF files. After the first card is filed the output switches
        // to second.pdf, so first.pdf holds one receipt (1 page) and second.pdf both receipts of
        // the bad readout in one job (2 pages).
        QPrinter& printer = ui::PrinterChoice::current().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString first = QDir(QString::fromStdString(folder.path())).filePath(QStringLiteral("first.pdf"));
        const QString second = QDir(QString::fromStdString(folder.path())).filePath(QStringLiteral("second.pdf"));
        printer.setOutputFileName(first);
        // Each card's receipts go to a file of their own.
        connect(d.desk, &ui::ReadoutDesk::cardFiled, this, [&] { printer.setOutputFileName(second); });

        d.reading().toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(d.desk->panel()->count(), 2, 8000);
        d.reading().toggleReading();
        QCOMPARE(d.op.questions, 1);  // the second readout knew its runner
        QCOMPARE(runner->cardNumber, 7050900u);
        QCOMPARE(int(runner->status), 1);
        const std::string data = folder.path() + "/";
        // Sound names from the settings are played as paths inside the data folder, good first,
        // then bad.
        QCOMPARE(d.sound.played, (std::vector<std::string>{data + "ok.wav", data + "bad.wav"}));
        QCOMPARE(pdfPages(first), 1);
        QCOMPARE(pdfPages(second), 2);
        // The shared printer is reset so later printing does not write into this test's temporary
        // folder.
        printer.setOutputFileName(QString());
    }

    // Every byte from the station lands in the day's log; replaying it files the same cards,
    // without sounds or receipts. A station's memory is filed through the desk as well.
    void theStationLogReplaysTheSameReadouts() {
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt",
            "si10 7050892 start=10:00:00 finish=10:41:07 punches=31@10:05:00,32@10:09:13\n"
            "si5 36353 autopunches=12\n"
            "si8 2100001 autopunches=40\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        Desk d(sim.devicePath(), folder.path());
        d.reading().toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(d.competition().readouts.count(), 3, 8000);
        d.reading().toggleReading();
        // The day's log lies in the data folder and its name starts with
        // "new-competition.station-"; rfind at position 0 is a prefix test.
        const std::string log = ui::stationLogFile(d.window->document(), d.settings);
        QVERIFY2(log.rfind(folder.path() + "/new-competition.station-", 0) == 0, log.c_str());

        // A second window on /dev/null with the same data folder reads nothing live; its cards
        // come only from replaying the first window's log.
        Desk again("/dev/null", folder.path());
        setFieldText(again.competition().settings.goodSound, "ok.wav");
        again.competition().addRunner(again.op)->cardNumber = 7050892;  // would sound if not replayed
        again.commitAll();
        // Replaying gives the number of cards filed, 3 here, and -1 for a log file that does not
        // exist.
        QCOMPARE(ui::replayStationLogFile(*again.window, *again.desk, log), 3);
        const ReadoutTable& read = d.competition().readouts;
        const ReadoutTable& replayed = again.competition().readouts;
        QCOMPARE(replayed.count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::memcmp(&read[i], &replayed[i], sizeof(ReadoutRecord)) == 0, qPrintable(QString::number(i)));
        QVERIFY(again.sound.played.empty());
        QCOMPARE(again.desk->panel()->count(), 3);
        QCOMPARE(ui::replayStationLogFile(*again.window, *again.desk, folder.path() + "/none.log"), -1);
    }

    // In station memory mode, the two backup lines of the station with code 45 are filed as one
    // readout whose card number is the station code, and its panel line starts with "45".
    void aStationMemoryIsFiledThroughTheDesk() {
        test::TempFolder folder;
        const std::string backup =
            folder.write("backup.txt", "backup 7050801 10:00:00\nbackup 7050802 10:01:00\n");
        test::SimProcess sim({"--cards", backup, "--station-code", "45"});
        Desk d(sim.devicePath(), folder.path());
        d.reading().stationMemoryAction()->setChecked(true);
        d.reading().toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(d.desk->panel()->count(), 1, 8000);
        d.reading().toggleReading();
        QCOMPARE(d.competition().readouts.count(), 1);
        QCOMPARE(d.competition().readouts[0].cardNumber, 45);
        QVERIFY(d.desk->panel()->item(0)->text().startsWith(QStringLiteral("45")));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ReadoutDeskTest)
#include "ReadoutDeskTest.moc"
