// The card-reading commands in the Service menu: "Параметры SPORTident...", "Run reading
// SiCards" (F8), the port, station memory and ID-card modes, card assignment at reading, the
// station log replay, and the SRR receiver. A card read at the finish or from a station's memory
// goes to the readout desk, which files it and shows it in the readout panel; every byte the
// station sends goes to the day's station log.
#include <QAction>
#include <QMenu>

#include "core/document/Document.h"
#include "evaluation/ReadoutArrival.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/cardreading/ReadingStatus.h"
#include "ui/cardreading/ReadoutDesk.h"
#include "ui/cardreading/SportidentDialog.h"
#include "ui/cardreading/StationLogCommands.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/WindowServices.h"

namespace kestrelon::ui {

namespace {

constexpr int kSportidentRow = 384;  // "Параметры SPORTident..."

// "Параметры SPORTident...": the settings are committed through the document; the reader takes
// the new zero time and several-day switch with the next card.
QAction* sportidentCommand(MainWindow& window, CardReadingController& controller, ReadoutDesk& desk) {
    auto* action = new QAction(LanguageTexts::label(kSportidentRow), &window);
    action->setObjectName(QStringLiteral("sportidentProperties"));
    QObject::connect(action, &QAction::triggered, &window, [&window, &controller, &desk] {
        WindowServices& services = window.services();
        EventSettings& settings = services.document.competition().settings;
        SportidentDialog dialog(settings, desk.assignAtReadingAction()->isChecked(), services.settings,
                                services.op, &window);
        if (dialog.exec() != QDialog::Accepted) return;
        settings = dialog.settings();
        desk.assignAtReadingAction()->setChecked(dialog.assignAtReading());
        services.document.commit(Change().touchSettings());
        controller.refreshReadingOptions();
    });
    QObject::connect(&window, &MainWindow::languageChanged, action,
                     [action] { action->setText(LanguageTexts::label(kSportidentRow)); });
    return action;
}

}  // namespace

CardReadingController* installCardReading(MainWindow& window) {
    WindowServices& services = window.services();
    auto* controller = new CardReadingController(services.document, services.op, services.settings, &window);
    QMenu* service = window.topMenu(MenuPosition::Service);
    service->addSeparator();
    auto* desk = new ReadoutDesk(window);
    service->addAction(sportidentCommand(window, *controller, *desk));
    service->addAction(controller->runReadingAction());
    service->addAction(controller->portSettingsAction());
    service->addAction(controller->stationMemoryAction());
    service->addAction(controller->idCardAction());
    service->addAction(controller->srrDialogAction());
    service->addAction(controller->srrReceiveAction());
    service->addAction(desk->assignAtReadingAction());
    service->addAction(desk->startOnlyIfOnCardAction());
    service->addAction(replayStationLogCommand(window, *desk));
    controller->setCardFiler([desk](const ReadoutRecord& readout) { desk->file(readout); });
    controller->setStationLog([&window] { return stationLogFile(window.document(), window.services().settings); });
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
