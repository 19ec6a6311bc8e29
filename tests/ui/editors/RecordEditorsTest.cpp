// The record editors driven through the main window with keys only, offscreen.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/CommitCounter.h"
#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "support/RecordingOperator.h"
#include "ui/editors/RecordDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using namespace kestrelon::ui;

namespace {

// Closes the dialog when a check failed before the keys did, so exec() returns.
struct CloseOnExit {
    // Held by reference, so the guard has to be destroyed while the dialog still exists; inside
    // the timer callback it is a local that goes out of scope before the dialog's exec() returns.
    RecordDialog& dialog;
    // Runs on every way out of the callback, including the early return a failing QVERIFY or
    // QCOMPARE makes, and rejects the modal dialog so its nested event loop ends and the test can
    // report the failure instead of hanging.
    ~CloseOnExit() {
        // The visibility check leaves a dialog that the played keys already accepted or rejected
        // alone, so a dialog is never closed twice.
        if (dialog.isVisible()) dialog.reject();
    }
};

// Keys go to the dialog's focus widget rather than the dialog itself, so they follow Tab and land
// where a real operator's keys would.
QWidget* focused(RecordDialog& d) {
    return d.focusWidget();
}
void type(RecordDialog& d, const QString& text) {
    // QTest::keyClicks sends every character to the widget focused when the call starts, so a
    // string that should cross fields has to be split around tab() or press().
    QTest::keyClicks(focused(d), text);
}
void press(RecordDialog& d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(focused(d), key, mods);
}
void tab(RecordDialog& d, int times) {
    // Each Tab moves one step in the dialog's tab order, so every count in the tests below depends
    // on the order of the fields.
    for (int i = 0; i < times; ++i) press(d, Qt::Key_Tab);
}
QString focusedKey(RecordDialog& d) {
    // Unnamed inner widgets are skipped upwards until a named ancestor is found; an empty string
    // comes back when nothing up the chain has a name.
    QWidget* w = focused(d);
    // The line edit inside the editable club list stands for the list.
    while (w && w->objectName().isEmpty()) w = w->parentWidget();
    // For example, the line edit inside the editable club list has no name, so its parent's "club"
    // is returned.
    return w ? w->objectName() : QString();
}

QString labelOf(RecordDialog& d, const char* key) {
    // Scans every label in the dialog and returns the text of the first whose buddy is the widget
    // registered under the key, or an empty string when none matches.
    for (QLabel* label : d.findChildren<QLabel*>()) {
        if (label->buddy() == d.fieldWidget(key)) return label->text();
    }
    return {};
}

}  // namespace

// Each test function gets a fresh main window, settings and operator from init() and loses them in
// cleanup(), so no record or commit carries over from one test to the next.
class RecordEditorsTest : public QObject {
    Q_OBJECT

    MemorySettings* settings = nullptr;
    // Collects what the window would show to the operator, so tests can require that no message
    // appeared or check the exact one that did.
    test::RecordingOperator* op = nullptr;
    MainWindow* window = nullptr;
    MainView* view = nullptr;

    Competition& c() { return window->competition(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Keys sent here reach the main view, not an open dialog; dialogs are driven through the
        // helpers above.
        QTest::keyClick(view, k, mods);
    }

    // Enter on the view with the dialog's keys played once it is open.
    void enterAndPlay(const std::function<void(RecordDialog&)>& keys) {
        // Set only once the callback has found the dialog, so a Return that opened nothing fails
        // below instead of passing silently.
        bool opened = false;
        // Return on the view enters the modal dialog's exec(), which blocks until the dialog
        // closes; this zero-delay timer is queued first and fires inside that nested event loop,
        // once the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<RecordDialog*>(QApplication::activeModalWidget());
            // A failure here only returns from the callback, which is why opened is checked again
            // after the key.
            QVERIFY(dialog);
            opened = true;
            CloseOnExit closer{*dialog};
            keys(*dialog);
        });
        // Only comes back after the dialog has closed, by the played keys or by CloseOnExit.
        key(Qt::Key_Return);
        QVERIFY(opened);
    }

private Q_SLOTS:
    void init() {
        // Settings and the operator are made before the window because the window is built on
        // them.
        settings = new MemorySettings;
        op = new test::RecordingOperator;
        window = new MainWindow(*settings, op);
        view = qobject_cast<MainView*>(window->mainView());
        // Showing the window and waiting for it to be exposed lets key events reach a visible
        // view, and the focus on the view makes key() and Return act on the list.
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        view->setFocus();
    }
    void cleanup() {
        // The window goes first since it was built on the operator and settings deleted after it.
        delete window;
        delete op;
        delete settings;
        // One test switches to English, and the others compare Russian texts, so Russian is
        // restored after every test.
        LanguageTable::current().apply(LanguageChoice::Russian);
    }

    void courseCategoryClubAndRunnerFromNothingWithKeysOnly() {
        // F12, F10, F11 and F9 bring up the lists that the checks below read as courses,
        // categories, clubs and runners; Ctrl+End before each Return moves to the end of the empty
        // list, and the Return there opens an editor for a new record.
        key(Qt::Key_F12);
        key(Qt::Key_End, Qt::ControlModifier);
        enterAndPlay([](RecordDialog& d) {
            QCOMPARE(focusedKey(d), QStringLiteral("name"));
            type(d, QStringLiteral("A"));  // replaces the selected "Cours1"
            // Seven Tabs from the name reach the controls field in this dialog's tab order.
            tab(d, 7);
            QCOMPARE(focusedKey(d), QStringLiteral("controls"));
            type(d, QStringLiteral("31"));
            // Ctrl+Return starts the next control entry without closing the dialog, while the
            // plain Return below accepts it.
            press(d, Qt::Key_Return, Qt::ControlModifier);
            // The part after the semicolon is stored as that control's value, which the checks
            // read back as control 32 with value 5.
            type(d, QStringLiteral("32;5"));
            press(d, Qt::Key_Return, Qt::ControlModifier);
            type(d, QStringLiteral("31F"));
            press(d, Qt::Key_Return);
        });
        QCOMPARE(c().courses.count(), 1);
        const CourseRecord& course = c().courses[0];
        QCOMPARE(fieldText(course.name), std::string_view("A"));
        QCOMPARE(int(course.controls[0]), 31);
        QCOMPARE(int(course.controls[1]), 32);
        QCOMPARE(int(course.controlValue[1]), 5);
        QCOMPARE(int(course.controls[2]), 51);
        // After the three entered controls the next slot stays 0.
        QCOMPARE(int(course.controls[3]), 0);
        // The time limit was never typed, so it holds 120 for the new course.
        QCOMPARE(course.timeLimitMin, 120);

        key(Qt::Key_F10);
        key(Qt::Key_End, Qt::ControlModifier);
        enterAndPlay([](RecordDialog& d) {
            type(d, QStringLiteral("M21"));
            tab(d, 1);
            QCOMPARE(focusedKey(d), QStringLiteral("courseId"));
            press(d, Qt::Key_Down);  // from "none" to the first course
            press(d, Qt::Key_Return);
        });
        QCOMPARE(c().categories.count(), 1);
        QCOMPARE(fieldText(c().categories[0].name), std::string_view("M21"));
        // The category is tied to the course by its id; course is a reference into the course
        // table, which is not touched again in this test.
        QCOMPARE(int(c().categories[0].courseId), course.id);

        key(Qt::Key_F11);
        key(Qt::Key_End, Qt::ControlModifier);
        enterAndPlay([](RecordDialog& d) {
            type(d, QStringLiteral("Lesovik"));
            press(d, Qt::Key_Return);
        });
        QCOMPARE(c().clubs.count(), 1);

        key(Qt::Key_F9);
        key(Qt::Key_End, Qt::ControlModifier);
        // Created just before the runner dialog, so only that dialog's commits are counted: the
        // runner and its found club must come in as exactly one commit.
        const test::CommitCounter commits(window->document());
        enterAndPlay([](RecordDialog& d) {
            type(d, QStringLiteral("Smith John"));  // the selected "." goes
            tab(d, 1);
            press(d, Qt::Key_Down);  // the first category
            // Two Tabs from the category reach the birth year, passing over one field.
            tab(d, 2);
            QCOMPARE(focusedKey(d), QStringLiteral("birthYear"));
            // A two-digit year is widened by the editor: 85 is read back as 1985.
            type(d, QStringLiteral("85"));
            tab(d, 1);
            QCOMPARE(focusedKey(d), QStringLiteral("club"));
            // The typed text is the name of the existing club, so the runner gets that club's id
            // instead of a new club.
            type(d, QStringLiteral("Lesovik"));
            press(d, Qt::Key_Return);
        });
        QCOMPARE(c().runners.count(), 1);
        const RunnerRecord& r = c().runners[0];
        QCOMPARE(fieldText(r.name), std::string_view("Smith John"));
        QCOMPARE(int(r.categoryId), c().categories[0].id);
        QCOMPARE(int(r.clubId), c().clubs[0].id);
        QCOMPARE(int(r.birthYear), 1985);
        QCOMPARE(c().clubs.count(), 1);  // the typed club was found, not made again
        QCOMPARE(r.id, 1);
        // A document counts as modified after the accepted runner, and the list's current row is
        // the new runner's row 0.
        QVERIFY(window->document().modified());
        QCOMPARE(commits.commits, 1);
        QCOMPARE(view->currentRow(), 0);
        QVERIFY(op->messages.empty());
    }

    void aRefusedRangeKeepsTheFocusAndEscChangesNothing() {
        // The runner is added directly and never committed, so the counter made below starts from
        // zero and any commit by the dialog would show.
        RunnerRecord* r = c().addRunner(*op);
        setFieldText(r->name, "Keep");
        r->bib = 7;
        const test::CommitCounter commits(window->document());
        // Ctrl+Home selects the first row, which is this runner.
        key(Qt::Key_Home, Qt::ControlModifier);
        bool stayedOpen = false;
        enterAndPlay([&](RecordDialog& d) {
            type(d, QStringLiteral("Changed"));
            // Six Tabs from the name land on the bib field.
            tab(d, 6);
            QCOMPARE(focusedKey(d), QStringLiteral("bib"));
            // 40000 lies above the bib range the editor accepts, so Return must refuse it.
            type(d, QStringLiteral("40000"));
            press(d, Qt::Key_Return);
            // Read before Escape, since Escape closes the dialog.
            stayedOpen = d.isVisible();
            QCOMPARE(focusedKey(d), QStringLiteral("bib"));
            // Escape drops the whole edit, the already typed name "Changed" included.
            press(d, Qt::Key_Escape);
        });
        QVERIFY(stayedOpen);
        // Exactly one message, the range text asking for a whole number from 0 to 30000.
        QCOMPARE(op->messages, std::vector<std::string>{"Введите целое число от 0 до 30000."});
        QCOMPARE(fieldText(r->name), std::string_view("Keep"));
        QCOMPARE(int(r->bib), 7);
        QCOMPARE(commits.commits, 0);
    }

    void okOnAnUntouchedEditorRewritesNothingFromItsTexts() {
        CourseRecord* course = c().addCourse(*op);
        // Slot 1 is left at 0, so 33 sits after a gap that the controls text would end at;
        // rewriting the course from that text would lose 33.
        course->controls[0] = 31;
        course->controls[2] = 33;  // after a gap the order text would close
        RunnerRecord* r = c().addRunner(*op);
        // 3600050 hundredths is 10:00:00.50; the editor's text shows whole seconds, so rewriting
        // from it would drop the .50.
        r->startTime = 3600050;  // hundredths the 1 s text does not show
        key(Qt::Key_F12);
        key(Qt::Key_Home, Qt::ControlModifier);
        // Ok without a single edit must leave every stored value exactly as it was.
        enterAndPlay([](RecordDialog& d) { press(d, Qt::Key_Return); });
        QCOMPARE(int(course->controls[2]), 33);
        key(Qt::Key_F9);
        enterAndPlay([](RecordDialog& d) { press(d, Qt::Key_Return); });
        QCOMPARE(r->startTime, 3600050u);
    }

    void theLanguageSwitchChangesTheLabels() {
        // The runner list is empty, so Return below opens an editor on the empty row, for a new
        // runner.
        key(Qt::Key_F9);
        QString russian, english, englishCaption;
        enterAndPlay([&](RecordDialog& d) {
            russian = labelOf(d, "name");
            press(d, Qt::Key_Escape);
        });
        // Switching the language through the window must also reach a dialog opened after it;
        // cleanup() switches back to Russian.
        window->setLanguage(LanguageChoice::English);
        enterAndPlay([&](RecordDialog& d) {
            english = labelOf(d, "name");
            englishCaption = d.windowTitle();
            press(d, Qt::Key_Escape);
        });
        QCOMPARE(russian, QStringLiteral("Фамилия, имя"));
        QCOMPARE(english, QStringLiteral("Name, surname"));
        QCOMPARE(englishCaption, QStringLiteral("Edit"));
        QCOMPARE(c().runners.count(), 0);  // Esc on the empty row created nothing
    }

    void ctrlEnterOnAFinishLineOpensANewRunnerWithItsNumber() {
        // Appended straight to the finish table; 3900000 hundredths is 10:50:00.
        FinishRecord* line = c().finish.append();
        line->bib = 33;
        line->time = 3900000;
        // F3 shows the finish list and Ctrl+Home puts the cursor on this line.
        key(Qt::Key_F3);
        key(Qt::Key_Home, Qt::ControlModifier);
        bool opened = false;
        // Written out instead of enterAndPlay because the dialog is opened with Ctrl+Return, not
        // Return.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<RecordDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            opened = true;
            CloseOnExit closer{*d};
            // The new runner's editor opens with the bib of the finish line already filled in.
            QCOMPARE(qobject_cast<QLineEdit*>(d->fieldWidget("bib"))->text(), QStringLiteral("33"));
            type(*d, QStringLiteral("Late Runner"));
            press(*d, Qt::Key_Return);
        });
        key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(opened);
        QCOMPARE(c().runners.count(), 1);
        QCOMPARE(fieldText(c().runners[0].name), std::string_view("Late Runner"));
        QCOMPARE(c().runnerByBib(33), &c().runners[0]);
        // Once the runner exists, the finish line with bib 33 counts as that runner's one
        // crossing.
        QCOMPARE(int(c().lapCount[33]), 1);
    }

    void competitionInformationFromTheEditMenu() {
        QAction* action = nullptr;
        // The Edit menu is searched by its Russian text, the language every test starts with; if
        // two items matched, the last one found would be taken.
        for (QAction* a : window->topMenu(MenuPosition::Edit)->actions()) {
            if (a->text() == QStringLiteral("Информация о соревнованиях...")) action = a;
        }
        QVERIFY(action && action->isEnabled());
        bool opened = false;
        // trigger() runs the dialog's exec() before it returns, so the keys are played from a
        // timer queued first, as in enterAndPlay.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<RecordDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            opened = true;
            CloseOnExit closer{*d};
            QCOMPARE(d->windowTitle(), QStringLiteral("Информация о соревнованиях"));
            type(*d, QStringLiteral("Cup"));
            // Ctrl+Return moves to the second title line without closing the dialog.
            press(*d, Qt::Key_Return, Qt::ControlModifier);
            type(*d, QStringLiteral("Day 1"));
            press(*d, Qt::Key_Return);
        });
        action->trigger();
        QVERIFY(opened);
        QCOMPARE(fieldText(c().settings.title[0]), std::string_view("Cup"));
        QCOMPARE(fieldText(c().settings.title[1]), std::string_view("Day 1"));
        QCOMPARE(int(c().settings.relayLegs), 3);  // 0 is stored as 3
        QVERIFY(window->document().modified());
    }
};

QTEST_MAIN(RecordEditorsTest)
#include "RecordEditorsTest.moc"
