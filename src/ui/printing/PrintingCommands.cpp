// "Выбор принтера..." / "Select printer...": the File menu command that chooses the printer of
// the run.
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/printing/PrinterChoice.h"

namespace kestrelon::ui {
namespace {


}  // namespace

void installPrintingCommands(MainWindow& window) {
    QAction* action = window.addLanguageAction(window.topMenu(MenuPosition::File), row::kSelectPrinter);
    QObject::connect(action, &QAction::triggered, &window, [&window] { PrinterChoice::current().choose(&window); });
}

}  // namespace kestrelon::ui
