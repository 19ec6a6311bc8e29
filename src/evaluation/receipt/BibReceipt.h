#pragma once
// The start-number slip of marked routes: the bib (relay: leg number and team) and the penalty
// seconds, printed large.

#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

Receipt bibReceipt(const EventSettings& settings, const RunnerRecord& runner);

}  // namespace kestrelon
