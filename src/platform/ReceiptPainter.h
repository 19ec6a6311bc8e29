#pragma once
// Draws split-time receipts (evaluation/receipt) on a paged device: the chosen printer in the
// user interface, a PDF file from kestrelon-cli. One page per receipt, lines at the receipt's
// font size, step and indent, in the bold of the face the printed lists use. On a roll printer
// the page is as long as its lines, so no blank sheet follows a receipt.

#include <string>
#include <vector>

#include "evaluation/receipt/Receipt.h"

class QPagedPaintDevice;
class QSizeF;

namespace kestrelon {

struct ReceiptSheet {
    const Receipt& receipt;
    ReceiptLayout layout;
};

// The page a receipt needs, in millimetres: at least minWidthMm wide (wider when a line would
// not fit), as long as its non-empty lines plus a bottom margin.
QSizeF receiptPageSizeMm(const ReceiptSheet& sheet, double minWidthMm);

// How the pages of receipts are sized.
enum class ReceiptPageFit {
    DevicePage,   // the device's page stays (sheet printers)
    RollWidth,    // widthMm wide, as long as the lines (roll printers: the paper is that wide)
    AtLeastWidth  // at least widthMm, wider when a line needs it, as long as the lines (PDF)
};

// Each sheet on its own page. false when the device cannot be painted on.
bool paintReceipts(const std::vector<ReceiptSheet>& sheets, QPagedPaintDevice& device,
                   ReceiptPageFit fit, double widthMm);

// Roll printers are at most this wide; their pages follow the lines.
inline constexpr double kRollPaperMaxWidthMm = 90;
// The narrowest page of a PDF receipt: the common 80 mm roll.
inline constexpr double kReceiptPdfWidthMm = 80;

// A PDF file with one page per receipt. Needs a QGuiApplication. error: why it failed.
bool writeReceiptsPdf(const std::vector<ReceiptSheet>& sheets, const std::string& path,
                      std::string& error);

}  // namespace kestrelon
