#pragma once
// The record editors' forms, table by table: filled from a record (or with a new record's
// defaults) and written back through the document's one change path.

#include <optional>

#include "core/editing/RecordForm.h"
#include "core/tables/ViewMode.h"

namespace kestrelon {

class Competition;
class Document;
class Operator;
class UserSettings;

// The editor of a view mode: 0 runner, 1 club, 2 category, 3 course, 5 readout, 7 control point.
std::optional<EditTarget> editTargetOfMode(ViewMode mode);

// The form of the record at slot; an empty slot gives a new record's defaults (the list filter's
// category and club for a runner, the next identifier, the default name). For control points the
// slot is the code 0..256. Labels are read from the current language.
RecordForm makeRecordForm(const Competition& competition, EditTarget target, int slot);
// The competition information; with settings, also the "Setup"/"AutoLoad" choice.
RecordForm makeEventForm(const Competition& competition, const UserSettings* settings);

// Writes a form that passed validateForm and commits the change: a new record goes to the first
// free slot of its table, a runner's club text that names no club creates one. Returns the
// record's slot (0 for the competition information), or -1 when nothing was written (the form
// does not validate, or the record could not be created).
int commitRecordForm(Document& document, const RecordForm& form, Operator& op,
                     UserSettings* settings = nullptr);

}  // namespace kestrelon
