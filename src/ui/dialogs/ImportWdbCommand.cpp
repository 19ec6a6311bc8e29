// "Из другого WDB файла...": the File menu command that merges another competition file.
#include "core/text/LanguageRows.h"
#include "ui/dialogs/ImportWdbDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"

namespace kestrelon::ui {

void installImportWdbCommand(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::File), row::kImportFromWdb);
    // The import commits what it merged.
    QObject::connect(action, &QAction::triggered, &window,
                     [&window] { importFromWdbFile(&window, window.document(), window.op()); });
}

}  // namespace kestrelon::ui
