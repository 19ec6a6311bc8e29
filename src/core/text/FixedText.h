#pragma once
// Fixed-width, zero-terminated text fields of the records.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kestrelon {

// The text of a field up to its first zero byte (or the whole field if none).
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
    const char* end = std::find(field, field + N, '\0');
    return std::string_view(field, static_cast<std::size_t>(end - field));
}

// Copies cp1251 text into a field: cut to N-1 characters, the rest zero-filled.
template <std::size_t N>
void setFieldText(char (&field)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

}  // namespace kestrelon
