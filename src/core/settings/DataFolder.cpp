/*
 * Picks the folder for the program's data files. The stored "dataDir" setting wins when it is set;
 * otherwise a folder under the XDG data home or the home folder is used, and the current folder
 * when neither variable is set.
 */
#include "core/settings/DataFolder.h"

#include <cstdlib>

#include "core/settings/UserSettings.h"

namespace kestrelon {

std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Kestrelon";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/Kestrelon";
    }
    return ".";
}

std::string dataFolder(const UserSettings& settings) {
    std::string folder = settings.readString("Setup", "dataDir", "");
    return folder.empty() ? defaultDataFolder() : folder;
}

std::string dataFilePath(const UserSettings& settings, std::string_view fileName) {
    std::string folder = dataFolder(settings);
    // The separator is added only when it is missing, so "/data" with "1.wav" and "/data/" with
    // "1.wav" both give "/data/1.wav".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(fileName);
}

}  // namespace kestrelon
