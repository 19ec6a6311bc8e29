#pragma once
// Small helpers shared by the file imports and exports.

#include <optional>
#include <string>
#include <string_view>

namespace kestrelon {

class Operator;

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);
// The file's name without its folder: what an import is called by the Undo that takes it back.
std::string fileNameOf(const std::string& path);
// "Не могу читать файл!" from the language table.
void tellCannotRead(Operator& op);
// A malformed XML file: the file name and the parser's words with the line (UTF-8 in).
void tellMalformedXml(Operator& op, const std::string& path, const std::string& errorUtf8);
// An integer as C's atoi reads it: blanks, a sign, digits; anything after them is ignored.
// Values beyond the int range are clamped.
int leadingInt(std::string_view text);

}  // namespace kestrelon
