// The README's card-reading rehearsal in the window: the shipped card of runner 610 played by
// the station simulator into a copy of the sample competition shows in the "Cards read" panel
// with its verdict and result.
#include <QColor>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

#include "core/settings/UserSettings.h"
#include "platform/PortList.h"
#include "support/RecordingOperator.h"
#include "support/SimProcess.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;

namespace {

std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("KESTRELON_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

}  // namespace

class SampleCardWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    void theSampleRunnersCardShowsWithItsResult() {
        test::TempFolder folder;
        const std::string file = folder.path() + "/try.wdb";
        std::filesystem::copy_file(sourceFile("data/sample/sample.wdb"), file);
        test::SimProcess sim({"--cards", sourceFile("data/sample/card-610.txt")});
        MemorySettings settings;
        test::RecordingOperator op;
        ui::MainWindow window(settings, &op);
        QVERIFY(window.openFile(QString::fromStdString(file)));
        Competition& c = window.competition();
        // What the port dialog does when the device path is typed for the sample's port.
        setPortDevicePath(settings, c.settings.serialPort + 1, sim.devicePath());
        auto* controller = window.features().cardReading;
        QVERIFY(controller);
        const int readoutsBefore = c.readouts.count();
        controller->toggleReading();
        QTRY_COMPARE_WITH_TIMEOUT(c.readouts.count(), readoutsBefore + 1, 8000);
        controller->toggleReading();
        const RunnerRecord* runner = c.runnerByBib(610);
        QVERIFY(runner);
        QCOMPARE(int(runner->status), 0);
        QVERIFY(runner->result != 0);
        auto* panel = window.findChild<QListWidget*>(QStringLiteral("readoutPanelList"));
        QVERIFY(panel);
        QCOMPARE(panel->count(), 1);
        const QString line = panel->item(0)->text();
        QVERIFY2(line.startsWith(QStringLiteral("2008131")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("Егорова Алёна")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("0:26:42")), qPrintable(line));
        QCOMPARE(panel->item(0)->foreground().color(), QColor(0, 128, 0));
        QVERIFY(op.messages.empty());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(SampleCardWindowTest)
#include "SampleCardWindowTest.moc"
