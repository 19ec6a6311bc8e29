#pragma once
// Numbers typed into text fields and lines of text files, read the lenient way those files need.

#include <string_view>

namespace kestrelon {

// A decimal integer at the start, after blanks and tabs, with an optional sign; trailing
// characters are ignored and text without digits counts as 0. Digits stop growing the value
// past nine places instead of overflowing.
long leadingInteger(std::string_view text);

}  // namespace kestrelon
