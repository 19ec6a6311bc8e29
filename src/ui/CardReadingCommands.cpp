// The card-reading commands in the Service menu: "Run reading SiCards" (F8), the port, station
// memory and ID-card modes, and the SRR receiver.
#include <QMenu>

#include "ui/CardReadingController.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowFeature.h"

namespace kestrelon::ui {
namespace {

// The controller is parented to the window, so Qt deletes it together with the window. This
// parenting also keeps the captured window reference valid inside the connected lambda.
void installCardReadingCommands(MainWindow& window) {
    auto* controller =
        new CardReadingController(window.document(), window.op(), window.settings(), &window);
    QMenu* service = window.topMenu(MenuPosition::Service);
    service->addSeparator();
    service->addAction(controller->runReadingAction());
    service->addAction(controller->portSettingsAction());
    service->addAction(controller->stationMemoryAction());
    service->addAction(controller->idCardAction());
    service->addAction(controller->srrDialogAction());
    service->addAction(controller->srrReceiveAction());
    QObject::connect(controller, &CardReadingController::competitionChanged, &window,
                     [&window] { window.markModified(); });
    // Whenever the window reports a changed competition, its reading options are pushed to a
    // running reader.
    QObject::connect(&window, &MainWindow::competitionChanged, controller,
                     &CardReadingController::refreshReadingOptions);
    QObject::connect(&window, &MainWindow::languageChanged, controller,
                     &CardReadingController::retranslate);
}

}  // namespace
KESTRELON_MAIN_WINDOW_FEATURE(installCardReadingCommands)
}  // namespace kestrelon::ui
