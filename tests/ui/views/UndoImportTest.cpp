// Undoing an imported file from the window: Ctrl+Z, the Edit menu's "Отменить импорт", the
// status-bar notices and the refusal after a later edit.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QtTest>

#include "core/document/SampleCompetition.h"
#include "core/settings/UserSettings.h"
#include "core/text/Language.h"
#include "exchange/IofImport.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using namespace kestrelon::ui;

namespace {

// An IOF XML 3.0 entry list with two people from one club in two classes; importing it takes the
// sample's 60 runners to 62.
constexpr const char* kEntries =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n"
    "<PersonEntry><Person><Name><Family>Novák</Family><Given>Jiří</Given></Name></Person>"
    "<Organisation><Name>OK Praha</Name></Organisation><Class><Name>H21</Name></Class></PersonEntry>\n"
    "<PersonEntry><Person><Name><Family>Berg</Family><Given>Åsa</Given></Name></Person>"
    "<Organisation><Name>OK Praha</Name></Organisation><Class><Name>D21</Name></Class></PersonEntry>\n"
    "</EntryList>\n";

// Members are built in declaration order: settings and op must exist before window takes them, and
// view and c are read from window once it is built.
struct Window {
    MemorySettings settings;
    test::RecordingOperator op;
    MainWindow window{settings, &op};
    MainView* view = qobject_cast<MainView*>(window.mainView());
    Competition& c = window.competition();

    Window() {
        buildSampleCompetition(c);
        // The sample is committed as one change over everything, so the import in each test
        // follows as a step of its own.
        window.document().commit(Change::all());
    }
    // Found by object name, since its caption changes with the file name and the language.
    QAction* undoImport() const { return window.topMenu(MenuPosition::Edit)->findChild<QAction*>("undoImport"); }
    // The transient status-bar message, where the import and undo notices appear.
    QString status() const { return window.statusBar()->currentMessage(); }
    void import() {
        // The last argument is the file name that the notice and the action caption quote.
        QVERIFY(importIofBytes(window.document(), kEntries, false, "entries.xml").ok);
        QCOMPARE(c.runners.count(), 62);
    }
    // Sent as a key press to the view, so it goes through the window's shortcut handling.
    void ctrlZ() { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }
};

}  // namespace

class UndoImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void ctrlZTakesTheWholeFileBackAndKeepsALaterStamp() {
        Window w;
        // Before any import the action exists but is disabled.
        QVERIFY(w.undoImport() && !w.undoImport()->isEnabled());
        // Saved so the undo can be shown to remove any club the import added.
        const int clubs = w.c.clubs.count();
        w.import();
        QCOMPARE(w.status(), QStringLiteral("Импорт «entries.xml» можно отменить: Ctrl+Z или Редактирование > "
                                            "Отменить импорт."));
        QVERIFY(w.undoImport()->isEnabled());
        QCOMPARE(w.undoImport()->text(), QStringLiteral("Отменить импорт «entries.xml»"));

        // A finish crossing in between is another table: it stays.
        const int finish = w.c.finish.count();
        // A stamp appended to the finish table and committed as a change to that one record.
        w.c.finish.append()->time = 4242;
        w.window.document().commit(Change().touchRecord(TableKind::Finish, finish));

        w.ctrlZ();
        QCOMPARE(w.c.runners.count(), 60);
        QCOMPARE(w.c.clubs.count(), clubs);
        // The undo took back runners and clubs but kept the later finish record.
        QCOMPARE(w.c.finish.count(), finish + 1);
        QCOMPARE(w.status(), QStringLiteral("Импорт «entries.xml» отменён."));
        QVERIFY(!w.undoImport()->isEnabled());
        QCOMPARE(w.undoImport()->text(), QStringLiteral("Отменить импорт"));
        // A successful undo sends nothing to the operator.
        QVERIFY(w.op.messages.empty());
    }

    void aDeleteAfterTheImportComesFirstAndThenTheImportIsRefused() {
        Window w;
        w.import();
        QMenu* edit = w.window.topMenu(MenuPosition::Edit);
        QAction* undo = nullptr;
        QAction* remove = nullptr;
        for (QAction* a : edit->actions()) {
            if (a->text() == QStringLiteral("Отменить")) undo = a;
            if (a->text() == QStringLiteral("Удалить")) remove = a;
        }
        QVERIFY(undo && remove);
        const auto actions = edit->actions();
        // The Undo-import item must sit right after plain Undo in the Edit menu.
        QCOMPARE(actions.indexOf(w.undoImport()), actions.indexOf(undo) + 1);  // beside Undo
        remove->trigger();  // the first runner
        QCOMPARE(w.c.runners.count(), 61);
        // Plain Undo reverses the newest change, the delete, and leaves the imported runners.
        undo->trigger();  // Edit > Undo: the delete, newest first
        QCOMPARE(w.c.runners.count(), 62);

        // The runners table was changed after the import, even though that change was undone, so
        // the import undo is refused, reported once, and nothing changes.
        w.undoImport()->trigger();  // the runners changed after the import
        QCOMPARE(w.c.runners.count(), 62);
        QCOMPARE(w.op.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(w.op.messages[0]),
                 QStringLiteral("Импорт «entries.xml» уже нельзя отменить: после него изменены таблицы "
                                "(участники). Ничего не изменено."));
        // After a refusal the action stays disabled.
        QVERIFY(!w.undoImport()->isEnabled());
    }

    void aFinishLineDeletedAfterTheImportComesBackFirst() {
        Window w;
        w.import();
        w.view->setMode(ViewMode::Finish);
        const int finish = w.c.finish.count();
        // The queued Yes answers the confirmation that the Delete key asks for.
        w.op.answers.push_back(Answer::Yes);  // "delete the finish line?"
        QTest::keyClick(w.view, Qt::Key_Delete);
        QCOMPARE(w.c.finish.count(), finish - 1);
        // The first Ctrl+Z restores the finish line and keeps the imported runners; the second
        // takes back the import.
        w.ctrlZ();
        QCOMPARE(w.c.finish.count(), finish);
        QCOMPARE(w.c.runners.count(), 62);
        w.ctrlZ();
        QCOMPARE(w.c.runners.count(), 60);
        QCOMPARE(w.c.finish.count(), finish);
    }

    void englishTexts() {
        Window w;
        w.window.setLanguage(LanguageChoice::English);
        w.import();
        QCOMPARE(w.status(), QStringLiteral("The import \"entries.xml\" can be undone: Ctrl+Z or Edit > Undo import."));
        QCOMPARE(w.undoImport()->text(), QStringLiteral("Undo import \"entries.xml\""));
        // Marking runner 0 and committing it is a runners change after the import, so Ctrl+Z is
        // refused and the report comes in English.
        w.c.runners[0].marked = 1;
        w.window.document().commit(Change().touchRecord(TableKind::Runners, 0));
        w.ctrlZ();
        QCOMPARE(QString::fromStdString(w.op.messages.at(0)),
                 QStringLiteral("The import \"entries.xml\" can no longer be undone: runners changed after it. "
                                "Nothing was changed."));
        QCOMPARE(w.c.runners.count(), 62);
    }
};

QTEST_MAIN(UndoImportTest)
#include "UndoImportTest.moc"
