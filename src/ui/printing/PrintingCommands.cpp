// "Выбор принтера..." / "Select printer...": the File menu command that chooses the printer of
// the run.
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/printing/PrinterChoice.h"

namespace kestrelon::ui {
namespace {

constexpr int kTextSelectPrinter = 9;

void installPrintingCommands(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::File), kTextSelectPrinter);
    QObject::connect(action, &QAction::triggered, &window, [&window] { PrinterChoice::current().choose(&window); });
}

}  // namespace
KESTRELON_MAIN_WINDOW_FEATURE(installPrintingCommands)
}  // namespace kestrelon::ui
