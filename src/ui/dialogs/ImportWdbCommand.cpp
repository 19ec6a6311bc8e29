// "Из другого WDB файла...": the File menu command that merges another competition file.
#include "ui/dialogs/ImportWdbDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"

namespace kestrelon::ui {
namespace {

constexpr int kTextImportFromWdb = 13;

void installImportWdbCommand(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::File), kTextImportFromWdb);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (importFromWdbFile(&window, window.document(), window.op())) window.markModified();
    });
}

}  // namespace
KESTRELON_MAIN_WINDOW_FEATURE(installImportWdbCommand)
}  // namespace kestrelon::ui
