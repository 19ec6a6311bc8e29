// The card-reading commands in the Service menu: "Run reading SiCards" (F8), the port, station
// memory and ID-card modes, card assignment at reading, and the SRR receiver. A card read at
// the finish goes to the readout desk, which files it and shows it in the readout panel; a card
// of the station memory is filed at once.
#include <QMenu>

#include "evaluation/ReadoutArrival.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/cardreading/ReadingStatus.h"
#include "ui/cardreading/ReadoutDesk.h"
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
    auto* desk = new ReadoutDesk(window);
    service->addAction(desk->assignAtReadingAction());
    controller->setCardFiler([desk](const ReadoutRecord& readout) { desk->file(readout); });
    auto* status = new ReadingStatus(window, *controller);
    QObject::connect(desk, &ReadoutDesk::cardFiled, status, &ReadingStatus::showFiled);
    QObject::connect(&window, &MainWindow::languageChanged, status, &ReadingStatus::retranslate);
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
