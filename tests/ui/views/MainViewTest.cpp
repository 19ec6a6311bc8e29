// The main view driven by real key and mouse events, offscreen.
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "core/services/Clock.h"
#include "core/services/Random.h"
#include "core/document/Document.h"
#include "core/settings/UserSettings.h"
#include "evaluation/ResultsFollowChanges.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/editors/RecordDialog.h"
#include "ui/finish/FinishInput.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MouseLock.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"

using namespace kestrelon;
using namespace kestrelon::ui;
using kestrelon::test::RecordingOperator;

namespace {

// The time of day is fixed at 11:00:00, so anything that reads the clock gives the same result on
// each run.
class FixedClock : public Clock {
public:
    std::uint32_t timeOfDay() const override { return textToTime("11:00:00"); }
};

// Stands in for finish-line timing: counts stamps, and types a number after a digit key.
class RecordingFinishInput : public FinishInput {
public:
    // Digits build the number in base ten: keys 1 then 2 give 12. Escape ends typing only while a
    // number is being typed. Any other key returns false and is left to the view.
    bool finishKey(QKeyEvent& event, int) override {
        if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) {
            m_typing = true;
            m_number = m_number * 10 + (event.key() - Qt::Key_0);
            return true;
        }
        if (event.key() == Qt::Key_Escape && m_typing) {
            m_typing = false;
            m_number = 0;
            return true;
        }
        return false;
    }
    bool typing() const override { return m_typing; }
    int typedNumber() const override { return m_number; }

private:
    bool m_typing = false;
    int m_number = 0;
};

}  // namespace

class MainViewTest : public QObject {
    Q_OBJECT

private:
    // The document lives for the whole test class; init starts a new competition in it before each
    // test.
    Document document;
    // The operator is created in init and deleted in cleanup, so questions and messages never
    // carry over between tests.
    RecordingOperator* op = nullptr;
    FixedClock clock;
    MainView* view = nullptr;
    RecordingFinishInput finishInput;

    // Counts the answers queued by answer(); cleanup checks that exactly this many questions were
    // asked.
    int scripted = 0;

    Competition& c() { return document.competition(); }
    void answer(Answer a) {
        op->answers.push_back(a);
        ++scripted;
    }
    // Adds a runner without committing. The returned reference points into the runners table.
    RunnerRecord& addRunner(const char* name, int bib, int club = 0) {
        RunnerRecord* r = c().addRunner(*op);
        setFieldText(r->name, name);
        r->bib = static_cast<std::uint16_t>(bib);
        r->clubId = static_cast<std::int16_t>(club);
        return *r;
    }
    // Sends a real key press and release to the view, so shortcuts and key handling run as they
    // would for a user.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(view, static_cast<Qt::Key>(k), mods); }
    // Gives a y inside a visible row, 3 pixels below its top edge. For example, a header of 20 and
    // rows of 18 put visible row 1 at 20 + 18 + 3 = 41.
    int rowY(int visibleRow) const { return view->metrics().headerHeight() + visibleRow * view->metrics().rowHeight() + 3; }
    // Renders the view into an image the size of its viewport, so pixel colours can be read
    // without a screen grab.
    QImage grab() {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view->render(painter, image.rect());
        return image;
    }

private Q_SLOTS:
    // The finish input is reset to its defaults, and the test waits until the 1200 × 400 view is
    // exposed, so that key and mouse events reach it.
    void init() {
        document.newCompetition();
        op = new RecordingOperator;
        scripted = 0;
        finishInput = RecordingFinishInput{};
        view = new MainView(document, *op, clock, RandomGenerator::shared());
        view->setFinishInput(&finishInput);
        view->resize(1200, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    // Runs after each test, before the view and the operator are deleted, so a stray question or
    // message fails the test that caused it.
    void cleanup() {
        // Exactly the scripted questions were asked, and no message was shown.
        QVERIFY(op->answers.empty());
        QCOMPARE(static_cast<int>(op->questions.size()), scripted);
        QCOMPARE(op->messages.size(), std::size_t(0));
        delete view;
        delete op;
    }

    // Three runners fill rows 0 to 2, and row 3 is the empty row for a new record. Down stops
    // there, and Up stops at row 0.
    void downStopsOnTheEmptyRowAndUpAtRowZero() {
        for (int i = 0; i < 3; ++i) addRunner("R", i + 1);
        for (int i = 0; i < 6; ++i) key(Qt::Key_Down);
        QCOMPARE(view->currentRow(), 3);
        for (int i = 0; i < 6; ++i) key(Qt::Key_Up);
        QCOMPARE(view->currentRow(), 0);
    }

    // 100 runners fill rows 0 to 99, and the empty row is 100. After Ctrl+End the first visible
    // row is 100 − page + 1, so row 100 sits at the bottom of the page.
    void pagesAndCtrlHomeEnd() {
        for (int i = 0; i < 100; ++i) addRunner("R", i + 1);
        const int page = view->pageRows();
        QVERIFY(page > 5);
        key(Qt::Key_PageDown);
        QCOMPARE(view->currentRow(), page);
        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->currentRow(), 100);
        QCOMPARE(view->firstRow(), 100 - page + 1);
        key(Qt::Key_PageDown);
        QCOMPARE(view->currentRow(), 100);
        key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->currentRow(), 0);
        QCOMPARE(view->firstRow(), 0);
    }

    void ctrlEndThenEnterCreatesARecordOnTheEmptyRow() {
        addRunner("First", 1);
        addRunner("Second", 2);
        c().addClub(*op)->id = 4;
        // The club is given id 4 directly so that the filter can name it.
        c().settings.filterClubId = 4;  // a new runner takes the filter's club
        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->currentRow(), 2);
        // The record dialog opens with "." as the name. The test enters a name and bib 33 and
        // accepts the dialog.
        test::whenDialogShown<RecordDialog>([](RecordDialog& d) {
            auto* name = qobject_cast<QLineEdit*>(d.fieldWidget("name"));
            QCOMPARE(name->text(), QStringLiteral("."));
            name->setText(QStringLiteral("Третий"));
            qobject_cast<QLineEdit*>(d.fieldWidget("bib"))->setText(QStringLiteral("33"));
            d.accept();
        });
        key(Qt::Key_Return);
        QCOMPARE(c().runners.count(), 3);
        QCOMPARE(cp1251ToUtf8(fieldText(c().runners[2].name)), std::string("Третий"));
        QCOMPARE(int(c().runners[2].bib), 33);
        QCOMPARE(int(c().runners[2].clubId), 4);
        // runnerByBib finds bib 33 right away, so the new record was committed with its indexes.
        QCOMPARE(c().runnerByBib(33), &c().runners[2]);
        QCOMPARE(view->currentRow(), 2);
        QVERIFY(c().modified);
    }

    // Each command that changes all records asks first. The list at the end shows the exact order
    // of questions: the plain plus key still marks all, but the plain minus and asterisk keys do
    // nothing.
    void markAllAndUnmarkAllAskFirst() {
        for (int i = 0; i < 3; ++i) addRunner("R", i + 1);
        answer(Answer::No);
        key(Qt::Key_Plus);
        QCOMPARE(int(c().runners[0].marked), 0);
        answer(Answer::Yes);
        key(Qt::Key_Plus, Qt::KeypadModifier);
        for (int i = 0; i < 3; ++i) QCOMPARE(int(c().runners[i].marked), 1);
        answer(Answer::Yes);
        key(Qt::Key_Minus, Qt::KeypadModifier);
        for (int i = 0; i < 3; ++i) QCOMPARE(int(c().runners[i].marked), 0);
        key(Qt::Key_Minus);  // the main-keyboard minus is no command
        key(Qt::Key_Asterisk, Qt::ShiftModifier);  // nor its "*" (Shift+8)
        key(Qt::Key_Asterisk);
        // Insert toggles the mark on the cursor row and moves the cursor down one row.
        key(Qt::Key_Insert);
        QCOMPARE(int(c().runners[0].marked), 1);
        QCOMPARE(view->currentRow(), 1);
        answer(Answer::Yes);
        // The keypad asterisk inverts every mark: row 0 goes from 1 to 0 and row 2 from 0 to 1.
        key(Qt::Key_Asterisk, Qt::KeypadModifier);
        QCOMPARE(int(c().runners[0].marked), 0);
        QCOMPARE(int(c().runners[2].marked), 1);
        key(Qt::Key_F11);  // clubs
        c().addClub(*op);
        answer(Answer::Yes);
        key(Qt::Key_Underscore);
        QCOMPARE(op->questions, (std::vector<std::string>{
                                      "Отметить ВСЕХ участников?", "Отметить ВСЕХ участников?",
                                      "Снять отметку у ВСЕХ участников?", "Инвертировать отметку у ВСЕХ участников?",
                                      "Снять отметку у ВСЕХ коллективов?"}));
    }

    // Filtering club 1 and sorting by number leaves Beta (10), Gamma (30) and Delta (40) in rows 0
    // to 2. Alpha keeps a fourth occupied slot behind them.
    void filterPacksAndSortsTheRunners() {
        for (int club = 1; club <= 2; ++club) c().addClub(*op);
        addRunner("Gamma", 30, 1);
        addRunner("Alpha", 20, 2);
        addRunner("Beta", 10, 1);
        addRunner("Delta", 40, 1);
        key(Qt::Key_F3);
        test::whenDialogShown<FilterDialog>([](FilterDialog& d) {
            d.clubBox()->setCurrentIndex(d.clubBox()->findData(1));
            d.sortBox()->setCurrentIndex(1);  // by number
            d.findChild<QPushButton*>(QStringLiteral("search"))->click();
        });
        // F2 brings the view back to the runners table after the filter dialog.
        key(Qt::Key_F2);
        QCOMPARE(view->mode(), ViewMode::Runners);
        QCOMPARE(view->currentRow(), 0);
        QCOMPARE(c().runners.count(), 3);
        QCOMPARE(fieldText(c().runners[0].name), std::string_view("Beta"));
        QCOMPARE(fieldText(c().runners[1].name), std::string_view("Gamma"));
        QCOMPARE(fieldText(c().runners[2].name), std::string_view("Delta"));
        QCOMPARE(c().runners.occupied(), 4);
        QCOMPARE(int(c().settings.filterClubId), 1);
        QCOMPARE(int(c().settings.filterSortKey), 1);
        // Down stops on the gap: Alpha, behind it, is out of reach until the table is packed.
        for (int i = 0; i < 5; ++i) key(Qt::Key_Down);
        QCOMPARE(view->currentRow(), 3);
    }

    // The first Space remembers row 0, and Space on row 2 swaps the two runners, so A and C change
    // places.
    void spaceSwapsTwoRunners() {
        addRunner("A", 1);
        addRunner("B", 2);
        addRunner("C", 3);
        key(Qt::Key_Space);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Space);
        QCOMPARE(fieldText(c().runners[0].name), std::string_view("C"));
        QCOMPARE(fieldText(c().runners[2].name), std::string_view("A"));
        key(Qt::Key_Space);  // remembers row 2 again; the empty row below forgets it
        key(Qt::Key_Down);
        key(Qt::Key_Space);
        QCOMPARE(fieldText(c().runners[2].name), std::string_view("A"));
    }

    // Delete removes the cursor row. Ctrl+Z puts A back at the end, row 1, with the cursor on it.
    // Alt+Backspace undoes the second delete, so the count is 2 again.
    void deleteAndUndo() {
        addRunner("A", 1);
        addRunner("B", 2);
        key(Qt::Key_Delete);
        QCOMPARE(c().runners.count(), 1);
        QCOMPARE(fieldText(c().runners[0].name), std::string_view("B"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c().runners.count(), 2);
        QCOMPARE(fieldText(c().runners[1].name), std::string_view("A"));
        QCOMPARE(view->currentRow(), 1);
        key(Qt::Key_Delete);
        key(Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(c().runners.count(), 2);
    }

    // Delete and undo of a finish line refresh the results as typing a number does.
    void deleteAndUndoOfAFinishLineRefreshTheResults() {
        MemorySettings stored;
        // The results follow document changes only while this object exists; it reads its leg
        // settings from the stored settings.
        const BonusLegSettings legs(stored);
        const ResultsFollowChanges follow(document, legs);
        RunnerRecord& r = addRunner("Early", 101);
        r.startTime = textToTime("10:00:00");
        // Runner 101 has two finish lines, 10:36:29 and 02:25:00. With both present the runner's
        // result stays 0.
        for (const char* time : {"10:36:29", "02:25:00"}) {
            FinishRecord& f = c().finish[c().createRecord(TableKind::Finish, *op)];
            f.bib = 101;
            f.time = textToTime(time);
        }
        document.commit(Change().touch(TableKind::Finish).touch(TableKind::Runners));
        QCOMPARE(r.result, 0u);
        view->setMode(ViewMode::Finish);
        view->goToRow(1);
        // Deleting a finish line asks first, and the answer is counted for cleanup.
        answer(Answer::Yes);
        key(Qt::Key_Delete);
        QCOMPARE(c().finish.count(), 1);
        // Once the 02:25:00 line is deleted, the result is 10:36:29 − 10:00:00 = 00:36:29.
        QCOMPARE(r.result, textToTime("00:36:29"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c().finish.count(), 2);
        // Undo brings back the second finish line, so the result falls back to 0 and the finish
        // time is the restored 02:25:00.
        QCOMPARE(r.result, 0u);
        QCOMPARE(r.finishTime, textToTime("02:25:00"));
    }

    // In the runners view a digit key sets the heat of the cursor row; it does not start typing a
    // number.
    void digitsSetTheHeatInTheRunnersView() {
        addRunner("A", 1);
        key(Qt::Key_7);
        QCOMPARE(c().runners[0].heat, 7u);
    }

    void clickPutsTheCursorOnTheRow() {
        for (int i = 0; i < 5; ++i) addRunner("R", i + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, rowY(3)));
        QCOMPARE(view->currentRow(), 3);
        // A click at y = 2 falls on the header and leaves the cursor on row 3.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, 2));  // the header
        QCOMPARE(view->currentRow(), 3);
    }

    // Stamping is the finish desk's (FinishTimingTest stamps through the window in every mode):
    // a right click leaves the bare view and its cursor alone.
    void rightClickLeavesTheViewAloneAndTypingHoldsTheCursor() {
        // The two finish records are created without a commit, so the finish count below shows
        // that nothing was added.
        c().createRecord(TableKind::Finish, *op);
        c().createRecord(TableKind::Finish, *op);
        for (ViewMode mode : {ViewMode::Runners, ViewMode::Finish, ViewMode::Commentator, ViewMode::Overview}) {
            view->setMode(mode);
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(50, rowY(1)));
        }
        QTest::mouseDClick(view->viewport(), Qt::RightButton, {}, QPoint(50, rowY(1)));
        QCOMPARE(c().finish.count(), 2);
        QCOMPARE(view->currentRow(), 0);
        // F3 opens the Finish view, and the digit starts typing a number. While typing, Down, a
        // left click and Ctrl+PageDown neither move the cursor nor change the mode.
        key(Qt::Key_F3);
        key(Qt::Key_1);
        QVERIFY(finishInput.typing());
        key(Qt::Key_Down);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, rowY(1)));
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(view->currentRow(), 0);
        QCOMPARE(view->mode(), ViewMode::Finish);
        // Escape ends the typing, after which Down moves the cursor again.
        key(Qt::Key_Escape);
        key(Qt::Key_Down);
        QCOMPARE(view->currentRow(), 1);
    }

    void modesCycleWithCtrlPageKeysAndTheFinishViewFindsCommittedNumbers() {
        addRunner("A", 5);
        c().runners[0].bib = 9;
        // A bib written directly is not found until the record is committed.
        QCOMPARE(c().runnerByBib(9), nullptr);  // not committed yet
        document.commit(Change().touchRecord(TableKind::Runners, 0));
        QSignalSpy spy(view, &MainView::modeChanged);
        // Four Ctrl+PageDown presses from Runners reach the Finish view.
        for (int i = 0; i < 4; ++i) key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(view->mode(), ViewMode::Finish);
        QCOMPARE(c().runnerByBib(9), &c().runners[0]);
        for (int i = 0; i < 10; ++i) key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(view->mode(), ViewMode::Overview);
        key(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(view->mode(), ViewMode::ControlPoints);
        // 9 = 4 + 4 + 1: of the ten presses only four change the mode before Overview is reached.
        // Later presses emit nothing, and the Ctrl+PageUp adds one more.
        QCOMPARE(spy.count(), 9);
    }

    void scrollLockKeepsThePointerInsideTheView() {
        // ScrollLock toggles the mouse lock.
        key(Qt::Key_ScrollLock);
        QVERIFY(view->mouseLock().locked());
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        QCursor::setPos(area.right() + 300, area.bottom() + 300);
        // QTRY_VERIFY waits until the locked pointer has been pulled back inside the view.
        QTRY_VERIFY(area.contains(QCursor::pos()));
        key(Qt::Key_ScrollLock);
        QVERIFY(!view->mouseLock().locked());
        // Once the lock is off, a pointer moved outside must still be outside 50 ms later.
        QCursor::setPos(area.right() + 300, area.top());
        QTest::qWait(50);
        QVERIFY(!area.contains(QCursor::pos()));
    }

    void paintsTheCursorRowAndTheOwnCardColour() {
        RunnerRecord& r = addRunner("Own card", 1);
        r.cardNumber = 123456;
        r.feeFlags = kFeeOwnCard;
        addRunner("Rented", 2).cardNumber = 654321;
        key(Qt::Key_Down);
        const QImage image = grab();
        // The cursor row is painted (200, 200, 255), and the other rows are white.
        QCOMPARE(image.pixelColor(3, rowY(1)), QColor(200, 200, 255));
        QCOMPARE(image.pixelColor(3, rowY(0)), QColor(Qt::white));
        // metrics().x maps a column position to a pixel x in the view.
        const int cardX = view->metrics().x(850);
        // The own-card runner's card cell is red on a row without the cursor. On the cursor row
        // the cursor colour covers the cell.
        QCOMPARE(image.pixelColor(cardX, rowY(0)), QColor(255, 100, 100));
        QCOMPARE(image.pixelColor(cardX, rowY(1)), QColor(200, 200, 255));
        // The counters are fresh for the list of clubs once the change is committed.
        c().addClub(*op);
        c().runners[0].clubId = 1;
        document.commit(Change().touchRecord(TableKind::Clubs, 0).touchRecord(TableKind::Runners, 0));
        // Painting the clubs list after the commit is what reads the fresh runner count.
        view->setMode(ViewMode::Clubs);
        grab();
        QCOMPARE(int(c().clubs[0].runnerCount), 1);
    }
};

QTEST_MAIN(MainViewTest)
#include "MainViewTest.moc"
