#include "ui/mainwindow/MainWindowFeature.h"

namespace kestrelon::ui {

WindowFeatures installMainWindowFeatures(MainWindow& window) {
    WindowFeatures features;
    // Phase 1: create, in the order their commands appear in the shared menus: the main view
    // (the central widget, first in the View and Edit menus), then card reading and the finish
    // desk in the Service menu, then the import in the File menu.
    features.view = installMainView(window);
    features.cardReading = installCardReading(window);
    features.finish = installFinishDesk(window);
    installImportWdbCommand(window);
    // Phase 2: link what works together.
    linkMainViewToFinishDesk(window, features);
    return features;
}

}  // namespace kestrelon::ui
