// The card-reading commands in the Service menu: "Run reading SiCards" (F8), the port, station
// memory and ID-card modes, and the SRR receiver.
#include <QMenu>

#include "evaluation/FinishEntrySink.h"
#include "evaluation/ReadoutArrival.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/finish/FinishTiming.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/mainwindow/QtSoundPlayer.h"

namespace kestrelon::ui {
namespace {

// A stored card goes to its runner at once: start time, punch check, finish entry from the card,
// then the results are refreshed. (Merging, corrections and receipts build on this later.)
void evaluateStoredReadout(MainWindow& window, SoundPlayer& sound, int slot) {
    Competition& competition = window.competition();
    const ReadoutRecord* readout = competition.readouts.at(slot);
    if (!readout) return;
    static IdleFinishEntrySink noDataServer;
    const ReadoutContext context{{competition, window.op(), sound, window.settings()}, noDataServer};
    if (!applyArrivedReadout(context, *readout).runner) return;
    if (FinishTiming* timing = FinishTiming::of(&window)) {
        timing->afterRunnerEdited();
    }
}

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
    auto* sound = new QtSoundPlayer(controller);
    QObject::connect(controller, &CardReadingController::readoutStored, &window,
                     [&window, sound](int slot) { evaluateStoredReadout(window, *sound, slot); });
    QObject::connect(&window, &MainWindow::competitionChanged, controller,
                     &CardReadingController::refreshReadingOptions);
    QObject::connect(&window, &MainWindow::languageChanged, controller,
                     &CardReadingController::retranslate);
}

}  // namespace
KESTRELON_MAIN_WINDOW_FEATURE(installCardReadingCommands)
}  // namespace kestrelon::ui
