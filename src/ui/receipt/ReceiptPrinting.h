#pragma once
// Receipts on the printer of the run (ui/printing/PrinterChoice.h): one page per receipt. On a roll
// printer (80 or 58 mm paper) and into a PDF file the page is as long as its lines; other printers
// keep their page. The printer's page is put back afterwards, so the lists still print on their
// paper.
//
// The readout handling prints the automatic receipt after the refresh with
//   printReadoutReceipt(window, runner, readout);   // runner nullptr: a card without runner

#include <vector>

#include "evaluation/receipt/Receipt.h"

namespace kestrelon {
class Operator;
}

namespace kestrelon::ui {

class MainWindow;

// One job, one page per receipt. false after a message ("GetPrinterDeviceDefaults = 0",
// "CreatePrinterDC = 0") or when the choice of a PDF file was cancelled.
bool printReceipts(const std::vector<Receipt>& receipts, const EventSettings& settings,
                   Operator& op);
inline bool printReceipt(const Receipt& receipt, const EventSettings& settings, Operator& op) {
    return printReceipts({receipt}, settings, op);
}

// Builds the receipt of a readout as the check mode asks and prints it; a change the receipt
// made to the runners (course selection, points, the time-limit status) is committed. Returns
// the verdict of the standard receipt (1 good, 0 bad), 0 otherwise.
int printReadoutReceipt(MainWindow& window, RunnerRecord* runner, const ReadoutRecord& readout);

}  // namespace kestrelon::ui
