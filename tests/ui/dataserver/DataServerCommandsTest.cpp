// The Server menu of the main window: the settings dialog, the two switches with their checks,
// and the status-line note on dropped datagrams, over loopback with real sockets.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "core/settings/UserSettings.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "exchange/DataServerEntries.h"
#include "platform/DataServer.h"
#include "support/RecordingOperator.h"
#include "support/WindowTestKit.h"
#include "ui/dataserver/DataServerCommands.h"
#include "ui/dataserver/DataServerDialog.h"
#include "ui/mainwindow/MainWindow.h"

using namespace kestrelon;
using kestrelon::ui::MainWindow;
using kestrelon::ui::MenuPosition;

namespace {

using kestrelon::test::findAction;

// Finds the status bar label whose text contains "Сервер", or null while there is none.
QLabel* noteIn(MainWindow& window) {
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("Сервер"))) return label;
    }
    return nullptr;
}

}  // namespace

class DataServerCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    // One test switches the window to English and the language table is shared, so each test ends
    // by going back to Russian.
    void cleanup() { LanguageTable::current().apply(LanguageChoice::Russian); }

    void serverMenuHoldsTheSettingsAndTwoSwitchesThatSayWhatTheyDo() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QMenu* server = window.topMenu(MenuPosition::Server);
        QVERIFY(findAction(server, QStringLiteral("Параметры серверы")));
        QVERIFY(findAction(server, QStringLiteral("Включить передачу")));
        QVERIFY(findAction(server, QStringLiteral("Включить прием")));
        window.setLanguage(LanguageChoice::English);
        QVERIFY(findAction(server, QStringLiteral("Data server")));
        QVERIFY(findAction(server, QStringLiteral("Sent ON")));
        QVERIFY(findAction(server, QStringLiteral("Get ON")));
        // The window's data server must be the real DataServer, since these tests use live
        // sockets.
        QVERIFY(dynamic_cast<DataServer*>(&ui::dataServerOf(window)));
    }

    void receivingSwitchRefusesWithoutPeerThenAcceptsOnlyThePeer() {
        MemorySettings settings;
        test::RecordingOperator op;
        MainWindow window(settings, &op);
        QMenu* server = window.topMenu(MenuPosition::Server);
        QAction* receive = findAction(server, QStringLiteral("Включить прием"));
        // With no server name set, switching on receiving is refused: the action stays unchecked
        // and one message names the missing "Server name".
        receive->trigger();
        QVERIFY(!receive->isChecked());
        QCOMPARE(op.messages.size(), size_t{1});
        QVERIFY(QString::fromStdString(op.messages[0]).contains(QStringLiteral("Server name")));

        // Binding to port 0 lets the system pick a free port; the probe closes at the end of the
        // block so the data server can listen on it.
        quint16 port = 0;
        {
            QUdpSocket probe;
            probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
            port = probe.localPort();
        }
        EventSettings& s = window.competition().settings;
        setFieldText(s.serverName, "127.0.0.1");
        s.serverPort = port;
        receive->trigger();
        QVERIFY(receive->isChecked());
        auto* dataServer = window.findChild<DataServer*>();
        QTRY_VERIFY(dataServer->listening());

        QUdpSocket stranger, peer;
        QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        const QByteArray entry("15 3600000 0 0 0");
        stranger.writeDatagram(entry, QHostAddress(QStringLiteral("127.0.0.1")), port);
        peer.writeDatagram(QByteArray("not a datagram"), QHostAddress(QStringLiteral("127.0.0.1")),
                           port);
        peer.writeDatagram(entry, QHostAddress(QStringLiteral("127.0.0.1")), port);
        QTRY_COMPARE(window.competition().finish.count(), 1);
        QTRY_VERIFY(noteIn(window) && !noteIn(window)->isHidden());
        QVERIFY(noteIn(window)->text().endsWith(QStringLiteral("1 / 1 / 0")));
        QVERIFY(window.document().modified());
        // Neither the stranger's datagram nor the malformed one adds a message; only the first
        // refusal stays.
        QCOMPARE(op.messages.size(), size_t{1});

        // Triggering again switches receiving off and the server stops receiving.
        receive->trigger();
        QVERIFY(!receive->isChecked());
        QVERIFY(!dataServer->receiving());
    }

    void dialogEditsTheOptionsAndPortZeroMeansOneThousand() {
        // The options hold server name, port, send mode and the receive-start-time flag, which
        // stays true through the edits.
        DataServerOptions options{"finish-pc", 1200, SendMode::AtReadout, true};
        ui::DataServerDialog dialog(options);
        QCOMPARE(dialog.options().serverName, std::string("finish-pc"));
        QCOMPARE(dialog.options().mode, SendMode::AtReadout);
        auto* name = dialog.findChild<QLineEdit*>();
        QCOMPARE(name->maxLength(), 13);
        name->setText(QStringLiteral("10.0.0.5"));
        // A port of 0 is read back as 1000.
        dialog.findChild<QSpinBox*>()->setValue(0);
        // The button with id 2 stands for SendMode::Once.
        dialog.findChild<QButtonGroup*>()->button(2)->setChecked(true);
        const DataServerOptions edited = dialog.options();
        QCOMPARE(edited.serverName, std::string("10.0.0.5"));
        QCOMPARE(edited.port, std::uint16_t{1000});
        QCOMPARE(edited.mode, SendMode::Once);
        QVERIFY(edited.receiveStartTime);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(DataServerCommandsTest)
#include "DataServerCommandsTest.moc"
