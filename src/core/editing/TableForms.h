#pragma once
// The form of each editor and its writer (used by RecordForms.cpp). A writer takes a validated
// form, creates the record when form.slot names no record, notes what it touched in change and
// returns the record's slot, or -1 when the record could not be created.

#include "core/document/Change.h"
#include "core/editing/RecordForm.h"

namespace kestrelon {
class Competition;
class Operator;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::forms {

RecordForm runnerForm(const Competition& c, int slot);
int writeRunner(Competition& c, const RecordForm& form, Operator& op, Change& change);

RecordForm clubForm(const Competition& c, int slot);
int writeClub(Competition& c, const RecordForm& form, Operator& op, Change& change);
RecordForm categoryForm(const Competition& c, int slot);
int writeCategory(Competition& c, const RecordForm& form, Operator& op, Change& change);
RecordForm courseForm(const Competition& c, int slot);
int writeCourse(Competition& c, const RecordForm& form, Operator& op, Change& change);

RecordForm readoutForm(const Competition& c, int slot);
int writeReadout(Competition& c, const RecordForm& form, Operator& op, Change& change);
RecordForm controlPointForm(const Competition& c, int code);
int writeControlPoint(Competition& c, const RecordForm& form, Change& change);

RecordForm eventForm(const Competition& c, const UserSettings* settings);
int writeEvent(Competition& c, const RecordForm& form, UserSettings* settings, Change& change);

// The slot of a new record of the table, created zero-filled at the first free slot; -1 when
// the table is full or memory ran out (the message is shown).
int createAtFirstFree(Competition& c, TableKind table, Operator& op);

}  // namespace kestrelon::forms
