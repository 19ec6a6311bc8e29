// "Параметры сервера", "Включить передачу" and "Включить приём" in the Server menu and on the
// toolbar, and the status-line note on dropped datagrams.
#include "ui/dataserver/DataServerCommands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/text/LanguageRows.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "evaluation/ResultRefresh.h"
#include "platform/DataServer.h"
#include "ui/dataserver/DataServerDialog.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {
namespace {


// The table's English texts of the two switches are swapped against the Russian ones
// ("Включить прием" / "Sent ON"): each switch takes the English text that says what it does.
QString switchText(int russianIndex, int englishIndex) {
    const LanguageTable& table = LanguageTable::current();
    if (table.choice() == LanguageChoice::English) return fromCp1251(table.english(englishIndex));
    return fromCp1251(table.text(russianIndex));
}

void retext(QAction* send, QAction* receive) {
    send->setText(switchText(row::kSendOn, row::kReceiveOn));
    receive->setText(switchText(row::kReceiveOn, row::kSendOn));
    send->setToolTip(fromCp1251(lang(row::kSwitchSendingOn)));
    send->setIconText(fromCp1251(lang(row::kSend)));
    receive->setToolTip(fromCp1251(lang(row::kSwitchReceivingOn)));
    receive->setIconText(fromCp1251(lang(row::kReceive)));
}

QAction* addSwitch(QMenu* menu, DataServer* server, void (DataServer::*start)(),
                   void (DataServer::*stop)(), void (DataServer::*changed)(bool)) {
    auto* action = new QAction(menu);
    action->setCheckable(true);
    menu->addAction(action);
    // The check follows the switch, also when it refused to start or a failure turned it off.
    QObject::connect(action, &QAction::triggered, server, [server, action, start, stop](bool on) {
        action->setChecked(false);
        if (on) {
            (server->*start)();
        } else {
            (server->*stop)();
        }
    });
    QObject::connect(server, changed, action, &QAction::setChecked);
    return action;
}

void editSettings(MainWindow& window) {
    EventSettings& settings = window.competition().settings;
    DataServerOptions options = dataServerOptions(settings);
    if (!DataServerDialog::edit(options, &window)) return;
    storeDataServerOptions(settings, options);
    window.document().commit(Change().touchSettings());
}

}  // namespace

DataServer* installDataServerCommands(MainWindow& window, QToolBar* toolBar) {
    auto* server = new DataServer(
        window.document(), window.op(),
        [&window] {
            refreshResults(window.competition(), window.services().bonusLegs.inUse());
        },
        &window);
    QMenu* menu = window.topMenu(MenuPosition::Server);
    QAction* settings = window.addLanguageAction(menu, row::kTitle419);
    QObject::connect(settings, &QAction::triggered, &window, [&window] { editSettings(window); });
    QAction* send = addSwitch(menu, server, &DataServer::startSending, &DataServer::stopSending,
                              &DataServer::sendingChanged);
    QAction* receive = addSwitch(menu, server, &DataServer::startReceiving,
                                 &DataServer::stopReceiving, &DataServer::receivingChanged);
    retext(send, receive);
    QObject::connect(&window, &MainWindow::languageChanged, send,
                     [send, receive] { retext(send, receive); });

    // One note in the status line instead of a message per dropped datagram.
    auto* note = new QLabel(&window);
    note->hide();
    window.statusBar()->addPermanentWidget(note);
    QObject::connect(server, &DataServer::receiveCountsChanged, note, [note, server] {
        const QString text = fromCp1251(dataserver_text::droppedNote(server->receiveCounts()));
        note->setText(text);
        note->setVisible(!text.isEmpty());
    });

    if (toolBar) {
        toolBar->addSeparator();
        toolBar->addAction(send);
        toolBar->addAction(receive);
    }
    return server;
}

FinishEntrySink& dataServerOf(MainWindow& window) {
    static IdleFinishEntrySink none;
    if (DataServer* server = window.features().dataServer) return *server;
    return none;
}

}  // namespace kestrelon::ui
