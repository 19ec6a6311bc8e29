#include "ui/mainwindow/MainWindowFeature.h"

namespace kestrelon::ui {

WindowFeatures installMainWindowFeatures(MainWindow& window) {
    WindowFeatures features;
    // Phase 1: create, in the order their commands appear in the shared menus: the main view
    // (the central widget, first in the View and Edit menus), then card reading and the finish
    // desk in the Service menu, then the import in the File menu.
    features.view = installMainView(window, features.toolBar);
    features.cardReading = installCardReading(window);
    features.finish = installFinishDesk(window);
    installImportWdbCommand(window);
    // Then the commands that fill the menus' placeholders (the File, Edit, Service and Server
    // menus keep their table order whatever the order here).
    features.dataServer = installDataServerCommands(window, features.toolBar);
    installEventInformationCommand(window);
    installExchangeCommands(window);
    installIofCommands(window);
    installPrintingCommands(window);
    features.printSplitTimes = installReceiptCommands(window);
    installScoreEventCommands(window);
    installStartCommands(window);
    features.printStartList = installStartListCommands(window);
    features.printResultList = installResultListCommands(window);
    installMultiDayCommands(window);
    installTeamResultCommands(window);
    // Phase 2: link what works together.
    linkMainViewToFinishDesk(window, features);
    linkPrintCommandsToViewMode(features);
    return features;
}

}  // namespace kestrelon::ui
