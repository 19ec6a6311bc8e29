/*
 * Maps views to record editors, builds each editor's form and sends a filled form to the writer of
 * its table. Every form that leaves here has been through `markShown`, so `changed` has a baseline
 * to compare against. `commitRecordForm` validates the form again before writing anything. It
 * gathers what the writer touched into one `Change` and hands that to the document in a single
 * `commit`.
 */
#include "core/editing/RecordForms.h"

#include <algorithm>

#include "core/document/Document.h"
#include "core/editing/TableForms.h"

namespace kestrelon {

std::optional<EditTarget> editTargetOfMode(ViewMode mode) {
    switch (mode) {
        case ViewMode::Runners:
            return EditTarget::Runner;
        case ViewMode::Clubs:
            return EditTarget::Club;
        case ViewMode::Categories:
            return EditTarget::Category;
        case ViewMode::Courses:
            return EditTarget::Course;
        case ViewMode::Readouts:
            return EditTarget::Readout;
        case ViewMode::ControlPoints:
            return EditTarget::ControlPoint;
        // Only the six listed view modes have an editor; every other mode gives nullopt. The
        // competition information is reached only through makeEventForm.
        default:
            return std::nullopt;
    }
}

namespace {

RecordForm shown(RecordForm form) {
    // markShown must run after the form is filled; otherwise `shown` would be empty and every
    // filled-in field would count as changed.
    form.markShown();
    return form;
}

RecordForm formOf(const Competition& c, EditTarget target, int slot) {
    switch (target) {
        case EditTarget::Runner:
            return forms::runnerForm(c, slot);
        case EditTarget::Club:
            return forms::clubForm(c, slot);
        case EditTarget::Category:
            return forms::categoryForm(c, slot);
        case EditTarget::Course:
            return forms::courseForm(c, slot);
        case EditTarget::Readout:
            return forms::readoutForm(c, slot);
        case EditTarget::ControlPoint:
            // The code is clamped to [0, kControlPointCount - 1], so an out-of-range slot such as
            // -1 opens code 0 rather than no form at all.
            return forms::controlPointForm(c, std::clamp(slot, 0, kControlPointCount - 1));
        case EditTarget::Event:
            break;
    }
    // Event leaves the switch and gets here with no settings, so its form lacks the settings-only
    // choice that makeEventForm adds.
    return forms::eventForm(c, nullptr);
}

}  // namespace

RecordForm makeRecordForm(const Competition& c, EditTarget target, int slot) {
    return shown(formOf(c, target, slot));
}

RecordForm makeEventForm(const Competition& c, const UserSettings* settings) {
    return shown(forms::eventForm(c, settings));
}

int commitRecordForm(Document& document, const RecordForm& form, Operator& op,
                     UserSettings* settings) {
    // The form is validated again here, so a caller that skipped validateForm still cannot write a
    // refused field. Nothing is committed in that case.
    if (validateForm(form)) return -1;
    Competition& c = document.competition();
    Change change;
    int slot = -1;
    switch (form.target) {
        case EditTarget::Runner:
            slot = forms::writeRunner(c, form, op, change);
            break;
        case EditTarget::Club:
            slot = forms::writeClub(c, form, op, change);
            break;
        case EditTarget::Category:
            slot = forms::writeCategory(c, form, op, change);
            break;
        case EditTarget::Course:
            slot = forms::writeCourse(c, form, op, change);
            break;
        case EditTarget::Readout:
            slot = forms::writeReadout(c, form, op, change);
            break;
        case EditTarget::ControlPoint:
            slot = forms::writeControlPoint(c, form, change);
            break;
        case EditTarget::Event:
            slot = forms::writeEvent(c, form, settings, change);
            break;
    }
    // A club created for a runner whose record could not be created is still a change.
    document.commit(change);
    return slot;
}

namespace forms {

// Any failure message is handled by Competition::createRecord; this function only forwards the
// slot it returns.
int createAtFirstFree(Competition& c, TableKind table, Operator& op) {
    return c.createRecord(table, op);
}

}  // namespace forms

}  // namespace kestrelon
