#pragma once
// What a record editor shows and reads back, without any widgets: the fields of one record as
// texts, each with its kind, label, limits and choices. The dialogs draw a form and put the
// typed texts back into it; `kestrelon-cli edit` sets the same texts from FIELD=VALUE words.
// Both then run the one validation (ranges and choices, with the messages the operator sees)
// and the one writer of each table (RecordForms.h). Texts are Windows-1251.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

enum class FieldKind {
    Number,          // a whole number within [min, max]
    Text,            // cut to maxBytes Windows-1251 bytes when written
    Time,            // a time text, read with the time parse
    Check,           // "0" or "1"
    Choice,          // the decimal value of one of the options
    EditableChoice,  // any text; the options are suggestions (the club by name)
    Lines,           // a multi-line text ("\r\n" between lines), cut to maxBytes
    Label,           // shown only
};

struct FieldOption {
    std::string text;  // shown in the list
    long long value = 0;
};

struct FormField {
    std::string key;  // the record field name as `kestrelon-cli dump` prints it
    FieldKind kind = FieldKind::Text;
    std::string label;    // empty: no label of its own (the punch text under its heading)
    std::string section;  // a heading shown above this field, if any
    long long min = 0;
    long long max = 0;
    int maxBytes = 0;  // what the widget accepts (Text, Time, Lines, EditableChoice)
    std::vector<FieldOption> options;
    std::string hint;  // a line of help under the field
    bool readOnly = false;
    std::string text;   // the value as text
    std::string shown;  // the text as the form was made
};

// Which editor: the six record editors by view mode, and the competition information.
enum class EditTarget { Runner, Club, Category, Course, Readout, ControlPoint, Event };

struct RecordForm {
    EditTarget target = EditTarget::Runner;
    int slot = -1;        // the record's slot; -1: a new record at the first free slot
    std::string caption;  // the dialog's title
    std::vector<FormField> fields;

    FormField* field(std::string_view key);
    const FormField* field(std::string_view key) const;
    int indexOf(std::string_view key) const;  // -1 when the form has no such field
    // The value of a validated Number, Check or Choice field; 0 when absent.
    long long number(std::string_view key) const;
    const std::string& text(std::string_view key) const;
    // Whether a field is to be written: every field of a new record, otherwise only a field whose
    // text differs from what was shown. A value not touched is then not rewritten from its text
    // (a start time's hundredths, a course position after a gap, punches added by a card read
    // while the editor was open, a reference to a deleted club stay as they are).
    bool changed(std::string_view key) const;
    // Remembers the texts as shown; the form makers call it.
    void markShown();
};

struct FieldError {
    int field = -1;       // index into RecordForm::fields
    std::string message;  // Windows-1251, as the operator sees it
};

// The first field to be written whose text is refused, top to bottom; nullopt when every such
// field is valid.
std::optional<FieldError> validateForm(const RecordForm& form);

// The standard message of a number outside its range.
std::string rangeMessage(long long min, long long max);

// The whole number in text (blanks around it allowed); nullopt when it is not one.
std::optional<long long> parseWholeNumber(std::string_view text);

}  // namespace kestrelon
