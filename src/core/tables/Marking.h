#pragma once
// The marks of the list modes: mark all, unmark all and invert all (each after a Yes/No
// question), and the mark of one row. Runners, clubs and courses have a `marked` byte,
// categories bit 0 of `flags`, finish lines bit 7 of `source`. Like every walk, the "all"
// commands stop at the first empty slot, so after a filter they touch the passing runners only.

#include "core/tables/ViewMode.h"

namespace kestrelon {

class Competition;
class Document;
class Operator;

enum class MarkAction { MarkAll, UnmarkAll, InvertAll };

// True for the modes whose records carry a mark (0..4).
bool modeHasMarks(ViewMode mode);

// Language index of the question asked before the action, -1 when the mode has no marks.
int markQuestionText(ViewMode mode, MarkAction action);

// Applies the action to every record of the mode's table without asking, and commits it.
void applyMarkAction(Document& document, ViewMode mode, MarkAction action);

// Asks the question (caption "ВНИМАНИЕ") and applies the action on Yes. true when applied.
bool askAndApplyMarkAction(Document& document, ViewMode mode, MarkAction action, Operator& op);

// Inverts the mark of one row and commits it; false when the mode has no marks or the row is
// empty.
bool toggleMark(Document& document, ViewMode mode, int row);

// Whether the record at row is marked (false for empty rows and modes without marks).
bool isMarked(const Competition& competition, ViewMode mode, int row);

}  // namespace kestrelon
