// The multi-day commands of the Add-on menu through the main window: save the day file, read it
// into day 2 with the day dialog (and hear about the numbers of no runner), and the overall
// list with the handicap start file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "evaluation/DayResultFile.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;
using kestrelon::test::answerDialog;
using kestrelon::test::readAll;

// Each slot builds its own MainWindow over MemorySettings and a RecordingOperator, so only the
// files written under m_dir outlive a test.
class MultiDayCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the test slot; the temporary directory is handed to the shared window-test
    // setup, which must happen before any MainWindow is built.
    void initTestCase() { test::prepareWindowTests(m_dir); }

    void saveReadAndListThroughTheMenu() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // QVERIFY2 prints the name of a missing action. Each of the seven must both exist and sit
        // in the Add-on menu.
        const QStringList names = {"saveDayResults",     "readDayResults",     "multiDayList",    "multiDayList2",
                                   "saveDayResultsArdf", "readDayResultsArdf", "multiDayListArdf"};
        for (const QString& name : names) {
            QAction* action = window.findChild<QAction*>(name);
            QVERIFY2(action, qPrintable(name));
            QVERIFY(window.topMenu(MenuPosition::AddOn)->actions().contains(action));
        }
        Competition& c = window.competition();
        CategoryRecord* category = c.addCategory(window.op());
        setFieldText(category->name, "M21");
        // Runner 5 and runner 6 start at 3600000 hundredths (10:00:00). Only runner 5 gets a
        // finish record below, so runner 6 stays without a result.
        for (int bib : {5, 6}) {
            RunnerRecord* runner = c.addRunner(window.op());
            runner->bib = static_cast<std::uint16_t>(bib);
            runner->categoryId = static_cast<std::int16_t>(category->id);
            runner->startTime = 3600000;
        }
        FinishRecord* finish = c.finish.append();
        finish->bib = 5;
        finish->time = 3600000 + 180005;
        // The records were written directly, so the commit names both touched tables before any
        // command reads them.
        window.document().commit(Change().touch(TableKind::Runners).touch(TableKind::Finish));

        const QString dayPath = m_dir.filePath("day.txt");
        // RecordingOperator hands this path to the save dialog instead of asking a person.
        op.fileChoices.push_back(dayPath.toStdString());
        window.findChild<QAction*>("saveDayResults")->trigger();
        // 180005 hundredths after the start gives "00:30:00,05" for runner 5. Runner 6, who has no
        // finish, is written as 25:00:00,00. Lines end in CRLF.
        QCOMPARE(readAll(dayPath), QByteArray("5 00:30:00,05\r\n6 25:00:00,00\r\n"));

        // The day file of another database names a runner this one does not have.
        QFile extra(dayPath);
        // Appending bib 77, which no runner here has, makes the read report an unknown number.
        QVERIFY(extra.open(QIODevice::Append));
        extra.write("77 00:31:00,00\r\n");
        extra.close();
        op.fileChoices.push_back(dayPath.toStdString());
        // The radio named day1 is checked, and the result lands in index 1 of stageResults.
        answerDialog([](QDialog& d) { d.findChild<QWidget*>("day1")->setProperty("checked", true); });
        window.findChild<QAction*>("readDayResults")->trigger();
        // The 25:00:00,00 line of runner 6 is read back as kNoStageResult, not as a time.
        QCOMPARE(c.runners[0].stageResults[1], 180005u);
        QCOMPARE(c.runners[1].stageResults[1], kNoStageResult);
        QVERIFY(window.document().modified());
        QVERIFY(!op.messages.empty());
        // Only the last message is checked. It must name the single unknown number, 77.
        QVERIFY2(op.messages.back().find("1 (77)") != std::string::npos, op.messages.back().c_str());

        // The day dialog offers day 2 again next time.
        bool dayKept = false;
        // This run only records the preset of day1; no file choice is queued for it.
        answerDialog([&](QDialog& d) { dayKept = d.findChild<QWidget*>("day1")->property("checked").toBool(); });
        window.findChild<QAction*>("readDayResults")->trigger();  // then the file choice is cancelled
        QVERIFY(dayKept);

        const QString listPath = m_dir.filePath("multi.htm");
        const QString startPath = m_dir.filePath("start.txt");
        // Two file choices are queued in the order they are asked: the HTML list first, then the
        // handicap start file.
        op.fileChoices.push_back(listPath.toStdString());
        op.fileChoices.push_back(startPath.toStdString());
        answerDialog([](QDialog& d) {
            // day1 and day3 are unchecked and handicap is checked. The handicap box is what makes
            // the command ask for the second file.
            for (const char* name : {"day1", "day3"}) d.findChild<QCheckBox*>(name)->setChecked(false);
            d.findChild<QCheckBox*>("handicap")->setChecked(true);
        });
        window.findChild<QAction*>("multiDayList")->trigger();
        const QString html = QString::fromUtf8(cp1251ToUtf8(readAll(listPath).toStdString()));
        QVERIFY(html.contains(QStringLiteral("<title>Kestrelon - Протокол многодневки</title>")));
        // Runner 5's row shows the day time and the total, both 00:30:00, then place 1.
        QVERIFY(html.contains(QStringLiteral(" 00:30:00 00:30:00    1")));
        QVERIFY(html.contains(QStringLiteral("Н.СТАРТ")));
        // In the handicap start file the leader starts at 00:00:00. Runner 6, who has no total,
        // gets 23:59:59.99.
        QCOMPARE(readAll(startPath), QByteArray("5 00:00:00\r\n6 23:59:59.99\r\n"));
        // The total is stored on the runner in hundredths, the same 180005 as the day result.
        QCOMPARE(c.runners[0].multiDayTotal, 180005u);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(MultiDayCommandsTest)
#include "MultiDayCommandsTest.moc"
