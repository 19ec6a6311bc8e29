// The relay result list through "Протокол результатов..." in a relay event, and "Печатать
// командные результаты..." in the Add-on menu: each dialog writes its HTML file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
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
using kestrelon::test::readAll;

namespace {

// Two teams of two legs in M21, both of club "Лесовик"; team 2 is faster.
void addRelay(MainWindow& window) {
    // The relay flag is set directly on the settings, and the commit at the end makes the window
    // see all the changes.
    Competition& c = window.competition();
    c.settings.relay = 1;
    CategoryRecord* category = c.addCategory(window.op());
    setFieldText(category->name, "M21");
    ClubRecord* club = c.addClub(window.op());
    setFieldText(club->name, utf8ToCp1251("Лесовик"));
    for (int team = 1; team <= 2; ++team) {
        for (int leg = 1; leg <= 2; ++leg) {
            RunnerRecord* runner = c.addRunner(window.op());
            // Bibs are team + 100 × leg, so team 1 runs 101 and 201, and team 2 runs 102 and 202.
            runner->bib = static_cast<std::uint16_t>(team + 100 * leg);
            runner->categoryId = static_cast<std::int16_t>(category->id);
            runner->clubId = static_cast<std::int16_t>(club->id);
            runner->startTime = 3600000;
            FinishRecord* finish = c.finish.append();
            finish->bib = runner->bib;
            // Leg times are leg × 180000 − team × 100 hundredths. Team 1's first leg is 179900 and
            // team 2's is 179800, so team 2 is one second faster on each leg.
            finish->time = 3600000 + static_cast<std::uint32_t>(leg * 180000 - team * 100);
        }
    }
    window.document().commit(Change().touch(TableKind::Runners).touch(TableKind::Finish));
}

// The HTML files are written in CP1251, so expected text is converted before it is searched for in
// the raw bytes.
QByteArray cp1251(const char* utf8) { return QByteArray::fromStdString(utf8ToCp1251(utf8)); }

}  // namespace

class TeamResultCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::prepareWindowTests(m_dir); }

    void resultListCommandOpensTheRelayListInARelayEvent() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        addRelay(window);
        const QString path = m_dir.filePath("relay.htm");
        op.fileChoices.push_back(path.toStdString());
        bool relayDialog = false;
        // Only the relay dialog has a "mixed" box, so finding it shows which dialog the
        // result-list command opened.
        answerDialog([&](QDialog& d) { relayDialog = d.findChild<QCheckBox*>("mixed") != nullptr; });
        window.findChild<QAction*>("printResultList")->trigger();
        QVERIFY(relayDialog);
        const QByteArray html = readAll(path);
        QVERIFY(html.contains(cp1251("ПРОТОКОЛ РЕЗУЛЬТАТОВ ЭСТАФЕТЫ")));
        // "\r\n    102 " is the line of team 2's first leg. It must come before team 1's line
        // because team 2 is faster.
        const qsizetype second = html.indexOf("\r\n    102 ");
        QVERIFY(second > 0);
        QVERIFY(second < html.indexOf("\r\n    101 "));
    }

    void addOnMenuWritesTheClubTeamTable() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QAction* command = window.findChild<QAction*>("printClubTeamResults");
        QVERIFY(command);
        QVERIFY(window.topMenu(MenuPosition::AddOn)->actions().contains(command));
        addRelay(window);
        const QString path = m_dir.filePath("teams.htm");
        op.fileChoices.push_back(path.toStdString());
        answerDialog([](QDialog& d) {
            // max 1 lets only one runner per club count, and counts asks for the number of counted
            // runners in parentheses.
            d.findChild<QSpinBox*>("max")->setValue(1);
            d.findChild<QCheckBox*>("counts")->setChecked(true);
        });
        command->trigger();
        const QByteArray html = readAll(path);
        QVERIFY(html.contains(cp1251("ПРОТОКОЛ КОМАНДНЫХ РЕЗУЛЬТАТОВ")));
        // One runner of Лесовик counts: the winner of M21 with 100 points.
        QVERIFY(html.contains(cp1251("<tr><td>Лесовик</td><td>100,0</td><td>(1)</td><td>100,0</td></tr>")));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TeamResultCommandsTest)
#include "TeamResultCommandsTest.moc"
