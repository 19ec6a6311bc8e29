#pragma once
// The split-time receipt a runner gets after reading out the card: built as lines of text
// (Windows-1251) first, then put on paper by the printing layer. Four kinds, chosen by the check
// mode: the standard receipt with splits against the course, the list of all punches, the score
// receipt with legs between located controls, and the big start-number slip of marked routes.

#include <string>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {

enum class ReceiptKind { Standard, PunchList, Score, Bib };

struct Receipt {
    ReceiptKind kind = ReceiptKind::Standard;
    // Nothing is printed when false: the category or the course was missing (already reported).
    bool built = false;
    std::vector<std::string> lines;  // cp1251; an empty line takes no room on paper
    // Standard receipt: 1 every control punched in order, 0 otherwise; 0 for the other kinds.
    int verdict = 0;
    // The receipt set the runner's status (over the time limit): the caller commits the runner.
    bool runnerChanged = false;
};

// The kind a check mode prints for a known runner. adventureMode: the control-point view of the
// adventure menu is on, which turns the counting modes 3 and 7 into score receipts.
ReceiptKind receiptKindFor(int checkMode, bool adventureMode);

// Where and how large the lines go on paper, in points and millimetres.
struct ReceiptLayout {
    double pointSize = 14;
    double stepMm = 6;
    double indentMm = 0;
    double firstLineMm = 20;  // top of the first line's step
};

// By the receipt scale (100 %, 85 %, 70 %) and the indent; the start-number slip is 72 pt.
ReceiptLayout receiptLayout(const EventSettings& settings, ReceiptKind kind);

}  // namespace kestrelon
