/*
 * Takes a batch of built receipts and prints them as one job on the printer chosen for the run.
 * Each receipt gets its layout from the event settings. The page fit depends on the output: a PDF
 * file, roll paper, or the device's own page. The printer's page layout is saved before painting
 * and restored afterwards, so later lists keep their paper. printReadoutReceipt builds one
 * readout's receipt through the window, which may commit runner changes, and prints it only when
 * the build succeeded. Failures end in an operator message and a false result.
 */
#include "ui/receipt/ReceiptPrinting.h"

#include <QPageLayout>
#include <QPrinter>

#include "core/services/Operator.h"
#include "platform/ReceiptPainter.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/printing/PrinterChoice.h"
#include "ui/receipt/ReceiptCommands.h"

namespace kestrelon::ui {
namespace {

// Fixed English texts, as the printed lists show them.
constexpr const char* kNoPrinterSettings = "GetPrinterDeviceDefaults = 0";
constexpr const char* kCannotStartPrinting = "CreatePrinterDC = 0";

// The paper width of a roll printer; 0 for sheet paper.
double rollWidthMm(const QPrinter& printer) {
    // The full page width in millimetres decides: a width above 0 and up to kRollPaperMaxWidthMm
    // counts as roll paper and is returned as is, while a wider sheet, or a printer reporting
    // width 0, gives 0.
    const double width = printer.pageLayout().fullRect(QPageLayout::Millimeter).width();
    return width > 0 && width <= kRollPaperMaxWidthMm ? width : 0;
}

}  // namespace

bool printReceipts(const std::vector<Receipt>& receipts, const EventSettings& settings,
                   Operator& op) {
    // An empty batch never touches the printer and counts as success.
    if (receipts.empty()) return true;
    QPrinter& printer = PrinterChoice::current().printer();
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    // A PDF target needs no device, so only a real printer is checked for validity.
    if (!toPdf && !printer.isValid()) {
        op.message(kNoPrinterSettings);
        return false;
    }
    // A file name already set on the printer is reused without asking; only an empty one prompts,
    // and cancelling that prompt returns false with no message.
    if (toPdf && printer.outputFileName().isEmpty()) {
        const auto path = op.chooseSaveFile({}, "receipt.pdf", "PDF (*.pdf)");
        if (!path) return false;
        printer.setOutputFileName(QString::fromStdString(*path));
    }
    printer.setDocName(QStringLiteral("Receipt"));
    // Painting may change the page layout to fit the receipt lengths; this copy is put back right
    // after painting, whether painting worked or not.
    const QPageLayout kept = printer.pageLayout();
    const double roll = rollWidthMm(printer);
    // PDF pages are at least kReceiptPdfWidthMm wide, roll paper keeps its own width, and sheet
    // printers keep the device page; the width passed to paintReceipts follows the same choice,
    // with roll being 0 on sheet paper.
    const ReceiptPageFit fit = toPdf      ? ReceiptPageFit::AtLeastWidth
                               : roll > 0 ? ReceiptPageFit::RollWidth
                                          : ReceiptPageFit::DevicePage;
    std::vector<ReceiptSheet> sheets;
    for (const Receipt& receipt : receipts)
        sheets.push_back({receipt, receiptLayout(settings, receipt.kind)});
    const bool painted = paintReceipts(sheets, printer, fit, toPdf ? kReceiptPdfWidthMm : roll);
    printer.setPageLayout(kept);
    if (!painted) {
        op.message(kCannotStartPrinting);
        return false;
    }
    return true;
}

int printReadoutReceipt(MainWindow& window, RunnerRecord* runner, const ReadoutRecord& readout) {
    const Receipt receipt = buildWindowReceipt(window, runner, readout);
    // A receipt that was not built is not printed, but its verdict is still returned to the
    // readout handling.
    if (receipt.built) printReceipt(receipt, window.competition().settings, window.op());
    return receipt.verdict;
}

}  // namespace kestrelon::ui
