#pragma once
// Opens the record editors and commits what they write through the document: Enter on a row of
// the main list, Ctrl+Enter on a finish line, the competition information of the Edit menu.

#include <memory>

#include "core/tables/ViewMode.h"

class QWidget;

namespace kestrelon {
class Document;
class Operator;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class RecordDialog;

// The editor of the view mode's record at row (a new record's defaults on an empty row);
// nullptr for a mode without an editor (finish list, display pages).
std::unique_ptr<RecordDialog> makeRecordDialog(Document& document, Operator& op, ViewMode mode, int row,
                                               QWidget* parent);

// Runs that editor; on OK writes the record (a new one at the first free slot) and commits.
// Returns the record's row, -1 when cancelled or when the mode has no editor.
int editRecord(Document& document, Operator& op, ViewMode mode, int row, QWidget* parent);

// The runner with a start number, or a new runner with that number filled in.
int editRunnerWithBib(Document& document, Operator& op, int bib, QWidget* parent);

// "Информация о соревнованиях...": the event settings and "Setup"/"AutoLoad". true on OK.
bool editEventInformation(Document& document, Operator& op, UserSettings& settings,
                          QWidget* parent);

}  // namespace kestrelon::ui
