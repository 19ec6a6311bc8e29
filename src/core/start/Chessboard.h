#pragma once
// The start chessboard: minute by minute, which numbers start in which start corridor. Runners
// without a number are left out; a corridor gets as many columns as it ever has starters at once.

#include <string>

namespace kestrelon {

class Competition;

// The text of the chessboard dialog (Windows-1251, CR LF); onlyMarked honours the runner marks.
std::string startChessboard(const Competition& competition, bool onlyMarked);

}  // namespace kestrelon
