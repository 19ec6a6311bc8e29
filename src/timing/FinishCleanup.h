#pragma once
// Whole-list finish commands: sorting, duplicate and quick-repeat removal, and preparing the
// finish for a new race.

#include "core/tables/Competition.h"

namespace kestrelon {

class Document;
class Operator;

inline constexpr std::uint32_t kQuickRepeatWindow = 2000;  // 20 s

// By the whole time field (channel byte included), then by number; equal entries keep their order.
void sortFinishEntries(FinishTable& finish);
// sortFinishEntries, committed.
void sortFinishList(Document& document);

// Drops every entry whose number and whole time field equal those of the entry after it.
// Returns how many were dropped.
int removeRepeatedLines(Document& document);

// A crossing of the same number within 20 s of an earlier one loses its number; its time stays
// as an unassigned crossing. Returns how many numbers were cleared.
int removeQuickRepeats(Document& document);
// The menu command: asks first.
void removeQuickRepeatsCommand(Document& document, Operator& op);

// "Подготовка финиша": the three check boxes of the dialog.
struct FinishPreparation {
    bool clearFinish = true;       // every finish entry to the deleted records
    bool restoreRunners = true;    // every runner's status back to 0
    bool clearReadouts = true;     // every card readout to the deleted records
};
// Then shows the finish view from its first row.
void prepareFinish(Document& document, const FinishPreparation& what);

}  // namespace kestrelon
