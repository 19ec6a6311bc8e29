#pragma once
// The .wdb competition file.

#include <string>

namespace kestrelon {

class Competition;
class Operator;

// Replaces everything in competition with the file's content (current version 21, and the
// older layouts it converts). Conversion notices and errors go to op. On failure the
// competition is left new and empty, the file untouched, and false is returned.
bool loadCompetition(const std::string& path, Competition& competition, Operator& op);

// Writes the competition as version 21 through a temporary file in the same folder that is
// flushed and renamed over path. On failure shows "Не могу записать в файл!" and returns false;
// the previous file and the competition stay as they were.
bool saveCompetition(const std::string& path, Competition& competition, Operator& op);

}  // namespace kestrelon
