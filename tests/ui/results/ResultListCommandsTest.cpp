// "Протокол результатов..." through the main window: the dialog writes the HTML table of a small
// competition, keeps its choices in the event settings and shows them again, and leaves Ctrl+P
// to the start list and the receipt.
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
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;
using kestrelon::test::answerDialog;

// A single slot both checks the menu entry and drives the dialog twice, so the second run sees the
// settings stored by the first.
class ResultListCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::prepareWindowTests(m_dir); }

    void dialogWritesTheTableAndKeepsItsChoices() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        // The command has no shortcut, which leaves Ctrl+P to the start list and the receipt.
        QAction* command = window.findChild<QAction*>("printResultList");
        QVERIFY(command);
        QVERIFY(window.topMenu(MenuPosition::Service)->actions().contains(command));
        QVERIFY(command->shortcut().isEmpty());
        Competition& c = window.competition();
        CategoryRecord* category = c.addCategory(window.op());
        setFieldText(category->name, "M21");
        RunnerRecord* runner = c.addRunner(window.op());
        runner->bib = 42;
        runner->categoryId = static_cast<std::int16_t>(category->id);
        runner->startTime = 3600000;
        FinishRecord* finish = c.finish.append();
        finish->bib = 42;
        // 180000 hundredths after the start is the "00:30:00" expected in the table.
        finish->time = 3600000 + 180000;
        // The finish record was appended directly; only the runners table is named in this commit.
        window.document().commit(Change().touch(TableKind::Runners));
        const QString path = m_dir.filePath("result.htm");
        op.fileChoices.push_back(path.toStdString());
        // target2 selects the HTML table output, and lag turns on the time lag column.
        answerDialog([](QDialog& d) {
            d.findChild<QWidget*>("target2")->setProperty("checked", true);
            d.findChild<QCheckBox*>("lag")->setChecked(true);
        });
        command->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray html = file.readAll();
        // Place 1 is written right-aligned in a four-character cell.
        QVERIFY(html.contains("<tr><td>   1</td>"));
        QVERIFY(html.contains("00:30:00"));
        // The dialog's choices are kept in the competition settings: listOutput becomes 2 and
        // listTimeLag becomes 1.
        QCOMPARE(int(c.settings.listOutput), 2);
        QCOMPARE(int(c.settings.listTimeLag), 1);
        bool tableShown = false, lagShown = false;
        // A file choice is queued again because the second run writes the file again.
        op.fileChoices.push_back(path.toStdString());
        // The dialog must open with the stored choices already set.
        answerDialog([&](QDialog& d) {
            tableShown = d.findChild<QWidget*>("target2")->property("checked").toBool();
            lagShown = d.findChild<QCheckBox*>("lag")->isChecked();
        });
        command->trigger();
        QVERIFY(tableShown);
        QVERIFY(lagShown);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ResultListCommandsTest)
#include "ResultListCommandsTest.moc"
