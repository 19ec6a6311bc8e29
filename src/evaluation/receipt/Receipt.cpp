/*
 * Maps a check mode to a receipt kind, and a kind plus the settings to a paper layout; both
 * results depend only on their arguments.
 */
#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

ReceiptKind receiptKindFor(int checkMode, bool adventureMode) {
    switch (checkMode) {
        case 1:
        case 2:
        case 5:
        case 6:
            return ReceiptKind::Standard;
        case 3:
        case 7:
            // Modes 3 and 7 count punches, and they switch to the score receipt only with the
            // adventure view on.
            return adventureMode ? ReceiptKind::Score : ReceiptKind::PunchList;
        case 8:
            return ReceiptKind::Bib;
        case 9:
            return ReceiptKind::Score;
        // Any mode not listed above, including 0 and 4, prints the punch list.
        default:
            return ReceiptKind::PunchList;
    }
}

ReceiptLayout receiptLayout(const EventSettings& settings, ReceiptKind kind) {
    ReceiptLayout layout;
    // The indent is stored in centimetres, so 1.5 cm becomes 15 mm.
    layout.indentMm = settings.receiptIndentCm * 10.0;
    if (kind == ReceiptKind::Bib) {
        layout.pointSize = 72;
        layout.stepMm = 25;
        return layout;
    }
    switch (settings.receiptScale) {
        case 1:
            layout.pointSize = 10;
            layout.stepMm = 5;
            break;
        case 2:
            layout.pointSize = 9;
            layout.stepMm = 4;
            break;
        // Scale 0 and any unknown scale value print at full size.
        default:
            layout.pointSize = 14;
            layout.stepMm = 6;
            break;
    }
    return layout;
}

}  // namespace kestrelon
