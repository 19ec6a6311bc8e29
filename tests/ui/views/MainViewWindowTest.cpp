// The main view inside the main window: View-menu commands, toolbar and status bar follow it.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "core/text/Language.h"
#include "core/document/SampleCompetition.h"
#include "core/tables/ViewNavigation.h"
#include "core/settings/UserSettings.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainToolBar.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using namespace kestrelon::ui;

namespace {

using kestrelon::test::findAction;

QString statusField(MainWindow& window, const char* name) {
    auto* label = window.statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

}  // namespace

class MainViewWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test compares Russian captions and one switches the window to English, so the language
    // table is reset after each test.
    void cleanup() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void viewMenuToolbarAndStatusBarFollowTheMode() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // The window returns its main view through a base pointer; the cast gives null if it is
        // not a MainView, and QVERIFY stops the test before any use.
        auto* view = qobject_cast<MainView*>(window.mainView());
        QVERIFY(view);
        buildSampleCompetition(window.competition());
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The Finish item is found by its Russian caption and must carry F3. Triggering it must
        // switch the view, the mode label and the record counter together.
        QAction* finish = findAction(window.topMenu(MenuPosition::View), QStringLiteral("Финиш"));
        QVERIFY(finish && finish->isEnabled());
        QCOMPARE(finish->shortcut(), QKeySequence(Qt::Key_F3));
        finish->trigger();
        QCOMPARE(view->mode(), ViewMode::Finish);
        QCOMPARE(statusField(window, "statusMode"), QStringLiteral("Финиш"));
        // The expected counter is read from the finish table itself, so the check holds whatever
        // the sample puts there.
        QCOMPARE(statusField(window, "statusRecords"), QStringLiteral("Записей: %1").arg(window.competition().finish.count()));
        auto* toolBar = window.findChild<MainToolBar*>();
        QVERIFY(toolBar);
        const auto buttons = toolBar->actions();
        // Toolbar actions are taken by position: index 4 is the one expected to be checked in
        // Finish mode, and index 0 later switches to runners.
        QVERIFY(buttons[4]->isChecked());
        QAction* filterButton = nullptr;
        // Matched by prefix, so any text after the word does not matter.
        for (QAction* a : buttons) {
            if (a->text().startsWith(QStringLiteral("Фильтр"))) filterButton = a;
        }
        QVERIFY(filterButton && !filterButton->isVisible());  // the filter acts on runners only

        // The mode is first left through the Adventure menu, so the runners button is tried from a
        // mode other than Finish.
        findAction(window.topMenu(MenuPosition::Adventure), QStringLiteral("Режим - Адвенча"))->trigger();
        QCOMPARE(view->mode(), ViewMode::ControlPoints);
        buttons[0]->trigger();
        QCOMPARE(view->mode(), ViewMode::Runners);
        QVERIFY(filterButton->isVisible());
        // 60 is the runner count of the sample, the same count the Edit-menu test starts from.
        QCOMPARE(statusField(window, "statusRecords"), QStringLiteral("Записей: 60"));

        // The old button and label pointers are read again, so the language switch must retitle
        // them in place.
        window.setLanguage(LanguageChoice::English);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Runners"));
        QCOMPARE(statusField(window, "statusMode"), QStringLiteral("Runners"));
    }

    void rightClickStampsAtTheFinishAndTheTypedNumberShowsOnTheRow() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        auto* view = qobject_cast<MainView*>(window.mainView());
        Competition& c = window.competition();
        buildSampleCompetition(c);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setMode(ViewMode::Finish);
        const int before = c.finish.count();
        // Through the window system, as a real mouse.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, view->mapTo(&window, view->rect().center()));
        // The right click appends one finish record whose time bits under kTimeMask are set and
        // whose bib is still 0.
        QCOMPARE(c.finish.count(), before + 1);
        QVERIFY((c.finish[before].time & kTimeMask) != 0);
        QCOMPARE(int(c.finish[before].bib), 0);

        // Keys go to the focused view; goToRow puts the cursor on the new stamp before the digits
        // are typed.
        view->setFocus();
        view->goToRow(before);
        QTest::keyClick(view, Qt::Key_4);
        QTest::keyClick(view, Qt::Key_2);
        QTest::keyClick(view, Qt::Key_Down);  // the cursor waits while a number is typed
        // While 42 is pending, Down must leave the cursor on the stamped row.
        QCOMPARE(view->currentRow(), before);
        // The view is painted into an offscreen image so pixels on the cursor row can be sampled.
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view->render(painter, image.rect());
        painter.end();
        const ListMetrics& m = view->metrics();
        // Row top in viewport pixels: header height plus the row's distance from the first visible
        // row times row height; for example header 20, row height 18 and 5 rows below firstRow
        // give 110.
        const int top = m.headerHeight() + (before - view->firstRow()) * m.rowHeight();
        // Two pixels below the row top, one just inside the column that the metrics map 170 to and
        // one at the left edge, must be red and pale blue while the number is pending.
        QCOMPARE(image.pixelColor(m.x(170) + 1, top + 2), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(2, top + 2), QColor(200, 200, 255));
        // Return stores 42 on the stamped record, and only then does the cursor move down a row.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(int(c.finish[before].bib), 42);
        QCOMPARE(view->currentRow(), before + 1);
        // No message or question reached the operator during the whole sequence.
        QCOMPARE(static_cast<int>(op.messages.size()), 0);
    }

    // While a number is typed into a finish line, the commands bound to a mode wait: the keys,
    // the menu items and the toolbar buttons alike. The number is stored on the row afterwards.
    void modeCommandsWaitWhileANumberIsTyped() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        auto* view = qobject_cast<MainView*>(window.mainView());
        Competition& c = window.competition();
        buildSampleCompetition(c);
        window.resize(1366, 768);
        window.show();
        // Active, not only exposed, so window-level shortcuts reach their actions.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setMode(ViewMode::Finish);
        view->setFocus();
        // The row that takes the typed number is remembered, to show later that no command moved
        // the cursor.
        view->goToEntryRow();
        const int row = view->currentRow();
        std::vector<int> runnerOrder;
        // Runner bibs in table order, to prove afterwards that no command reordered the runners.
        c.runners.forEachOccupied([&](int, const RunnerRecord& r) { runnerOrder.push_back(r.bib); });
        // One digit starts the pending number; every command below runs while it is pending.
        QTest::keyClick(view, Qt::Key_4);
        bool dialogOpened = false;
        // A dialog that opens anyway is closed again, so the test goes on to fail.
        auto closeDialogSoon = [&window, &dialogOpened] {
            // The zero-delay timer runs on the next event-loop pass, which a modal dialog's own
            // loop also serves, so it catches a dialog opened by the command just sent.
            QTimer::singleShot(0, &window, [&dialogOpened] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    dialogOpened = true;
                    dialog->close();
                }
            });
        };
        // F3 is the Finish shortcut shown above; the others, plain and with Shift, are pressed as
        // further mode and view keys.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_F9, {}}, {Qt::Key_F10, {}}, {Qt::Key_F11, {}}, {Qt::Key_F12, {}}, {Qt::Key_F3, {}},
            {Qt::Key_F2, {}}, {Qt::Key_F6, {}},  {Qt::Key_F6, Qt::ShiftModifier},
        };
        for (const auto& [key, modifiers] : keys) {
            closeDialogSoon();
            QTest::keyClick(view, key, modifiers);
            QCOMPARE(view->mode(), ViewMode::Finish);
        }
        // Checkable items, submenus and captionless actions such as separators are not triggered,
        // but the mode is still checked after every entry.
        for (QAction* action : window.topMenu(MenuPosition::View)->actions()) {
            if (!action->isCheckable() && !action->menu() && !action->text().isEmpty()) {
                closeDialogSoon();
                action->trigger();
            }
            QCOMPARE(view->mode(), ViewMode::Finish);
        }
        const auto buttons = window.findChild<MainToolBar*>()->actions();
        // The first kViewModes.size() toolbar actions are taken as the mode buttons, the same
        // positions indexed in the first test.
        for (qsizetype i = 0; i < qsizetype(kViewModes.size()); ++i) {
            buttons[i]->trigger();
            QCOMPARE(view->mode(), ViewMode::Finish);
        }
        QVERIFY(!dialogOpened);
        std::vector<int> orderAfter;
        c.runners.forEachOccupied([&](int, const RunnerRecord& r) { orderAfter.push_back(r.bib); });
        QCOMPARE(orderAfter, runnerOrder);
        QCOMPARE(view->currentRow(), row);
        // The second digit joins the pending 4, so Return stores 42 on the row that was current
        // before all the commands.
        QTest::keyClick(view, Qt::Key_2);
        QTest::keyClick(view, Qt::Key_Return);
        // The record at the row must exist before its bib is read.
        QVERIFY(c.finish.at(row));
        QCOMPARE(int(c.finish[row].bib), 42);
    }

    void editMenuDeletesAndUndoesTheCursorRecord() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        auto* view = qobject_cast<MainView*>(window.mainView());
        buildSampleCompetition(window.competition());
        // The window is never shown here; menu actions are triggered directly.
        QMenu* edit = window.topMenu(MenuPosition::Edit);
        // Delete takes the 60 sample runners to 59. Undo restores the record and leaves the cursor
        // on row 59, the last of 60 rows counted from 0.
        findAction(edit, QStringLiteral("Удалить"))->trigger();
        QCOMPARE(window.competition().runners.count(), 59);
        findAction(edit, QStringLiteral("Отменить"))->trigger();
        QCOMPARE(window.competition().runners.count(), 60);
        QCOMPARE(view->currentRow(), 59);
    }
};

QTEST_MAIN(MainViewWindowTest)
#include "MainViewWindowTest.moc"
