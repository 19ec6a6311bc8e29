#pragma once
// The one folder that stands in for the fixed "c:\" paths of the original program ("c:\1.wav",
// "c:\lcd\", "c:\tablN.txt", ...): per-user setting "Setup"/"dataDir", by default the user's XDG
// data folder for the application.

#include <string>
#include <string_view>

namespace kestrelon {

class UserSettings;

std::string defaultDataFolder();
std::string dataFolder(const UserSettings& settings);
// The folder joined with a file name such as "1.wav" or "lcd/".
std::string dataFilePath(const UserSettings& settings, std::string_view fileName);

}  // namespace kestrelon
