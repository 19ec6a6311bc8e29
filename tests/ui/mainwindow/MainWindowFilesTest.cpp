// Start-up steps, the recent-file menu, the save question on close and dropped files.
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "core/text/Language.h"
#include "core/document/Startup.h"
#include "core/settings/UserSettings.h"
#include "support/RecordingOperator.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

// A path whose folder does not exist, so every attempt to open it fails with one reported message.
const QString kMissing = QStringLiteral("/nonexistent-kestrelon-folder/day1.wdb");

// The recent-file items of the File menu that are shown, in order.
QStringList recentItems(const MainWindow& window) {
    // Recent entries are told apart by a leading '&', as in "&1 /path"; this relies on no other
    // visible File item starting with '&'.
    QStringList items;
    for (QAction* action : window.topMenu(MenuPosition::File)->actions()) {
        if (action->isVisible() && action->text().startsWith(QLatin1Char('&')))
            items << action->text();
    }
    return items;
}

// Distinct paths day1, day2 and so on, all inside the same missing folder.
QString recentPath(int n) {
    return QStringLiteral("/nonexistent-kestrelon-folder/day%1.wdb").arg(n);
}

}  // namespace

class MainWindowFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    // Runs before every test: expected texts such as "Без имени" are Russian, and an earlier test
    // may have left the shared table in another language.
    void init() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void autoLoadWithEmptyRecentListStartsEmpty() {
        MemorySettings settings;
        settings.writeInt("Setup", "AutoLoad", 1);
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // The spy starts after the window is built, so only the signal sent by start() is counted.
        QSignalSpy changed(&window, &MainWindow::competitionOpened);
        // An empty argument list names no file, so AutoLoad with no File1 entry leads to a new
        // competition.
        const StartupPlan plan = planStartup({}, settings);
        QCOMPARE(plan.step, StartupStep::NewCompetition);
        QVERIFY(window.start(plan));
        QCOMPARE(window.competition().count(TableKind::Runners), 0);
        QVERIFY(window.document().path().empty());
        QVERIFY(!window.document().modified());
        QVERIFY(op.messages.empty());
        QCOMPARE(changed.count(), 1);
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Без имени")));
    }

    void lastFileThatFailsLeavesANewCompetition() {
        MemorySettings settings;
        settings.writeInt("Setup", "AutoLoad", 1);
        // AutoLoad picks File1, the missing path; start() still succeeds, leaving one message and
        // an empty unnamed competition.
        settings.writeString("Recent File List", "File1", kMissing.toStdString());
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        QCOMPARE(op.messages.size(), std::size_t(1));
        QVERIFY(window.document().path().empty());
        QCOMPARE(window.competition().count(TableKind::Runners), 0);
    }

    void autoLoadOpensTheLastFile() {
        MemorySettings settings;
        test::RecordingOperator op;
        const QString path = m_config.filePath(QStringLiteral("last.wdb"));
        {
            // The writer lives in its own scope and is destroyed before the second window is
            // built; both share the same settings object.
            MainWindow writer(settings, &op);
            writer.competition().addRunner(op);
            op.fileChoices = {path.toStdString()};
            // saveAs() takes its path from the queued fileChoices; when it returns false the rest
            // of the test is skipped.
            if (!writer.files().saveAs()) QSKIP("no .wdb writer in this build");
        }
        // AutoLoad is set only now; the reading window finds the file through the recent list the
        // save left in the shared settings.
        settings.writeInt("Setup", "AutoLoad", 1);
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        QCOMPARE(QString::fromStdString(window.document().path()), path);
        QCOMPARE(window.competition().count(TableKind::Runners), 1);
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("last.wdb")));
    }

    void namedFileThatFailsEndsTheProgram() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // A file named on the command line that fails to open makes start() return false after one
        // message, unlike the AutoLoad case.
        QVERIFY(!window.start(planStartup({kMissing.toStdString()}, settings)));
        QCOMPARE(op.messages.size(), std::size_t(1));
    }

    void recentMenuShowsNineAndDropsAFileThatFails() {
        MemorySettings settings;
        // Keys File1 to File9 hold recentPath(1) to recentPath(9); the menu shows them as "&1
        // path" through "&9 path".
        for (int n = 1; n <= 9; ++n) {
            settings.writeString("Recent File List", "File" + std::to_string(n),
                                 recentPath(n).toStdString());
        }
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QStringList items = recentItems(window);
        QCOMPARE(items.size(), 9);
        QCOMPARE(items.first(), QStringLiteral("&1 ") + recentPath(1));
        QCOMPARE(items.last(), QStringLiteral("&9 ") + recentPath(9));

        QAction* third = nullptr;
        for (QAction* action : window.topMenu(MenuPosition::File)->actions()) {
            if (action->text() == QStringLiteral("&3 ") + recentPath(3)) third = action;
        }
        QVERIFY(third);
        // Opening the missing third file fails with one message and drops its entry, so day4 moves
        // up to "&3" and eight items remain.
        third->trigger();
        QCOMPARE(op.messages.size(), std::size_t(1));
        items = recentItems(window);
        QCOMPARE(items.size(), 8);
        QCOMPARE(items.at(2), QStringLiteral("&3 ") + recentPath(4));
        // File9 reads back as an empty string rather than the fallback "x", so the freed last slot
        // is written empty, not removed.
        QCOMPARE(settings.readString("Recent File List", "File9", "x"), std::string());
    }

    // The title and the views follow one signal, sent once per commit, not a timer.
    void aCommitMarksTheTitleAtOnceAndSignalsOnce() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QSignalSpy changed(&window, &MainWindow::documentChanged);
        QVERIFY(!window.isWindowModified());
        window.competition().addRunner(op);
        // No event loop runs between the commit and the checks, so both the signal and the title
        // mark must come synchronously.
        window.document().commit(Change().touchRecord(TableKind::Runners, 0));
        QCOMPARE(changed.count(), 1);
        QVERIFY(window.isWindowModified());
        // A change that touches only the view still sends the signal.
        window.document().commit(Change().touchView());
        QCOMPARE(changed.count(), 2);
        // A save by a command (the finish autosave) clears the title mark at once too.
        QTemporaryDir folder;
        // Saving through the document itself, not through the window's file commands, also signals
        // and clears the mark.
        QVERIFY(window.document().saveAs(folder.filePath(QStringLiteral("a.wdb")).toStdString(), op));
        QVERIFY(!window.isWindowModified());
        QCOMPARE(changed.count(), 3);
    }

    void closingAModifiedCompetitionAsks() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        window.competition().addRunner(op);
        window.document().commit(Change().touchRecord(TableKind::Runners, 0));
        QVERIFY(window.isWindowModified());

        // Each question takes the next queued answer; Cancel keeps the window open, and the
        // question names the unnamed document.
        op.answers = {Answer::Cancel};
        QVERIFY(!window.close());
        QCOMPARE(op.questions.size(), std::size_t(1));
        QVERIFY(op.questions[0].find("Без имени") != std::string::npos);

        // Yes, then the Save As choice cancelled: still open.
        op.answers = {Answer::Yes};
        // With Yes the save needs a file choice; none is queued, so the save is cancelled and
        // close() returns false with the runner kept.
        QVERIFY(!window.close());
        QCOMPARE(window.competition().count(TableKind::Runners), 1);

        op.answers = {Answer::No};
        // No discards the changes and lets the window close.
        QVERIFY(window.close());
    }

    void newAsksFirstAndReportsTheNewCompetition() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QSignalSpy changed(&window, &MainWindow::competitionOpened);
        window.competition().addRunner(op);
        window.document().commit(Change().touchRecord(TableKind::Runners, 0));
        // The New command is taken as the first item of the File menu.
        QAction* newItem = window.topMenu(MenuPosition::File)->actions().at(0);

        // Cancel keeps the competition and sends no competitionOpened; No below replaces it with
        // an empty, unmodified one and signals once.
        op.answers = {Answer::Cancel};
        newItem->trigger();
        QCOMPARE(window.competition().count(TableKind::Runners), 1);
        QCOMPARE(changed.count(), 0);

        op.answers = {Answer::No};
        newItem->trigger();
        QCOMPARE(window.competition().count(TableKind::Runners), 0);
        QVERIFY(!window.isWindowModified());
        QCOMPARE(changed.count(), 1);
    }

    void droppedWdbFileIsOpened() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QMimeData text;
        // A .txt file URL is refused at drag-enter, so no drop follows it.
        text.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/list.txt"))});
        QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(&window, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData wdb;
        wdb.setUrls({QUrl::fromLocalFile(kMissing)});
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &wdb, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // The .wdb URL is accepted on enter; the drop then tries to open the missing file.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &wdb, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        // The file does not exist: the attempt is reported.
        QCOMPARE(op.messages.size(), std::size_t(1));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(MainWindowFilesTest)
#include "MainWindowFilesTest.moc"
