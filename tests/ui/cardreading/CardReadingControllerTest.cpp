// The card-reading commands against the station simulator: readouts, ID cards, station memory
// and SRR punches filed on the user-interface thread; stopping and closing never hang.
#include <pty.h>
#include <unistd.h>
#include <QAction>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <deque>

#include "support/CommitCounter.h"
#include "core/text/Cp1251.h"
#include "core/document/Document.h"
#include "core/text/FixedText.h"
#include "core/services/Operator.h"
#include "core/settings/UserSettings.h"
#include "platform/PortList.h"
#include "support/RecordingOperator.h"
#include "core/text/TimeText.h"
#include "support/SimProcess.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/cardreading/ReadoutDesk.h"
#include <QListWidget>
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;

namespace {

// The shared recording operator, with answers for input boxes.
class RecordingOperator : public test::RecordingOperator {
public:
    // Returns the queued replies in order, and an empty optional once they run out.
    std::optional<std::string> inputText(std::string_view, std::string_view,
                                         std::string_view) override {
        if (inputs.empty()) return std::nullopt;
        std::string a = inputs.front();
        inputs.pop_front();
        return a;
    }
    // True if any recorded message contains text, so a check can name one fragment of a longer
    // message.
    bool saw(const std::string& text) const {
        for (const auto& m : messages) {
            if (m.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::deque<std::string> inputs;
};

// A controller on COM1, which stands for the simulator's pseudo-terminal.
struct Bench {
    // Port number 1 gets the simulator's device, serialPort 0 selects it, and usbStation 1 asks
    // for the USB speed, which the 4800-baud test needs to differ from the station's.
    explicit Bench(const std::string& device) {
        setPortDevicePath(settings, 1, device);
        document.competition().settings.serialPort = 0;
        document.competition().settings.usbStation = 1;
        controller = std::make_unique<ui::CardReadingController>(document, op, settings, &window);
    }
    Document document;
    RecordingOperator op;
    MemorySettings settings;
    QMainWindow window;
    // Declared last, the controller is destroyed first, before the window, settings, operator and
    // document it was given.
    std::unique_ptr<ui::CardReadingController> controller;
};

}  // namespace

class CardReadingControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Both XDG variables point into a temporary folder, so files the window writes stay out of
        // the user's home.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_config.path().toUtf8());  // the station log of the window
    }

    void readsCardsIntoTheReadoutsTable() {
        test::TempFolder folder;
        // Card 7050892 comes twice, with 3 and then 9 punches. Three readouts mean three commits
        // but two rows, the second read replacing row 0.
        const std::string cards = folder.write(
            "cards.txt",
            "si10 7050892 autopunches=3\nsi5 36353 autopunches=2\nsi10 7050892 autopunches=9\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        Bench b(sim.devicePath());
        test::CommitCounter changed;  // each filed card is one commit
        b.document.addObserver(&changed);
        // Triggering the checkable action starts reading; the QTRY macros run the event loop and
        // poll until the condition holds or time runs out.
        b.controller->runReadingAction()->trigger();
        QTRY_VERIFY(b.controller->reading());
        QVERIFY(b.controller->runReadingAction()->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(changed.commits, 3, 5000);
        b.document.removeObserver(&changed);
        // A card read again replaces its readout.
        const ReadoutTable& readouts = b.document.competition().readouts;
        QCOMPARE(readouts.count(), 2);
        QCOMPARE(readouts[0].cardNumber, 7050892);
        QCOMPARE(readouts[0].punchCount, 9);
        QCOMPARE(readouts[1].cardNumber, 36353);
        QVERIFY(b.document.modified());

        // Stopping must return within 500 ms and leave both the controller and its action off.
        QElapsedTimer timer;
        timer.start();
        b.controller->runReadingAction()->trigger();
        QVERIFY(timer.elapsed() < 500);
        QVERIFY(!b.controller->reading());
        QVERIFY(!b.controller->runReadingAction()->isChecked());
        QVERIFY(b.op.messages.empty());
    }

    void aStationAtTheOtherSpeedIsFoundAndTheStatusBarNamesIt() {
        test::TempFolder folder;
        const std::string cards = folder.write("cards.txt", "si10 7050892 autopunches=3\n");
        // The simulator answers only at 4800 baud while the Bench asks for USB speed, so reading
        // starts only after the other speed is tried; the status bar then names both.
        test::SimProcess sim({"--cards", cards, "--gap", "50", "--baud", "4800"});
        Bench b(sim.devicePath());  // set to USB (38400)
        b.controller->toggleReading();
        QTRY_VERIFY_WITH_TIMEOUT(b.controller->reading(), 5000);
        const QString status = b.window.statusBar()->currentMessage();
        QVERIFY2(status.contains(QStringLiteral("4800")) && status.contains(QStringLiteral("38400")),
                 qPrintable(status));
        QTRY_COMPARE_WITH_TIMEOUT(b.document.competition().readouts.count(), 1, 5000);
        QVERIFY(b.op.messages.empty());
    }

    void aPortThatCannotOpenSaysSoAndASilentStationSaysNothing() {
        // Opening a missing path fails at once and gives exactly one message naming the port and
        // the path.
        Bench absent("/dev/kestrelon-no-such-port");
        absent.controller->toggleReading();
        QVERIFY(!absent.controller->reading());
        QCOMPARE(absent.op.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(absent.op.messages[0]),
                 QStringLiteral("Не могу открыть порт COM1 (/dev/kestrelon-no-such-port): нет такого устройства"));

        // On a fresh pseudo-terminal nothing ever answers, so the controller must give up by
        // itself within the wait below and show no message.
        int master = -1, slave = -1;
        char name[128];
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        Bench silent(name);
        QSignalSpy changed(silent.controller.get(), &ui::CardReadingController::readingChanged);
        silent.controller->toggleReading();
        QTest::qWait(4500);  // ten tries at the master-mode answer, at each station speed
        QVERIFY(!silent.controller->reading());
        QVERIFY(!silent.controller->runReadingAction()->isChecked());
        QVERIFY(silent.op.messages.empty());
        ::close(slave);
        ::close(master);
    }

    void idCardModeRegistersARunner() {
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt",
            "si6 500123 eng=\"Petrov Petr\" rus=\"Петров Пётр\" club=\"Лесовик\" born=1990\n");
        test::SimProcess sim({"--cards", cards});
        Bench b(sim.devicePath());
        // The queued 77 answers the controller's input box and becomes the runner's bib.
        b.op.inputs.push_back("77");
        b.controller->idCardAction()->setChecked(true);
        b.controller->toggleReading();
        // The runner is made from the ID card's fields; the name is stored in CP1251, and no
        // readout is filed.
        QTRY_COMPARE_WITH_TIMEOUT(b.document.competition().runners.count(), 1, 5000);
        const RunnerRecord& runner = b.document.competition().runners[0];
        QCOMPARE(runner.bib, 77);
        QCOMPARE(runner.birthYear, 1990);
        QCOMPARE(QString::fromStdString(cp1251ToUtf8(fieldText(runner.name))),
                 QStringLiteral("Петров Пётр"));
        QVERIFY(b.op.saw("Eng_Name: Petrov Petr"));
        QCOMPARE(b.document.competition().readouts.count(), 0);
    }

    void stationMemoryModeFilesTheStationAsAReadout() {
        test::TempFolder folder;
        const std::string backup = folder.write(
            "backup.txt",
            "backup 7050801 10:00:00\nbackup 7050802 10:01:00\nbackup 7050803 10:02:00\n");
        // The simulated station has code 45 and three backup records, filed as a single readout
        // under card number 45.
        test::SimProcess sim({"--cards", backup, "--station-code", "45"});
        Bench b(sim.devicePath());
        b.controller->stationMemoryAction()->setChecked(true);
        b.controller->toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(b.document.competition().readouts.count(), 1, 8000);
        const ReadoutRecord& r = b.document.competition().readouts[0];
        QCOMPARE(r.cardNumber, 45);
        QCOMPARE(r.punchCount, 3);
        // Punch codes are card numbers modulo 100, so the third record, 7050803, gives 3.
        QCOMPARE(int(r.punches[2].code), 3);
        QVERIFY(b.op.saw("Nchip=45"));
        // Reading is switched off before the Bench goes away.
        b.controller->toggleReading();
    }

    void srrPunchesBecomeFinishEntries() {
        test::TempFolder folder;
        const std::string punches =
            folder.write("srr.txt", "srr 31 8110297 15:29:14.72 siac\nsrr 32 46283 15:30:00.00\n");
        test::SimProcess sim({"--cards", punches, "--srr", "--gap", "300"});
        Bench b(sim.devicePath());
        // A separate operator takes any messages from adding the runner, so b.op holds only those
        // from the SRR commands.
        RecordingOperator scratch;
        RunnerRecord* runner = b.document.competition().addRunner(scratch);
        runner->bib = 12;
        runner->cardNumber = 8110297;
        // The port test must report two stations before receiving starts.
        QVERIFY(b.controller->testSrrPort(1, true));
        QVERIFY(b.op.saw("Total 2 SRR stations"));
        QVERIFY(b.controller->startSrrReceiving());
        QVERIFY(b.controller->srrReceiveAction()->isChecked());
        // Each punch becomes a finish entry in arrival order: card 8110297 maps to bib 12, and
        // card 46283, which has no runner, to bib 0.
        QTRY_COMPARE_WITH_TIMEOUT(b.document.competition().finish.count(), 2, 5000);
        QCOMPARE(b.document.competition().finish[0].bib, 12);
        QCOMPARE(b.document.competition().finish[1].bib, 0);
        // The action toggles, so triggering it while receiving turns receiving off.
        b.controller->srrReceiveAction()->trigger();  // off
        QVERIFY(!b.controller->srrReceiving());
    }

    void theMainWindowOffersTheCommands() {
        MemorySettings settings;
        RecordingOperator op;
        ui::MainWindow window(settings, &op);
        QAction* run = nullptr;
        // The reading command is found by its F8 shortcut, not its text, which changes with the
        // language.
        for (QAction* a : window.topMenu(ui::MenuPosition::Service)->actions()) {
            if (a->shortcut() == QKeySequence(Qt::Key_F8)) run = a;
        }
        QVERIFY(run);
        QVERIFY(run->isCheckable() && run->isEnabled());
        QCOMPARE(run->text(), QStringLiteral("Запустить чтение ЧИПов"));
        window.setLanguage(LanguageChoice::English);
        QCOMPARE(run->text(), QStringLiteral("Run reading SiCards"));
        // Russian is restored because the other tests compare Russian texts.
        window.setLanguage(LanguageChoice::Russian);
    }

    void aCardReadInTheMainWindowIsCheckedAgainstItsRunner() {
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt",
            "si10 7050892 start=10:00:00 finish=10:41:07 punches=31@10:05:00,32@10:09:13\n"
            "si10 7050893 start=10:00:00 finish=10:45:00 punches=32@10:05:00,31@10:09:13\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        MemorySettings settings;
        setPortDevicePath(settings, 1, sim.devicePath());
        RecordingOperator op;
        ui::MainWindow window(settings, &op);
        Competition& c = window.competition();
        c.settings.serialPort = 0;
        c.settings.usbStation = 1;
        c.settings.checkMode = 1;
        c.settings.finishSource = 1;  // the finish station gives the finish entry
        CourseRecord* course = c.addCourse(op);
        course->controls[0] = 31;
        course->controls[1] = 32;
        course->controlCount = 2;
        CategoryRecord* category = c.addCategory(op);
        category->courseId = static_cast<std::int16_t>(course->id);
        // Bibs are the card number minus 7050890, so 2 and 3, and both runners start at 10:00:00.
        for (std::uint32_t card : {7050892u, 7050893u}) {
            RunnerRecord* r = c.addRunner(op);
            r->bib = static_cast<std::uint16_t>(card - 7050890);
            r->cardNumber = card;
            r->categoryId = static_cast<std::int16_t>(category->id);
            r->startTime = textToTime("10:00:00");
        }
        // The whole setup is committed as one change before reading starts.
        window.document().commit(Change::all());
        auto* controller = window.features().cardReading;
        QVERIFY(controller);
        controller->toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(c.readouts.count(), 2, 8000);
        QTRY_COMPARE(c.finish.count(), 2);
        // Card 7050892 punched 31 then 32, as the course lists them, so it gets status 0 and a
        // result of 10:41:07 minus 10:00:00.
        QCOMPARE(int(c.runners[0].status), 0);
        QCOMPARE(int(c.runners[1].status), 1);  // controls out of order
        QCOMPARE(c.runners[0].result, textToTime("0:41:07"));
        controller->toggleReading();
        // Both cards show in the readout panel, newest first, the bad one in red.
        auto* panel = window.findChild<QListWidget*>(QStringLiteral("readoutPanelList"));
        QVERIFY(panel);
        QCOMPARE(panel->count(), 2);
        QVERIFY(panel->item(0)->text().startsWith(QStringLiteral("7050893")));
        QVERIFY(panel->item(1)->text().contains(QStringLiteral("0:41:07")));
        QCOMPARE(panel->item(0)->foreground().color(), QColor(200, 0, 0));
        QCOMPARE(panel->item(1)->foreground().color(), QColor(0, 128, 0));
    }

    void cardsArrivingWhileAQuestionIsOpenAreQueuedInOrder() {
        MemorySettings settings;
        // An operator whose input box delivers two more cards before it is answered.
        struct NestedOperator : RecordingOperator {
            ui::ReadoutDesk* desk = nullptr;
            ui::MainWindow* window = nullptr;
            int questions = 0;
            std::vector<int> storedWhileAsking;
            std::optional<std::string> inputText(std::string_view, std::string_view,
                                                 std::string_view) override {
                ++questions;
                if (questions == 1) {
                    for (int card : {2002, 2003}) {
                        ReadoutRecord r{};
                        r.cardNumber = card;
                        desk->file(r);
                        storedWhileAsking.push_back(window->competition().readouts.count());
                    }
                }
                return std::string("0");
            }
        } op;
        ui::MainWindow window(settings, &op);
        // With askBibWithoutRunner set, a card with no runner makes the desk ask for a bib through
        // inputText.
        window.competition().settings.askBibWithoutRunner = 1;
        auto* desk = window.findChild<ui::ReadoutDesk*>();
        QVERIFY(desk);
        op.desk = desk;
        op.window = &window;
        ReadoutRecord first{};
        first.cardNumber = 2001;
        desk->file(first);  // no runner: asks, and the question brings 2002 and 2003
        const ReadoutTable& readouts = window.competition().readouts;
        // Afterwards all three cards are stored in arrival order and nothing is left queued.
        QCOMPARE(readouts.count(), 3);
        QCOMPARE(readouts[0].cardNumber, 2001);
        QCOMPARE(readouts[1].cardNumber, 2002);
        QCOMPARE(readouts[2].cardNumber, 2003);
        QCOMPARE(desk->queued(), 0);
        QCOMPARE(op.questions, 3);  // each card without runner asked in turn
        QCOMPARE(op.storedWhileAsking, (std::vector<int>{1, 1}));  // the later cards waited
        auto* panel = window.findChild<QListWidget*>(QStringLiteral("readoutPanelList"));
        QCOMPARE(panel->count(), 3);
    }

    // Reading runs on an empty simulator, and destroying the controller mid-read must return
    // within 500 ms.
    void closingWhileReadingDoesNotHang() {
        test::SimProcess sim({});
        Bench b(sim.devicePath());
        b.controller->toggleReading();
        QTRY_VERIFY(b.controller->reading());
        QElapsedTimer timer;
        timer.start();
        b.controller.reset();
        QVERIFY(timer.elapsed() < 500);
    }

private:
    // Lives for the whole test case, so the folders named in initTestCase stay valid.
    QTemporaryDir m_config;
};

QTEST_MAIN(CardReadingControllerTest)
#include "CardReadingControllerTest.moc"
