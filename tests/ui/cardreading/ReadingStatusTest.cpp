// What card reading shows while it works, against the station simulator on a real
// pseudo-terminal: the status bar fields (on/off, device, cards read, the last card), the port
// lost under a running reader, and the port dialog's list of devices.
#include <pty.h>
#include <unistd.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "platform/PortList.h"
#include "platform/SerialPortLink.h"
#include "support/RecordingOperator.h"
#include "support/SimProcess.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/cardreading/PortSettingsDialog.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;

namespace {

// The main window reading from the simulator on COM1, with one runner (bib 2, card 7050892)
// on a course 31, 32.
struct Desk {
    // settings and op are declared before window, so they are built before the window that
    // receives them. Russian is set first because the tests compare Russian label texts.
    explicit Desk(const std::string& device) : window(settings, &op) {
        window.setLanguage(LanguageChoice::Russian);
        setPortDevicePath(settings, 1, device);
        Competition& c = window.competition();
        c.settings.serialPort = 0;
        c.settings.usbStation = 1;
        c.settings.checkMode = 1;
        c.settings.finishSource = 1;
        CourseRecord* course = c.addCourse(op);
        course->controls[0] = 31;
        course->controls[1] = 32;
        course->controlCount = 2;
        CategoryRecord* category = c.addCategory(op);
        category->courseId = static_cast<std::int16_t>(course->id);
        RunnerRecord* r = c.addRunner(op);
        r->bib = 2;
        r->cardNumber = 7050892;
        r->categoryId = static_cast<std::int16_t>(category->id);
        r->startTime = textToTime("10:00:00");
        setFieldText(r->name, utf8ToCp1251("Иванов Иван"));
        // The labels are found by object name and are null if missing, which the test checks
        // before using them.
        window.document().commit(Change::all());
        controller = window.features().cardReading;
        reading = window.findChild<QLabel*>(QStringLiteral("statusReading"));
        lastCard = window.findChild<QLabel*>(QStringLiteral("statusLastCard"));
    }
    MemorySettings settings;
    test::RecordingOperator op;
    ui::MainWindow window;
    ui::CardReadingController* controller = nullptr;
    QLabel* reading = nullptr;
    QLabel* lastCard = nullptr;
};

}  // namespace

class ReadingStatusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    void theStatusBarShowsReadingTheDeviceTheCountAndTheLastCard() {
        test::TempFolder folder;
        const std::string cards = folder.write(
            "cards.txt",
            "si10 7000001 autopunches=3\n"
            "si10 7050892 start=10:00:00 finish=10:41:07 punches=31@10:05:00,32@10:09:13\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        const QString device = QString::fromStdString(sim.devicePath());
        Desk d(sim.devicePath());
        QVERIFY(d.controller && d.reading && d.lastCard);
        QCOMPARE(d.reading->text(), QStringLiteral("Чтение ЧИПов: выкл"));
        QVERIFY(!d.lastCard->isVisible());

        d.controller->toggleReading();
        QTRY_VERIFY_WITH_TIMEOUT(d.controller->reading(), 5000);
        // Only the prefix is checked here, since the count may change between reading being seen
        // on and this line.
        QVERIFY2(d.reading->text().startsWith(QStringLiteral("Чтение ЧИПов: вкл, %1, считано: ").arg(device)),
                 qPrintable(d.reading->text()));
        QTRY_COMPARE_WITH_TIMEOUT(d.reading->text(),
                                  QStringLiteral("Чтение ЧИПов: вкл, %1, считано: 2").arg(device), 8000);
        // The last card, not the first: number, runner, verdict, in the verdict's colour.
        QCOMPARE(d.lastCard->text(), QStringLiteral("Последний ЧИП:  7050892  Иванов Иван  верно"));
        QCOMPARE(d.lastCard->palette().color(QPalette::WindowText), QColor(0, 128, 0));

        // Switching the language rewrites both labels at once with the same count and card; the
        // stored runner name does not change.
        d.window.setLanguage(LanguageChoice::English);
        QCOMPARE(d.reading->text(), QStringLiteral("Card reading: on, %1, cards read: 2").arg(device));
        QCOMPARE(d.lastCard->text(), QStringLiteral("Last card:  7050892  Иванов Иван  OK"));

        // Off: the count and the last card stay until the next card.
        d.controller->toggleReading();
        QCOMPARE(d.reading->text(), QStringLiteral("Card reading: off, cards read: 2"));
        QCOMPARE(d.lastCard->text(), QStringLiteral("Last card:  7050892  Иванов Иван  OK"));
        QVERIFY(d.op.messages.empty());
        d.window.setLanguage(LanguageChoice::Russian);
    }

    void aPortLostWhileReadingIsSaidOnceInAMessageAndInTheStatusBar() {
        test::SimProcess sim({});
        const std::string device = sim.devicePath();
        Desk d(device);
        d.controller->toggleReading();
        QTRY_VERIFY_WITH_TIMEOUT(d.controller->reading(), 5000);
        QVERIFY(d.op.messages.empty());

        sim.stop();  // the station is unplugged: its side of the terminal goes away
        // The reader notices the lost port, switches itself off and unchecks its action.
        QTRY_VERIFY_WITH_TIMEOUT(!d.controller->reading(), 5000);
        QVERIFY(!d.controller->runReadingAction()->isChecked());
        // The extra half second gives any repeated report time to arrive; there must still be only
        // one message.
        QTest::qWait(500);
        QCOMPARE(d.op.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(d.op.messages[0]),
                 QStringLiteral("Порт COM1 (%1) пропал во время чтения: чтение ЧИПов выключено. "
                                "Проверьте кабель и включите чтение снова (F8).")
                     .arg(QString::fromStdString(device)));
        QCOMPARE(d.reading->text(), QStringLiteral("Чтение ЧИПов: порт %1 пропал").arg(QString::fromStdString(device)));

        // Trying again names the device and why it cannot be opened.
        d.controller->toggleReading();
        // With the device gone, toggling fails at once and adds a second message naming the path
        // and the reason.
        QVERIFY(!d.controller->reading());
        QCOMPARE(d.op.messages.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(d.op.messages[1]),
                 QStringLiteral("Не могу открыть порт COM1 (%1): нет такого устройства")
                     .arg(QString::fromStdString(device)));
        d.window.setLanguage(LanguageChoice::English);
        d.controller->toggleReading();
        // at(2) throws instead of reading past the end if no third message came.
        QCOMPARE(QString::fromStdString(d.op.messages.at(2)),
                 QStringLiteral("Cannot open port COM1 (%1): no such device").arg(QString::fromStdString(device)));
        d.window.setLanguage(LanguageChoice::Russian);
    }

    // Two pseudo-terminals: one free, reached through a symlink typed into the dialog, and one
    // held open by a SerialPortLink so that the dialog finds it busy.
    void thePortDialogListsEachDeviceAndTriesATypedPathAtOnce() {
        LanguageTable::current().apply(LanguageChoice::Russian);
        int master = -1, slave = -1;
        char name[128];
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        int busyMaster = -1, busySlave = -1;
        char busyName[128];
        QCOMPARE(::openpty(&busyMaster, &busySlave, busyName, nullptr, nullptr), 0);
        PortOpenResult holder = SerialPortLink::open(busyName, 38400);  // another reader holds it
        QVERIFY(holder.link);
        // The path is typed key by key; a link in a folder of our own keeps its prefixes clear of
        // other terminals.
        test::TempFolder folder;
        const std::string typed = folder.path() + "/station";
        std::filesystem::create_symlink(name, typed);

        MemorySettings settings;
        // COM1 is the busy terminal and COM2 a missing path; serialPort 1 selects COM2, whose path
        // fills the path field.
        setPortDevicePath(settings, 1, busyName);
        setPortDevicePath(settings, 2, "/dev/kestrelon-no-such-port");
        EventSettings event{};
        event.serialPort = 1;
        ui::PortSettingsDialog dialog(event, settings);
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("portList"));
        auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("portPath"));
        QVERIFY(list && path);
        // The list has 31 entries, starting with COM1 and COM2; entry 10 ends with /dev/ttyACM0.
        QCOMPARE(list->count(), 31);
        QCOMPARE(list->itemText(0), QStringLiteral("COM1:занят  %1").arg(QString::fromLatin1(busyName)));
        QCOMPARE(list->itemText(1), QStringLiteral("COM2:нет  /dev/kestrelon-no-such-port"));
        QVERIFY(list->itemText(10).endsWith(QStringLiteral("  /dev/ttyACM0")));
        QCOMPARE(path->text(), QStringLiteral("/dev/kestrelon-no-such-port"));

        path->selectAll();
        // COM2 is checked again only after typing pauses, so QTRY waits for its entry to show the
        // symlink path as free, with COM2 still selected.
        QTest::keyClicks(path, QString::fromStdString(typed));
        QTRY_COMPARE(list->itemText(1), QStringLiteral("COM2:cвободен  %1").arg(QString::fromStdString(typed)));
        QCOMPARE(list->currentIndex(), 1);
        // A path typed for one port and left before the pause is still tried for that port.
        path->selectAll();
        QTest::keyClicks(path, QStringLiteral("/dev/kestrelon-none"));
        // Switching to COM1 straight after typing still checks the typed path for COM2, which is
        // then shown as missing; the path field moves to COM1's busy path.
        list->setCurrentIndex(0);
        QCOMPARE(list->itemText(1), QStringLiteral("COM2:нет  /dev/kestrelon-none"));
        QCOMPARE(path->text(), QString::fromLatin1(busyName));

        // The language table is shared, so a dialog built after switching to English labels the
        // missing port in English; Russian is restored after.
        LanguageTable::current().apply(LanguageChoice::English);
        ui::PortSettingsDialog english(event, settings);
        QCOMPARE(english.findChild<QComboBox*>(QStringLiteral("portList"))->itemText(1),
                 QStringLiteral("COM2:absent  /dev/kestrelon-no-such-port"));
        LanguageTable::current().apply(LanguageChoice::Russian);

        // The busy link is released before the terminals are closed.
        holder.link.reset();
        for (int fd : {slave, master, busySlave, busyMaster}) ::close(fd);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(ReadingStatusTest)
#include "ReadingStatusTest.moc"
