// "Из другого WDB файла...": the File menu command that merges another competition file.
#include "ui/dialogs/ImportWdbDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"

namespace kestrelon::ui {
namespace {
constexpr int kTextImportFromWdb = 13;
}  // namespace

void installImportWdbCommand(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::File), kTextImportFromWdb);
    // The import commits what it merged.
    QObject::connect(action, &QAction::triggered, &window,
                     [&window] { importFromWdbFile(&window, window.document(), window.op()); });
}

}  // namespace kestrelon::ui
