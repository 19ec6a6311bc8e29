#pragma once
// Builds the receipt of a readout: the kind by the check mode, the course it is read against,
// the points of score events computed first. Printing is the caller's: every receipt built here
// goes to a print callback.
//
//   ReceiptContext context{checkContext, legs, tables, adventureMode};
//   Receipt r = buildReceipt(context, runner, readout);   // at readout, after the refresh
//   if (r.built) print(r);                                // then commit the runner if
//   r.runnerChanged

#include <functional>

#include "core/settings/BonusLegs.h"
#include "evaluation/PointsTables.h"
#include "evaluation/PunchCheck.h"
#include "evaluation/receipt/Receipt.h"

namespace kestrelon {

struct ReceiptContext {
    CheckContext check;
    const BonusLegs& legs;       // for the score computation
    PointsTableSource& tables;   // points tables of score events
    bool adventureMode = false;  // see receiptKindFor
};

// The receipt of a runner's readout. A missing category or course is reported through the
// operator and gives a receipt that is not built. The course selection of modes 5 and 6 and the
// points of score events are run first and stay in the competition (as at readout).
Receipt buildReceipt(const ReceiptContext& context, RunnerRecord& runner,
                     const ReadoutRecord& readout);

// The punch list of a card that no runner carries.
Receipt buildNoRunnerReceipt(const Competition& competition, const ReadoutRecord& readout);

struct ReceiptRange {
    int first = 0;  // readout slot
    int count = 0;  // 0: to the end of the table
};

struct PrintedReceipt {
    int slot = 0;
    RunnerRecord* runner = nullptr;  // nullptr: a card without runner
    const Receipt& receipt;
};

// Every readout of the range in table order up to the first empty slot. A card without runner
// is announced ("Владелец ЧИПа не найден, печатаю все отметки!") and gets its punch list. Returns
// the slot after the last readout handled.
int forEachReceipt(const ReceiptContext& context, ReceiptRange range,
                   const std::function<void(const PrintedReceipt&)>& print);

}  // namespace kestrelon
