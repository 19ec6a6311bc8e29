#pragma once
// The printer of this run: chosen with "Выбор принтера..." / "Select printer..." (Qt's printer
// dialog: printer, orientation, or a PDF file for a user without a printer) and kept until the
// program ends. Every printed report goes through printReport().
//
//   PageDocument pages = ...;                  // reports/, e.g. addGroupPages(...)
//   printReport(pages, window.op());          // failures are messages; nothing is thrown
//
// Printing runs on the user-interface thread between card readouts; a failure shows its message
// and returns, so the reading of cards goes on.

#include <memory>

#include "reports/PageModel.h"

class QPrinter;
class QWidget;

namespace kestrelon {
class Operator;
}

namespace kestrelon::ui {

class PrinterChoice {
public:
    PrinterChoice();
    ~PrinterChoice();

    // The printer of the run (the system's default until the user chooses).
    QPrinter& printer();
    // Qt's printer dialog on the kept printer; false when cancelled (the choice stays).
    bool choose(QWidget* parent);
    // Prints the pages; false after a message ("GetPrinterDeviceDefaults = 0" when there is no
    // printer to print on, "CreatePrinterDC = 0" when printing could not start) or when the
    // user cancelled the choice of a PDF file.
    bool print(const PageDocument& document, Operator& op);

    // The one choice of the running program.
    static PrinterChoice& current();

private:
    std::unique_ptr<QPrinter> m_printer;
};

inline bool printReport(const PageDocument& document, Operator& op) {
    return PrinterChoice::current().print(document, op);
}

}  // namespace kestrelon::ui
