// The start commands of the Service menu through the main window: the start-number dialog and
// its remembered values, the draw's failure message, drop seconds after its question, double
// numbers switching to the runners at row 0, and F4 stepping a status in the Finish view.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "core/document/Startup.h"
#include "core/settings/UserSettings.h"
#include "core/tables/ViewNavigation.h"
#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;
using kestrelon::test::answerDialog;

namespace {

// The label before its accelerator.
QString tableText(int index) {
    // Keeps only the label before the first tab, so "Label\tF4" becomes "Label" and can be matched
    // against the menu text.
    return QString::fromStdString(cp1251ToUtf8(lang(index))).section(QLatin1Char('\t'), 0, 0);
}

// Finds a Service menu action by the start of its text.
QAction* serviceAction(const MainWindow& window, const QString& text) {
    return test::findActionStarting(window.topMenu(MenuPosition::Service), text);
}

// Adds one runner per entry, using the entry as its club id, then commits all of them in one
// change. Names and bibs stay at their defaults.
void addRunners(MainWindow& window, const std::vector<int>& clubs) {
    for (int club : clubs) {
        RunnerRecord* r = window.competition().addRunner(window.op());
        r->clubId = static_cast<std::int16_t>(club);
    }
    window.document().commit(Change().touch(TableKind::Runners));
}

}  // namespace

class StartCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::prepareWindowTests(m_dir); }

    void serviceMenuHoldsTheCommandsWithTheirKeys() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // QVERIFY2 prints the label that no Service action starts with.
        for (int index : {31, 32, 33, 34, 35, 36, 37, 38, 49})
            QVERIFY2(serviceAction(window, tableText(index)), qPrintable(tableText(index)));
        QVERIFY(serviceAction(window, QStringLiteral("Оптимизация базы...")));
        // Both shortcuts are checked on the actions found by label, so a renamed label fails here
        // first.
        QCOMPARE(serviceAction(window, tableText(31))->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(serviceAction(window, tableText(32))->shortcut(), QKeySequence(Qt::Key_F5));
    }

    void startNumbersAndTimesThroughTheirDialogs() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        // Three runners in clubs 1, 2 and 3.
        addRunners(window, {1, 2, 3});
        answerDialog([](QDialog& d) {
            // First 101 with step 1 numbers the three runners 101, 102 and 103.
            d.findChild<QSpinBox*>("first")->setValue(101);
            d.findChild<QSpinBox*>("step")->setValue(1);
        });
        serviceAction(window, tableText(31))->trigger();
        QCOMPARE(window.competition().runners[2].bib, 103);
        QVERIFY(window.document().modified());
        int proposed = -1;
        // The dialog opens again only to read its preset. 104 is the last number given, 103, plus
        // the step of 1.
        answerDialog([&](QDialog& d) { proposed = d.findChild<QSpinBox*>("first")->value(); });
        serviceAction(window, tableText(31))->trigger();
        QCOMPARE(proposed, 104);

        answerDialog([](QDialog& d) {
            // With a first start of 10:00:00, an interval of 2 minutes and 2 runners per start,
            // runners 0 and 1 start at 10:00:00 and runner 2 at 10:02:00.
            d.findChild<QLineEdit*>("first")->setText("10:00:00");
            d.findChild<QLineEdit*>("interval")->setText("2");  // minutes
            d.findChild<QSpinBox*>("perStart")->setValue(2);
        });
        serviceAction(window, tableText(32))->trigger();
        QCOMPARE(QString::fromStdString(timeToText(window.competition().runners[2].startTime)),
                 QStringLiteral("10:02:00"));
        QCOMPARE(window.competition().settings.nextStartTime,
                 static_cast<std::int32_t>(textToTime("10:02")));  // the last group was incomplete
    }

    void drawFailureDropSecondsAndDoubleNumbers() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        // All three runners share club 5, so a draw that separates clubs cannot succeed.
        addRunners(window, {5, 5, 5});
        // The clubs box asks the draw to keep runners of one club apart.
        answerDialog([](QDialog& d) { d.findChild<QCheckBox*>("clubs")->setChecked(true); });
        serviceAction(window, tableText(35))->trigger();
        QCOMPARE(op.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(op.messages[0]),
                 QStringLiteral("Не удалось расставить по командам!"));
        // The club choice is stored in the settings even though the draw failed.
        QCOMPARE(window.competition().settings.drawSeparateClubs, 1);

        // The start time is written directly and holds seconds and hundredths.
        window.competition().runners[0].startTime = textToTime("10:03:27,45");
        // The No answer must leave the time exactly as it was.
        op.answers.push_back(Answer::No);
        serviceAction(window, tableText(37))->trigger();
        QCOMPARE(window.competition().runners[0].startTime, textToTime("10:03:27,45"));
        // The Yes answer drops the seconds, so 10:03:27,45 becomes 10:03.
        op.answers.push_back(Answer::Yes);
        serviceAction(window, tableText(37))->trigger();
        QCOMPARE(window.competition().runners[0].startTime, textToTime("10:03"));

        // Runners 0 and 2 share bib 4, and runner 1 has bib 9.
        window.competition().runners[0].bib = 4;
        window.competition().runners[1].bib = 9;
        window.competition().runners[2].bib = 4;
        window.document().commit(Change().touch(TableKind::Runners));
        // Two answers are queued for the command's questions. After them one runner is gone, and
        // the view shows the runners table at row 0.
        op.answers.push_back(Answer::Yes);
        op.answers.push_back(Answer::Yes);
        serviceAction(window, tableText(33))->trigger();
        QCOMPARE(window.competition().runners.count(), 2);
        auto* view = qobject_cast<ui::MainView*>(window.mainView());
        QVERIFY(view);
        QCOMPARE(view->mode(), ViewMode::Runners);
        QCOMPARE(view->currentRow(), 0);
    }

    void f4StepsTheStatusInTheFinishView() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        addRunners(window, {1});
        window.competition().runners[0].bib = 12;
        // createRecord returns the slot of the new finish record, which is then tied to runner 12
        // by its bib.
        const int slot = window.competition().createRecord(TableKind::Finish, op);
        window.competition().finish[slot].bib = 12;
        window.document().commit(Change().touch(TableKind::Runners).touch(TableKind::Finish));
        auto* view = qobject_cast<ui::MainView*>(window.mainView());
        QVERIFY(view);
        view->setMode(ViewMode::Finish);
        // The cursor must be on the finish line of runner 12 before F4 is pressed.
        view->goToRow(0);
        // In the Finish view the F4 command steps the runner's status instead of numbering. Two
        // presses give 1 and then 7.
        serviceAction(window, tableText(31))->trigger();
        QCOMPARE(window.competition().runners[0].status, 1);
        serviceAction(window, tableText(31))->trigger();
        QCOMPARE(window.competition().runners[0].status, 7);
    }

    void startListToHtmlAndTheChessboardDialog() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        // The runner's category and bib are set directly after addRunners has already committed.
        CategoryRecord* category = window.competition().addCategory(op);
        addRunners(window, {1});
        window.competition().runners[0].categoryId = static_cast<std::int16_t>(category->id);
        window.competition().runners[0].bib = 42;
        QAction* startList = nullptr;
        // The loop keeps the last File action whose text starts with the label.
        for (QAction* action : window.topMenu(MenuPosition::File)->actions()) {
            if (action->text().startsWith(tableText(43))) startList = action;
        }
        QVERIFY(startList);
        // Ctrl+P belongs to this start list action; the receipt command shares it in the readouts
        // view.
        QCOMPARE(startList->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        const QString path = m_dir.filePath("start.htm");
        op.fileChoices.push_back(path.toStdString());
        answerDialog(
            [](QDialog& d) { d.findChild<QWidget*>("target1")->setProperty("checked", true); });
        startList->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Bib 42 appears padded in the written list.
        QVERIFY(file.readAll().contains("  42 "));

        QAction* chessboard = nullptr;
        for (QAction* action : window.topMenu(MenuPosition::File)->actions()) {
            if (action->text().startsWith(tableText(42))) chessboard = action;
        }
        QVERIFY(chessboard);
        QString shown;
        // A zero-delay timer fires inside the dialog's modal loop. It reads the chessboard text
        // and rejects the dialog so that trigger() returns. A failed QVERIFY here only leaves the
        // lambda.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = dialog->findChild<QPlainTextEdit*>("chessboard")->toPlainText();
            dialog->reject();
        });
        chessboard->trigger();
        // The runner's start time was never set, so the chessboard lists bib 42 at 00:00:00.
        QVERIFY2(shown.contains(QStringLiteral("00:00:00    42 ")), qPrintable(shown));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(StartCommandsTest)
#include "StartCommandsTest.moc"
