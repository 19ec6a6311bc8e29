#pragma once
// The receipt of a readout as the window builds it: the competition's check mode, the bonus legs
// and points tables in use, the adventure mode of the control-point view. Changes the receipt
// made to the runners are committed through the document.

#include "evaluation/receipt/Receipt.h"

namespace kestrelon::ui {

class MainWindow;

// runner nullptr: the punch list of a card without runner.
Receipt buildWindowReceipt(MainWindow& window, RunnerRecord* runner, const ReadoutRecord& readout);

}  // namespace kestrelon::ui
