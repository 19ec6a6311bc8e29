#pragma once
// Display texts of the sports qualifications by `rank` index, four characters each (cp1251).

#include <string_view>

namespace kestrelon {

inline constexpr int kQualificationCount = 11;

// The four-character text of a rank; a rank outside 0..10 shows as none (four blanks).
std::string_view qualificationName(int rank);

}  // namespace kestrelon
