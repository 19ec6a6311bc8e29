/*
 * Pairs a RecordDialog with the document: a form is built from the competition, the dialog runs,
 * and on OK commitRecordForm writes the form back. The row that commitRecordForm returns is passed
 * on to the caller, or -1 on a cancel.
 */
#include "ui/editors/RecordEditors.h"

#include "core/document/Document.h"
#include "core/editing/RecordForms.h"
#include "ui/editors/RecordDialog.h"

namespace kestrelon::ui {

namespace {

int runAndCommit(RecordDialog& dialog, Document& document, Operator& op,
                 UserSettings* settings = nullptr) {
    // A cancel returns -1 without touching the document.
    if (dialog.exec() != QDialog::Accepted) return -1;
    return commitRecordForm(document, dialog.form(), op, settings);
}

}  // namespace

std::unique_ptr<RecordDialog> makeRecordDialog(Document& document, Operator& op, ViewMode mode, int row,
                                               QWidget* parent) {
    const auto target = editTargetOfMode(mode);
    // A mode with no edit target yields no dialog.
    if (!target) return nullptr;
    return std::make_unique<RecordDialog>(makeRecordForm(document.competition(), *target, row), op,
                                          parent);
}

int editRecord(Document& document, Operator& op, ViewMode mode, int row, QWidget* parent) {
    const auto dialog = makeRecordDialog(document, op, mode, row, parent);
    return dialog ? runAndCommit(*dialog, document, op) : -1;
}

int editRunnerWithBib(Document& document, Operator& op, int bib, QWidget* parent) {
    Competition& c = document.competition();
    // For example, bib 57 with no index entry gets a new-record form (row -1) with its bib field
    // set to "57"; a known 57 opens that runner as it is.
    const bool known = bib > 0 && bib < kMaxBib && c.bibIndex[bib] >= 0;
    RecordForm form = makeRecordForm(c, EditTarget::Runner, known ? c.bibIndex[bib] : -1);
    if (!known) form.field("bib")->text = std::to_string(bib);
    RecordDialog dialog(std::move(form), op, parent);
    return runAndCommit(dialog, document, op);
}

bool editEventInformation(Document& document, Operator& op, UserSettings& settings,
                          QWidget* parent) {
    RecordDialog dialog(makeEventForm(document.competition(), &settings), op, parent);
    // Only this editor passes the settings along, so the commit can write the user settings as
    // well; any row of 0 or more means OK.
    return runAndCommit(dialog, document, op, &settings) >= 0;
}

}  // namespace kestrelon::ui
