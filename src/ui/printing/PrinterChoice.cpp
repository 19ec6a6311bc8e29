#include "ui/printing/PrinterChoice.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "platform/PagePainter.h"

namespace kestrelon::ui {
namespace {

// Fixed English texts, as the printed lists have always shown them.
constexpr const char* kNoPrinterSettings = "GetPrinterDeviceDefaults = 0";
constexpr const char* kCannotStartPrinting = "CreatePrinterDC = 0";

}  // namespace

PrinterChoice::PrinterChoice() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrinterChoice::~PrinterChoice() = default;

QPrinter& PrinterChoice::printer() { return *m_printer; }

namespace {
std::unique_ptr<PrinterChoice>& currentChoice() {
    static std::unique_ptr<PrinterChoice> choice;
    return choice;
}
}  // namespace

PrinterChoice& PrinterChoice::current() {
    std::unique_ptr<PrinterChoice>& choice = currentChoice();
    if (!choice) {
        choice = std::make_unique<PrinterChoice>();
        // The printer goes with the application object, not after it.
        qAddPostRoutine([] { currentChoice().reset(); });
    }
    return *choice;
}

bool PrinterChoice::choose(QWidget* parent) {
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool PrinterChoice::print(const PageDocument& document, Operator& op) {
    QPrinter& printer = *m_printer;
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (!toPdf && !printer.isValid()) {
        op.message(kNoPrinterSettings);
        return false;
    }
    if (toPdf && printer.outputFileName().isEmpty()) {
        // No printer on this machine: the pages go into a PDF file the user names.
        const auto path = op.chooseSaveFile({}, document.name + ".pdf", "PDF (*.pdf)");
        if (!path) return false;
        printer.setOutputFileName(QString::fromStdString(*path));
    }
    printer.setDocName(QString::fromStdString(cp1251ToUtf8(document.name)));
    if (!paintPages(document, printer)) {
        op.message(kCannotStartPrinting);
        return false;
    }
    return true;
}

}  // namespace kestrelon::ui
