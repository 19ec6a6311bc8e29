#pragma once
// Windows-1251 is the text encoding of the database, of every file and of the wire; the user
// interface and the command line speak UTF-8. These convert between the two.

#include <string>
#include <string_view>

namespace kestrelon {

std::string cp1251ToUtf8(std::string_view cp1251);
// Characters that Windows-1251 cannot hold become '?'.
std::string utf8ToCp1251(std::string_view utf8);
char cp1251FromCodePoint(char32_t c);

}  // namespace kestrelon
