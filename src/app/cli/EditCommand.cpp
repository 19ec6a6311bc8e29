// kestrelon-cli edit FILE TABLE ROW|new FIELD=VALUE...: sets fields of one record as its editor
// in the window would (the same form, validation and writer), then saves FILE. A refused value
// leaves FILE untouched.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/editing/RecordForms.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"

namespace kestrelon::cli {
namespace {

// The same text serves the usage message and the registration, so both always show one syntax.
constexpr const char* kUsage = "edit FILE TABLE ROW|new FIELD=VALUE...";
// Exit code 2 means wrong words, 3 a value the form refused. Open, full-table and save failures
// use 1.
constexpr int kBadArguments = 2;
constexpr int kRefused = 3;

// Built once, on the first call. The TABLE word must match a key exactly, so for example "Runners"
// is unknown.
const std::map<std::string, EditTarget>& tables() {
    static const std::map<std::string, EditTarget> names = {
        {"runners", EditTarget::Runner},      {"clubs", EditTarget::Club},
        {"categories", EditTarget::Category}, {"courses", EditTarget::Course},
        {"readouts", EditTarget::Readout},    {"controls", EditTarget::ControlPoint},
        {"event", EditTarget::Event}};
    return names;
}

// Every argument problem ends here with status 2, including an unknown field and a row without a
// record. An empty reason prints the usage alone.
int usage(const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "kestrelon-cli edit: %s\n", why.c_str());
    std::fprintf(stderr,
                 "Usage: kestrelon-cli %s\n  TABLE: runners clubs categories courses readouts "
                 "controls event\n",
                 kUsage);
    return kBadArguments;
}

// Control points have no empty slots: any code from 0 to kControlPointCount - 1 counts as
// occupied. The event always exists. The other five tables need a record at that row.
bool occupied(const Competition& c, EditTarget target, int row) {
    switch (target) {
        case EditTarget::Runner:
            return c.runners.at(row) != nullptr;
        case EditTarget::Club:
            return c.clubs.at(row) != nullptr;
        case EditTarget::Category:
            return c.categories.at(row) != nullptr;
        case EditTarget::Course:
            return c.courses.at(row) != nullptr;
        case EditTarget::Readout:
            return c.readouts.at(row) != nullptr;
        case EditTarget::ControlPoint:
            return row >= 0 && row < kControlPointCount;
        case EditTarget::Event:
            return true;
    }
    return false;
}

// The names `dump` prints for what the form splits or names otherwise: a runner's clubId (the
// club is found by its name, as typed in the editor), feeFlags (two check boxes) and a
// category's flags (the qualification mode above the mark bit).
std::optional<std::string> expandAlias(const Competition& c, RecordForm& form,
                                       const std::string& key, const std::string& value) {
    // Returns nullopt when key is no alias, so the caller sets it as a plain field. An empty
    // string means it was handled, other text is the error. Example: feeFlags=2 gives feeReduced
    // "0" and ownCard "1". flags=5 gives qualificationMode "2" (5 >> 1), and the low mark bit is
    // not set here.
    const auto number = parseWholeNumber(value);
    if (form.target == EditTarget::Runner && key == "clubId") {
        if (!number) return "clubId: not a number";
        // A clubId of 0 means no club and empties the club text. Any other number must name an
        // existing club.
        const ClubRecord* club = *number != 0 ? c.findClub(static_cast<int>(*number)) : nullptr;
        if (*number != 0 && !club) return "clubId: no club has the identifier " + value;
        form.field("club")->text = club ? std::string(fieldText(club->name)) : std::string();
        return std::string();
    }
    if (form.target == EditTarget::Runner && key == "feeFlags") {
        if (!number || *number < 0 || *number > 3) return "feeFlags: 0..3";
        form.field("feeReduced")->text = std::to_string(*number & 1);
        form.field("ownCard")->text = std::to_string((*number >> 1) & 1);
        return std::string();
    }
    if (form.target == EditTarget::Category && key == "flags") {
        if (!number || *number < 0 || *number > 255) return "flags: 0..255";
        form.field("qualificationMode")->text = std::to_string(*number >> 1);
        return std::string();
    }
    return std::nullopt;
}

// Space-separated keys of the fields that can be set, listed in the unknown-field error.
std::string fieldNames(const RecordForm& form) {
    std::string names;
    for (const FormField& f : form.fields) {
        if (!f.readOnly) names += (names.empty() ? "" : " ") + f.key;
    }
    return names;
}

// Puts FIELD=VALUE words into the form; an error text for a word that does not fit.
std::optional<std::string> setFields(const Competition& c, RecordForm& form,
                                     const std::vector<std::string>& words) {
    // Words are applied in order, so a later word for the same key wins. The first bad word stops
    // the loop, and FILE is not touched because nothing has been committed yet.
    for (const std::string& word : words) {
        const auto equals = word.find('=');
        // equals == 0 rejects a word with an empty name such as "=5". An empty value ("name=") is
        // allowed and empties the field.
        if (equals == std::string::npos || equals == 0)
            return "expected FIELD=VALUE, got '" + word + "'";
        const std::string key = word.substr(0, equals);
        // Only the value is converted to Windows-1251, the encoding record texts use. Keys stay as
        // typed.
        const std::string value = utf8ToCp1251(word.substr(equals + 1));
        if (const auto alias = expandAlias(c, form, key, value)) {
            if (!alias->empty()) return *alias;
            continue;
        }
        FormField* field = form.field(key);
        if (!field) return "unknown field '" + key + "'; fields: " + fieldNames(form);
        if (field->readOnly) return "the field '" + key + "' cannot be set";
        field->text = value;
    }
    return std::nullopt;
}

int runEdit(const std::vector<std::string>& args) {
    // args[0] is FILE and args[1] is TABLE. Fewer than two words gives the usage alone.
    if (args.size() < 2) return usage({});
    const auto table = tables().find(args[1]);
    if (table == tables().end()) return usage("unknown table '" + args[1] + "'");
    const EditTarget target = table->second;
    std::size_t next = 2;
    int row = -1;
    // The competition information has no rows; a row word there is allowed and ignored.
    const bool hasRowWord = args.size() > 2 && args[2].find('=') == std::string::npos;
    if (target != EditTarget::Event) {
        if (!hasRowWord) return usage("ROW or new is missing");
        if (args[2] != "new") {
            const auto number = parseWholeNumber(args[2]);
            // Rows are limited to 0..99999 before the file is opened. Whether a record exists is
            // checked after opening.
            if (!number || *number < 0 || *number > 99999)
                return usage("ROW must be a number or new");
            row = static_cast<int>(*number);
        } else if (target == EditTarget::ControlPoint) {
            // Control points are addressed by their code, so "new" is refused for them.
            return usage("control points are not created: give the code 0..256");
        }
        next = 3;
    } else if (hasRowWord) {
        next = 3;
    }
    StderrOperator op;
    Document document;
    if (!document.open(args[0], op)) return 1;
    const Competition& c = document.competition();
    // row stays -1 for "new" and for the event, so only an existing row is checked.
    if (row >= 0 && !occupied(c, target, row)) return usage("no record at row " + args[2]);
    RecordForm form =
        target == EditTarget::Event ? makeEventForm(c, nullptr) : makeRecordForm(c, target, row);
    // next skips FILE, TABLE and any row word, so only the FIELD=VALUE words reach setFields.
    if (const auto error = setFields(c, form, {args.begin() + static_cast<long>(next), args.end()}))
        return usage(*error);
    // refused->field is an index into form.fields. The message comes back in Windows-1251 and is
    // converted for the terminal. Returning 3 before the commit leaves FILE unchanged.
    if (const auto refused = validateForm(form)) {
        const FormField& field = form.fields[static_cast<std::size_t>(refused->field)];
        std::fprintf(stderr, "kestrelon-cli: %s: %s\n", field.key.c_str(),
                     cp1251ToUtf8(refused->message).c_str());
        return kRefused;
    }
    // A negative slot means the table had no free place for a new record.
    const int slot = commitRecordForm(document, form, op);
    if (slot < 0) {
        std::fprintf(stderr, "kestrelon-cli: the record could not be added: the table is full\n");
        return 1;
    }
    if (!document.save(op)) return 1;
    // Prints the TABLE word and the slot written, for example {"table":"runners","row":17}.
    std::printf("{\"table\":\"%s\",\"row\":%d}\n", args[1].c_str(), slot);
    return 0;
}

// Registering happens when this static object is initialised, before the command line is read.
const CliRegistration registration{
    {"edit", kUsage, "set fields of one record (or of the event) as its editor does, and save FILE",
     runEdit}};

}  // namespace
}  // namespace kestrelon::cli
