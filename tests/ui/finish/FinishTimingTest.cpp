// Hand timing through the finish controller: stamping, number typing with live place, the
// finish view's keys, the clock and beeper, the finish dialogs, and the wiring into the window.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/services/Clock.h"
#include "core/settings/DataFolder.h"
#include "core/text/Cp1251.h"
#include "core/document/Document.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/services/Random.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/UserSettings.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "timing/FinishList.h"
#include "ui/cardreading/BonusLegsDialog.h"
#include "ui/finish/FinishPrepareDialog.h"
#include "ui/finish/FinishStatusDialog.h"
#include "evaluation/FinishEntrySink.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/WindowServices.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using namespace kestrelon::ui;

namespace {

// Time of day is whatever the test last put into now, in the hundredths produced by hms(), so
// every stamp gets an exactly known time.
class FixedClock : public Clock {
public:
    std::uint32_t now = 0;
    std::uint32_t timeOfDay() const override { return now; }
};

// Records the path of each sound instead of playing it, so the beeper can be checked offscreen.
class RecordingSound : public SoundPlayer {
public:
    QStringList played;
    void play(std::string_view path) override { played << QString::fromStdString(std::string(path)); }
};

// Hundredths of a second since midnight: hms(10, 0, 0) is 36000 s, or 3600000, and hms(1, 5, 0) is
// 390000; the largest time of day, 23:59:59.99, is 8639999 and fits in an int.
constexpr std::uint32_t hms(int h, int m, int s, int hundredths = 0) {
    return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 100 + hundredths);
}

bool sendKey(FinishTiming& timing, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes straight to the controller, bypassing the view; the returned flag says
    // whether the controller took the key (true) or left it to the view (false).
    const QKeyEvent event(QEvent::KeyPress, code, modifiers);
    return timing.handleFinishKey(&event);
}

bool sendMouse(FinishTiming& timing, QEvent::Type type, Qt::MouseButton button) {
    // The same point serves as local and scene position, and the button is both the one that
    // changed and the only one held.
    const QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    return timing.handleStampClick(&event);
}

}  // namespace

// The plain members (settings, clock, sound, random and sink) are built once with the test object
// and keep their state between test functions, while init() remakes the document, the operator,
// the services and the controller before each one.
class FinishTimingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Russian is applied because several tests compare Russian operator texts.
        LanguageTable::current().apply(LanguageChoice::Russian);
        m_document = std::make_unique<Document>();
        m_op = std::make_unique<test::RecordingOperator>();
        // Every test starts with the fake clock at 10:00:00.
        m_clock.now = hms(10, 0, 0);
        m_bonusLegs = std::make_unique<BonusLegSettings>(m_settings);
        // The services hold references to the document, the operator, the settings and the other
        // members, so all of them have to outlive the controller built on them next.
        m_services = std::make_unique<WindowServices>(
            WindowServices{*m_document, *m_op, m_settings, m_clock, m_sound, m_random, *m_bonusLegs, m_sink});
        m_timing = std::make_unique<FinishTiming>(*m_services, nullptr);
    }

    void rightPressAndDoubleClickEachStamp() {
        Competition& c = m_document->competition();
        // A right press and a right double-click each take a stamp; a left press is left to the
        // view, so two lines come out, both at 10:00:00 because the clock never moved.
        QVERIFY(sendMouse(*m_timing, QEvent::MouseButtonPress, Qt::RightButton));
        QVERIFY(sendMouse(*m_timing, QEvent::MouseButtonDblClick, Qt::RightButton));
        QVERIFY(!sendMouse(*m_timing, QEvent::MouseButtonPress, Qt::LeftButton));
        QCOMPARE(c.finish.count(), 2);
        QCOMPARE(c.finish[0].time, hms(10, 0, 0));
        // With the next-day flag set, a stamp is moved a full day on: the same 10:00:00 is stored
        // plus kDayLength.
        m_timing->setNextDay(true);
        m_timing->stamp();
        QCOMPARE(c.finish[2].time, hms(10, 0, 0) + kDayLength);
    }

    void typedNumberGetsItsLivePlaceAndAutosaveAsksForAName() {
        Competition& c = m_document->competition();
        // Autosave is switched on while the document has no file name, so every stamp leads to an
        // operator message.
        c.settings.finishAutosave = 1;
        for (int bib : {15, 16}) {
            RunnerRecord& r = *c.runners.append();
            r.bib = static_cast<std::uint16_t>(bib);
            r.startTime = hms(9, 0, 0);
        }
        // The appended runners are committed as a change to the runner table before timing looks
        // them up by bib.
        m_document->commit(Change().touch(TableKind::Runners));
        m_clock.now = hms(10, 0, 0);
        m_timing->stamp();
        m_clock.now = hms(10, 5, 0);
        // The controller stamps from the value of its last clock tick, so the tick is needed for
        // the second stamp to read 10:05:00.
        m_timing->timers().tickClock();
        m_timing->stamp();
        QCOMPARE(m_op->messages.size(), std::size_t(2));  // autosave without a file name, each stamp
        QVERIFY(QString::fromStdString(m_op->messages[0]).startsWith(QString::fromUtf8("Сначала сохраните")));

        // The spy counts one row change for each typed digit while typing the number.
        QSignalSpy row(m_timing.get(), &FinishTiming::finishRowChanged);
        finishCursor(c) = 1;
        QVERIFY(sendKey(*m_timing, Qt::Key_1));
        QVERIFY(sendKey(*m_timing, Qt::Key_5));
        QVERIFY(m_timing->isTypingBib());
        QCOMPARE(m_timing->typedBib(), 15);
        QCOMPARE(row.count(), 2);
        // Navigation and Delete do nothing while typing.
        QVERIFY(sendKey(*m_timing, Qt::Key_Down));
        QVERIFY(sendKey(*m_timing, Qt::Key_Delete));
        QCOMPARE(finishCursor(c), 1);
        // Return stores 15 on the line and moves the cursor one line down; 10:05:00 less the
        // 9:00:00 start gives the 1:05:00 result, ranked first among the results so far.
        QVERIFY(sendKey(*m_timing, Qt::Key_Return));
        QCOMPARE(c.finish[1].bib, 15);
        QCOMPARE(finishCursor(c), 2);
        QCOMPARE(c.runnerByBib(15)->result, hms(1, 5, 0));
        QCOMPARE(c.runnerByBib(15)->place, 1);
        // One more message appears after the number is stored, again from autosave.
        QCOMPARE(m_op->messages.size(), std::size_t(3));

        finishCursor(c) = 0;
        // Keypad Enter stores the number like Return; 16 crossed at 10:00:00, so its 1:00:00 beats
        // 15 and takes place 1.
        for (int code : {Qt::Key_1, Qt::Key_6, Qt::Key_Enter}) sendKey(*m_timing, code);
        QCOMPARE(c.runnerByBib(16)->place, 1);
        QCOMPARE(c.runnerByBib(15)->place, 1);  // a place is stored only when its own number is entered
    }

    // A crossing stamped before the runner's start: no result, the number stays on the line; deleting
    // the line brings back the earlier crossing's result at once, as typing would.
    void aFinishBeforeTheStartAndItsDeleteRefreshTheResults() {
        Competition& c = m_document->competition();
        RunnerRecord& r = *c.runners.append();
        // The category id is set so that the runner is one that can get a place.
        r.bib = 101;
        r.categoryId = 1;
        r.startTime = hms(10, 0, 0);
        FinishRecord& earlier = *c.finish.append();
        earlier.bib = 101;
        earlier.time = hms(10, 36, 29);
        // The records were appended without a commit, so the indexes have to be rebuilt before the
        // controller can find bib 101.
        Document::rebuildIndexes(c);
        m_clock.now = hms(2, 25, 0);
        // The clock is moved to 2:25:00, before the 10:00 start, and ticked so the stamp takes
        // that time.
        m_timing->timers().tickClock();
        m_timing->stamp();
        QCOMPARE(c.finish.count(), 2);
        finishCursor(c) = 1;
        for (int code : {Qt::Key_1, Qt::Key_0, Qt::Key_1, Qt::Key_Return}) sendKey(*m_timing, code);
        QCOMPARE(int(c.finish[1].bib), 101);
        // The runner's finish time follows the newly typed line even though it lies before the
        // start, while result and place stay 0.
        QCOMPARE(r.finishTime, hms(2, 25, 0));
        QCOMPARE(r.result, 0u);
        QCOMPARE(int(r.place), 0);

        // The queued Yes answers the question Delete asks before removing a line.
        m_op->answers = {Answer::Yes};
        finishCursor(c) = 1;
        QVERIFY(sendKey(*m_timing, Qt::Key_Delete));
        QCOMPARE(c.finish.count(), 1);
        // With the early line gone, the 10:36:29 crossing gives the finish again, 36:29 after the
        // start, and remains the one crossing counted.
        QCOMPARE(r.finishTime, hms(10, 36, 29));
        QCOMPARE(r.result, hms(0, 36, 29));
        QCOMPARE(c.lapCount[101], 1);
        QVERIFY(m_document->modified());
    }

    void escapeBackspaceInsertDeleteAndCtrlEnter() {
        Competition& c = m_document->competition();
        c.finish.append()->bib = 7;
        c.finish.append();
        finishCursor(c) = 1;
        // Backspace removes the last typed digit, so 4 and 2 followed by Backspace leave 4.
        for (int code : {Qt::Key_4, Qt::Key_2, Qt::Key_Backspace}) sendKey(*m_timing, code);
        QCOMPARE(m_timing->typedBib(), 4);
        // Escape while typing throws the number away, and the line keeps its empty bib.
        QVERIFY(sendKey(*m_timing, Qt::Key_Escape));
        QVERIFY(!m_timing->isTypingBib());
        QCOMPARE(c.finish[1].bib, 0);
        // Not typing: Esc, Backspace and Down belong to the view.
        QVERIFY(!sendKey(*m_timing, Qt::Key_Escape));
        QVERIFY(!sendKey(*m_timing, Qt::Key_Down));

        finishCursor(c) = 0;
        QSignalSpy edit(m_timing.get(), &FinishTiming::editRunnerRequested);
        // Ctrl+Return on a line with a bib asks for that runner's editor, carrying the bib as the
        // signal's argument.
        QVERIFY(sendKey(*m_timing, Qt::Key_Return, Qt::ControlModifier));
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit.at(0).at(0).toInt(), 7);
        // Insert leaves the line's source equal to kFinishMarkBit and moves the cursor to the next
        // line.
        QVERIFY(sendKey(*m_timing, Qt::Key_Insert));
        QCOMPARE(c.finish[0].source, kFinishMarkBit);
        QCOMPARE(finishCursor(c), 1);

        m_op->answers = {Answer::No, Answer::Yes};
        QVERIFY(sendKey(*m_timing, Qt::Key_Delete));
        QCOMPARE(c.finish.count(), 2);
        QVERIFY(sendKey(*m_timing, Qt::Key_Delete));
        QCOMPARE(c.finish.count(), 1);
        QCOMPARE(QString::fromStdString(m_op->questions.back()), QString::fromUtf8("Удалить строку финиша?"));
    }

    void clockFollowsThePrecisionAndCatchesUpForAStamp() {
        Competition& c = m_document->competition();
        // The checks show the clock holding tenths at this precision: the .05 tick shows nothing
        // extra, and the .15 tick shows 10:00:00.10.
        c.settings.timePrecision = 1;
        m_clock.now = hms(10, 0, 0, 5);
        m_timing->timers().tickClock();
        m_clock.now = hms(10, 0, 0, 15);
        m_timing->timers().tickClock();
        QCOMPARE(m_timing->timers().clockValue(), hms(10, 0, 0, 10));
        // No tick for longer than 100 ms: the stamp reads the clock itself.
        m_clock.now = hms(10, 0, 7, 50);
        // More than 100 ms of real time pass without a tick while the fake clock has moved 7.35 s
        // on, so the stamp must read the fresh time rather than the stale 10:00:00.10.
        QTest::qWait(120);
        m_timing->stamp();
        QCOMPARE(c.finish[0].time, hms(10, 0, 7));
    }

    void beeperPlaysFromTheDataFolderWhenOn() {
        // The data folder is set in the shared settings; the sound paths below are joined from it.
        m_settings.writeString("Setup", "dataDir", "/data/finish");
        m_clock.now = hms(10, 0, 58);
        // With the beeper still off, a tick plays nothing.
        m_timing->timers().tickBeeper();
        QVERIFY(m_sound.played.isEmpty());
        m_timing->timers().setBeeperOn(true);
        m_clock.now = hms(10, 0, 59);
        m_timing->timers().tickBeeper();
        // With the beeper on, the ticks at 10:00:59 and at 10:01:00 each play one file from the
        // data folder.
        m_clock.now = hms(10, 1, 0);
        m_timing->timers().tickBeeper();
        QCOMPARE(m_sound.played, (QStringList{"/data/finish/0.wav", "/data/finish/1.wav"}));
    }

    void statusDialogAppliesEachNumberAndRemembersTheStatus() {
        Competition& c = m_document->competition();
        RunnerRecord& r = *c.runners.append();
        r.bib = 12;
        // The runner is committed as a change to its own record, so the dialog can find bib 12.
        m_document->commit(Change().touchRecord(TableKind::Runners, 0));
        // The callback drives the dialog once editStatuses() shows it.
        test::whenDialogShown<FinishStatusDialog>([](FinishStatusDialog& dialog) {
            // Renames status slot 2; the name is stored in the competition settings.
            dialog.setName(2, QString::fromUtf8("Опоздал"));
            dialog.setBib(QStringLiteral("12"));
            dialog.setStatus(8);
            // Applying a number clears the bib field for the next one.
            dialog.applyAndNext();
            QVERIFY(dialog.bibText().isEmpty());
            // No runner has bib 99, so applying it leads to the operator message checked below.
            dialog.setBib(QStringLiteral("99"));
            dialog.applyAndNext();
            dialog.reject();
        });
        m_timing->editStatuses();
        QCOMPARE(r.status, StatusDidNotStart);
        QCOMPARE(c.finish.count(), 1);
        // Across both numbers exactly one finish line appears, at the last hundredth of the day.
        QCOMPARE(c.finish[0].time, hms(23, 59, 59, 99));
        QCOMPARE(m_op->messages.back(), std::string("Участника с таким номером в базе данных нет!"));
        // Status names are stored as CP1251 text in fixed fields, so they are converted before the
        // compare.
        QCOMPARE(QString::fromStdString(cp1251ToUtf8(fieldText(c.settings.statusNames[2]))),
                 QString::fromUtf8("Опоздал"));
        QCOMPARE(m_timing->lastStatusChosen(), 8);
        // The next time it opens, the dialog starts with the remembered status and an empty bib
        // field.
        test::whenDialogShown<FinishStatusDialog>([](FinishStatusDialog& dialog) {
            QCOMPARE(dialog.status(), 8);
            QVERIFY(dialog.bibText().isEmpty());
            dialog.reject();
        });
        m_timing->editStatuses();
    }

    void prepareDialogStartsAllTicked() {
        Competition& c = m_document->competition();
        // One finish line and one readout exist, so the preparation has something to clear.
        c.finish.append()->time = 5;
        c.readouts.append();
        test::whenDialogShown<FinishPrepareDialog>([](FinishPrepareDialog& dialog) {
            const FinishPreparation choice = dialog.choice();
            QVERIFY(choice.clearFinish && choice.restoreRunners && choice.clearReadouts);
            // The third flag is left false, and the readout stays while the finish table is
            // emptied.
            dialog.setChoice({true, true, false});
            dialog.accept();
        });
        m_timing->prepareFinish();
        QCOMPARE(c.finish.count(), 0);
        QCOMPARE(c.readouts.count(), 1);
    }

    void bonusLegsDialogLoadsTheStoredPairsEvenWhenCancelled() {
        // The pair 31 to 32 is written to the settings only; the controller's list in use is still
        // empty, as the next check shows.
        writeBonusLegs(m_settings, BonusLegs{{{31, 32}}});
        QCOMPARE(m_timing->bonusLegs().inUse()[0].fromCode, 0);
        test::whenDialogShown<BonusLegsDialog>([](BonusLegsDialog& dialog) {
            QCOMPARE(dialog.legs()[0].toCode, 32);
            dialog.reject();
        });
        // Opening the dialog loads the stored pairs into the controller even when the dialog is
        // cancelled.
        m_timing->editBonusLegs();
        QCOMPARE(m_timing->bonusLegs().inUse()[0].toCode, 32);
        test::whenDialogShown<BonusLegsDialog>([](BonusLegsDialog& dialog) {
            // Accepting stores every pair, the empty first one included.
            dialog.setLegs(BonusLegs{{{0, 0}, {40, 41}}});
            dialog.accept();
        });
        m_timing->editBonusLegs();
        QCOMPARE(m_timing->bonusLegs().inUse()[1].fromCode, 40);
        QCOMPARE(m_settings.readInt("Bonus", "e1", 0), 41);
        // The default of -1 tells a missing key from a stored 0.
        QCOMPARE(m_settings.readInt("Bonus", "s0", -1), 0);
    }

    void mainWindowStampsOnRightClickAndTakesFinishKeys() {
        // A local window with its own settings and operator, separate from the controller made in
        // init().
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        FinishTiming* timing = window.features().finish;
        QVERIFY(timing);
        QStringList service;
        // The Service menu is read in Russian, the language init() applied.
        for (QAction* action : window.topMenu(MenuPosition::Service)->actions()) service << action->text();
        for (const char* text : {"Снятие/восстановление", "Автосохранение финиша", "Сохранить финиш...",
                                 "Читать финиш...", "Подготовка финиша...", "Бонусные перегоны..."}) {
            QVERIFY2(service.contains(QString::fromUtf8(text)), text);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* view = window.mainView();
        // Through the window system, as a real mouse: a double-click arrives as a press, a
        // release, a double-click and a release.
        QWindow* handle = window.windowHandle();
        const QPoint inView = view->mapTo(&window, view->rect().center());
        Competition& c = window.competition();
        QTest::mouseClick(handle, Qt::RightButton, {}, inView);
        // One right click takes one stamp.
        QCOMPARE(c.finish.count(), 1);
        QTest::mouseDClick(handle, Qt::RightButton, {}, inView);
        // A double-click takes two more stamps, one for its press and one for the double-click, as
        // in the first test.
        QCOMPARE(c.finish.count(), 3);
        QTest::mouseClick(handle, Qt::LeftButton, {}, inView);
        // A left click takes no stamp.
        QCOMPARE(c.finish.count(), 3);
        // In every mode: lists and display pages.
        for (ViewMode mode : {ViewMode::Runners, ViewMode::Finish, ViewMode::Commentator, ViewMode::Overview}) {
            c.view.mode = mode;
            QTest::mouseClick(handle, Qt::RightButton, {}, inView);
        }
        // Each of the four modes takes a right-click stamp: 3 + 4 = 7.
        QCOMPARE(c.finish.count(), 7);
        c.view.mode = ViewMode::Runners;

        // Keys go to the finish view only while it is shown.
        view->setFocusPolicy(Qt::StrongFocus);
        view->setFocus();
        finishCursor(c) = 0;
        QTest::keyClick(view, Qt::Key_7);
        // In the runner list the digit is not taken for a finish number.
        QVERIFY(!timing->isTypingBib());
        c.view.mode = ViewMode::Finish;
        QTest::keyClick(view, Qt::Key_7);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(c.finish[0].bib, 7);
    }

    // A number without runner and a runner's second crossing are taken as typed; the line is
    // shaded and the status bar says why, without a question, so typing goes on.
    void aStrayNumberOrASecondCrossingIsTakenShadedAndNoted() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // Russian is set explicitly because the status bar texts checked below are Russian.
        window.setLanguage(LanguageChoice::Russian);
        auto* view = qobject_cast<MainView*>(window.mainView());
        Competition& c = window.competition();
        for (int bib : {101, 102}) c.runners.append()->bib = static_cast<std::uint16_t>(bib);
        // The runners are committed so their bibs can be found while typing.
        window.document().commit(Change().touch(TableKind::Runners));
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setMode(ViewMode::Finish);
        view->setFocus();
        const auto typeNumber = [view](const char* digits) {
            // Each digit character is mapped onto the key codes from Key_0, and Return stores the
            // number.
            for (const char* d = digits; *d; ++d) QTest::keyClick(view, Qt::Key(Qt::Key_0 + (*d - '0')));
            QTest::keyClick(view, Qt::Key_Return);
        };
        QStatusBar* bar = window.statusBar();

        // Without a single stamp, every typed number makes its own line, five in all below.
        typeNumber("999");
        QCOMPARE(bar->currentMessage(), QStringLiteral("номер 999: нет участника"));
        typeNumber("101");
        QCOMPARE(bar->currentMessage(), QString());  // a good number clears the note
        typeNumber("101");
        QCOMPARE(bar->currentMessage(), QStringLiteral("номер 101: второе пересечение"));
        window.setLanguage(LanguageChoice::English);
        typeNumber("101");
        // The note counts the crossing: the third 101 is named as crossing 3 in English.
        QCOMPARE(bar->currentMessage(), QStringLiteral("bib 101: crossing 3"));
        typeNumber("102");
        QCOMPARE(bar->currentMessage(), QString());
        window.setLanguage(LanguageChoice::Russian);

        QCOMPARE(c.finish.count(), 5);
        const int stored[] = {999, 101, 101, 101, 102};
        for (int row = 0; row < 5; ++row) QCOMPARE(int(c.finish[row].bib), stored[row]);
        // After the last number the current row is 5, one past the five lines.
        QCOMPARE(view->currentRow(), 5);
        // No message or question was raised, so typing never paused.
        QVERIFY(op.messages.empty());

        // The view is painted into an image so the row background can be read as pixel colors.
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view->render(painter, image.rect());
        painter.end();
        const ListMetrics& m = view->metrics();
        const QColor shaded(255, 236, 179);
        const bool shadedRows[] = {true, false, true, true, false};
        for (int row = 0; row < 5; ++row) {
            // A row's top lies below the header by its offset from the first shown row times the
            // row height; the pixel at (2, top + 2) lies just inside the row.
            const int top = m.headerHeight() + (row - view->firstRow()) * m.rowHeight();
            QCOMPARE(image.pixelColor(2, top + 2) == shaded, shadedRows[row]);
        }
    }

private:
    // Members are destroyed in reverse order, so m_timing, declared last, goes first, before the
    // services and everything they refer to.
    std::unique_ptr<Document> m_document;
    std::unique_ptr<test::RecordingOperator> m_op;
    MemorySettings m_settings;
    FixedClock m_clock;
    RecordingSound m_sound;
    // Passed to the services only; no test here reads it.
    RandomGenerator m_random;
    // The finish entry sink given to the services.
    IdleFinishEntrySink m_sink;
    std::unique_ptr<BonusLegSettings> m_bonusLegs;
    std::unique_ptr<WindowServices> m_services;
    std::unique_ptr<FinishTiming> m_timing;
};

QTEST_MAIN(FinishTimingTest)
#include "FinishTimingTest.moc"
