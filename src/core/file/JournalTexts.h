#pragma once
// What the journal tells the user, in the current language (Windows-1251). Paths are UTF-8.

#include <string>

namespace kestrelon {

std::string journalRecoveredText(int changes);
std::string journalDamagedText(int regions);
std::string journalOfAnotherFileText(const std::string& journalPath);
std::string journalUnreadableText(const std::string& journalPath);
std::string journalInUseText(const std::string& journalPath);
std::string journalWriteFailedText(const std::string& journalPath, const std::string& reason);
std::string journalInTheWayText(const std::string& journalPath);

}  // namespace kestrelon
