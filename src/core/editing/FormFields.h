#pragma once
// Builders of form fields and the text cut shared by the table forms (not for other callers).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/editing/RecordForm.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"

namespace kestrelon::forms {

inline constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr long long kUint32Max = std::numeric_limits<std::uint32_t>::max();
inline constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();

inline FormField numberField(std::string key, std::string label, long long min, long long max,
                             long long value) {
    FormField f;
    f.key = std::move(key);
    f.kind = FieldKind::Number;
    f.label = std::move(label);
    f.min = min;
    f.max = max;
    f.text = std::to_string(value);
    return f;
}

inline FormField textField(std::string key, FieldKind kind, std::string label, int maxBytes,
                           std::string_view value) {
    FormField f;
    f.key = std::move(key);
    f.kind = kind;
    f.label = std::move(label);
    f.maxBytes = maxBytes;
    f.text = std::string(value);
    return f;
}

inline FormField checkField(std::string key, std::string label, bool on) {
    FormField f;
    f.key = std::move(key);
    f.kind = FieldKind::Check;
    f.label = std::move(label);
    f.text = on ? "1" : "0";
    return f;
}

// A choice that keeps a current value the list does not hold, so OK alone changes nothing.
inline FormField choiceField(std::string key, std::string label, std::vector<FieldOption> options,
                             long long value) {
    FormField f;
    f.key = std::move(key);
    f.kind = FieldKind::Choice;
    f.label = std::move(label);
    const bool listed = std::any_of(options.begin(), options.end(),
                                    [&](const FieldOption& o) { return o.value == value; });
    if (!listed) options.push_back({std::to_string(value), value});
    f.options = std::move(options);
    f.text = std::to_string(value);
    return f;
}

// The record's identifier, at the bottom of an editor; named, so that nobody takes it for a
// start number.
inline FormField idField(long long value) {
    return numberField("id", lang(row::kIdentifier), kInt32Min, kInt32Max, value);
}

// "Key" of the language table, cp1251.
inline std::string text(int index) {
    return lang(index);
}

// Writes text into a fixed field, cut to maxBytes and to the field.
template <std::size_t N>
void putText(char (&field)[N], std::string_view text, std::size_t maxBytes = N - 1) {
    setFieldText(field, text.substr(0, std::min(maxBytes, text.size())));
}

// Choices of the records of a table by identifier, in table order, after a blank entry for
// "none" (which keeps an identifier that names no record).
template <class Table>
std::vector<FieldOption> idOptions(const Table& table, long long current) {
    std::vector<FieldOption> options;
    bool found = current == 0;
    for (const auto& r : table) found |= r.id == current;
    options.push_back({"", found ? 0 : current});
    for (const auto& r : table) options.push_back({std::string(fieldText(r.name)), r.id});
    return options;
}

}  // namespace kestrelon::forms
