// The card-reading commands in the Service menu: "Run reading SiCards" (F8), the port, station
// memory and ID-card modes, and the SRR receiver. A stored card is filed at once.
#include <QMenu>

#include "evaluation/ReadoutArrival.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/WindowServices.h"

namespace kestrelon::ui {

CardReadingController* installCardReading(MainWindow& window) {
    WindowServices& services = window.services();
    auto* controller = new CardReadingController(services.document, services.op, services.settings, &window);
    QMenu* service = window.topMenu(MenuPosition::Service);
    service->addSeparator();
    service->addAction(controller->runReadingAction());
    service->addAction(controller->portSettingsAction());
    service->addAction(controller->stationMemoryAction());
    service->addAction(controller->idCardAction());
    service->addAction(controller->srrDialogAction());
    service->addAction(controller->srrReceiveAction());
    QObject::connect(controller, &CardReadingController::readoutStored, &window, [&services](int slot) {
        evaluateStoredReadout(services.document, slot,
                              {services.op, services.sound, services.settings, services.finishEntries,
                               services.bonusLegs.inUse()});
    });
    QObject::connect(&window, &MainWindow::competitionOpened, controller,
                     &CardReadingController::refreshReadingOptions);
    QObject::connect(&window, &MainWindow::languageChanged, controller, &CardReadingController::retranslate);
    return controller;
}

}  // namespace kestrelon::ui
