/*
 * Keeps a record editor's fields as texts and decides which of them may be written back. The
 * lookups `field`, `indexOf`, `number` and `text` find a field by a linear search on its key.
 * `markShown` copies each text into `shown`, and `changed` then compares against it.
 * `validateForm` walks the fields in order and runs `refusal` only on fields that are editable and
 * changed. `parseWholeNumber` is the one number parser, used both for validation and for reading
 * values back.
 */
#include "core/editing/RecordForm.h"

#include <algorithm>
#include <cstdio>

#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

FormField* RecordForm::field(std::string_view key) {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

const FormField* RecordForm::field(std::string_view key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

int RecordForm::indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

// An absent field and an unparsable text both give 0, so a caller cannot tell them apart from a
// real 0.
long long RecordForm::number(std::string_view key) const {
    const FormField* f = field(key);
    if (!f) return 0;
    return parseWholeNumber(f->text).value_or(0);
}

// The static empty string lets a missing key still return a reference that stays valid.
const std::string& RecordForm::text(std::string_view key) const {
    static const std::string none;
    const FormField* f = field(key);
    return f ? f->text : none;
}

bool RecordForm::changed(std::string_view key) const {
    const FormField* f = field(key);
    // A form with slot < 0 is a new record, so every field counts as changed there, whatever its
    // text.
    return f && (slot < 0 || f->text != f->shown);
}

void RecordForm::markShown() {
    for (FormField& f : fields) f.shown = f.text;
}

std::optional<long long> parseWholeNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The limit of 18 digits keeps the loop from overflowing: 999,999,999,999,999,999 fits in a
    // long long, and any 19-digit text is refused. A lone sign such as "-" leaves the text empty
    // and is refused too. For example, " -42\t" is trimmed to "-42" and gives -42.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string rangeMessage(long long min, long long max) {
    char buffer[160];
    const std::string format = lang(row::kEnterIntegerRange);
    std::snprintf(buffer, sizeof buffer, format.c_str(), min, max);
    return buffer;
}

namespace {

std::optional<std::string> refusal(const FormField& f) {
    switch (f.kind) {
        case FieldKind::Number: {
            const auto value = parseWholeNumber(f.text);
            if (!value) return lang(row::kEnterInteger);
            // Both bounds are inclusive. A Number field with [0, 2100] accepts "2100" and refuses
            // "2101" with the range message.
            if (*value < f.min || *value > f.max) return rangeMessage(f.min, f.max);
            return std::nullopt;
        }
        case FieldKind::Check:
            // This is an exact comparison, so " 1" with a blank is refused, although
            // parseWholeNumber would accept it.
            if (f.text == "0" || f.text == "1") return std::nullopt;
            return lang(row::kEnterZeroOrOne);
        case FieldKind::Choice: {
            const auto value = parseWholeNumber(f.text);
            // The value must parse and also equal one option's value. A number that is well formed
            // but not listed is refused with the same message as a text that is not a number.
            const bool listed =
                value && std::any_of(f.options.begin(), f.options.end(),
                                     [&](const FieldOption& o) { return o.value == *value; });
            if (listed) return std::nullopt;
            return lang(row::kPleaseChooseValue);
        }
        // Text, Time, Lines, EditableChoice and Label fields are never refused here; any text
        // passes.
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<FieldError> validateForm(const RecordForm& form) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const FormField& f = form.fields[i];
        // Read-only and unchanged fields are skipped. A stale value that was already out of range
        // therefore does not block saving the other fields.
        if (f.readOnly || !form.changed(f.key)) continue;
        // The index returned is the field's position in form.fields, so the caller can put the
        // focus on that widget.
        if (auto message = refusal(f)) return FieldError{static_cast<int>(i), std::move(*message)};
    }
    return std::nullopt;
}

}  // namespace kestrelon
