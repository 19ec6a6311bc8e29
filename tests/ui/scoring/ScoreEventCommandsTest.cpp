// The adventure menu and the exchange items of the File menu, run through the main window with
// a recording operator: an OCAD 9 import, rogaine points and the breakdown file.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "core/document/Startup.h"
#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

// Matches the start of an action's text within one top-level menu, so a label without its trailing
// accelerator still finds it.
QAction* findAction(const MainWindow& window, MenuPosition menu, const QString& text) {
    return test::findActionStarting(window.topMenu(menu), text);
}

// Turns a language-table entry from CP1251 into UTF-8 so it can be compared with Qt action texts.
QString tableText(int index) {
    return QString::fromStdString(cp1251ToUtf8(lang(index)));
}

// Fixture files are found under the directory in KESTRELON_TEST_DATA, in its exchange subfolder.
std::string fixture(const char* name) {
    return qEnvironmentVariable("KESTRELON_TEST_DATA").toStdString() + "/exchange/" + name;
}

}  // namespace

class ScoreEventCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::prepareWindowTests(m_dir); }

    void menusHoldTheCommands() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // QVERIFY2 prints the label that no Adventure action starts with.
        for (int index : {521, 528, 525, 533, 535, 537, 539}) {
            QVERIFY2(findAction(window, MenuPosition::Adventure, tableText(index)),
                     qPrintable(tableText(index)));
        }
        QVERIFY(findAction(window, MenuPosition::Adventure, QStringLiteral("Расшифровка...")));
        // Two language-table entries and the XML export must be found in the File menu.
        for (int index : {406, 532})
            QVERIFY(findAction(window, MenuPosition::File, tableText(index)));
        QVERIFY(findAction(window, MenuPosition::File, QStringLiteral("Экспорт XML")));
    }

    void ocad9ImportAndRogainePointsCommitThroughTheDocument() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // The window is started before any command, so the import writes into an open competition.
        QVERIFY(window.start(planStartup({}, settings)));
        // The import's file dialog is answered with the OCAD 9 fixture.
        op.fileChoices.push_back(fixture("ocad9_courses.xml"));
        findAction(window, MenuPosition::File, tableText(532))->trigger();
        // On failure, the first message shown by the import becomes the test's failure text.
        QVERIFY2(op.messages.empty(), op.messages.empty() ? "" : op.messages.front().c_str());
        QCOMPARE(window.competition().courses.count(), 2);
        QVERIFY(window.document().modified());

        // The command asks a question first. Answered No, it leaves control 55 with 0 fixed
        // points.
        op.answers.push_back(Answer::No);
        findAction(window, MenuPosition::Adventure, tableText(533))->trigger();
        QCOMPARE(window.competition().controlPoints[55].fixedPoints, 0);
        // Answered Yes, control 55 gets 5 points while control 110 keeps 0.
        op.answers.push_back(Answer::Yes);
        findAction(window, MenuPosition::Adventure, tableText(533))->trigger();
        QCOMPARE(window.competition().controlPoints[55].fixedPoints, 5);
        QCOMPARE(window.competition().controlPoints[110].fixedPoints, 0);

        // The mode check needs the concrete MainView behind the window's view.
        auto* view = qobject_cast<ui::MainView*>(window.mainView());
        QVERIFY(view);
        // This Adventure command switches the view to the control points table.
        findAction(window, MenuPosition::Adventure, tableText(539))->trigger();
        QCOMPARE(view->mode(), ViewMode::ControlPoints);
    }

    void breakdownIsWrittenToTheChosenFile() {
        MemorySettings settings;
        // The data directory is pointed at the temporary directory before the window starts.
        settings.writeString("Setup", "dataDir", m_dir.path().toStdString());
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QVERIFY(window.start(planStartup({}, settings)));
        const QString out = m_dir.filePath(QStringLiteral("breakdown.htm"));
        op.fileChoices.push_back(out.toStdString());
        findAction(window, MenuPosition::Adventure, QStringLiteral("Расшифровка..."))->trigger();
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An empty competition gives only the HTML frame, with CRLF lines around an empty pre
        // block.
        QCOMPARE(file.readAll(), QByteArray("<html><pre>\r\n\r\n</pre></html>"));
        QVERIFY(op.messages.empty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ScoreEventCommandsTest)
#include "ScoreEventCommandsTest.moc"
