/*
 * Chooses what the program does first from its arguments and the user settings: a registration
 * switch anywhere exits at once, else the first argument not starting with a dash is opened, else
 * the last recent file is reopened when auto-load is on, else a new competition starts.
 */
#include "core/document/Startup.h"

#include <algorithm>
#include <cctype>

#include "core/document/RecentFiles.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"

namespace kestrelon {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool isRegistrationSwitch(std::string_view argument) {
    if (!argument.empty() && (argument.front() == '/' || argument.front() == '-')) {
        // One leading slash or dash is dropped and case is ignored, so "-regserver" counts.
        argument.remove_prefix(1);
    }
    return equalsIgnoringCase(argument, "RegServer") || equalsIgnoringCase(argument, "UnregServer");
}

StartupPlan planStartup(const std::vector<std::string>& arguments, const UserSettings& settings) {
    std::string named;
    for (const std::string& argument : arguments) {
        if (isRegistrationSwitch(argument)) return {StartupStep::ExitAtOnce, {}};
        // The loop goes on after a name is found, so a later switch still wins; a slash argument
        // that is no switch counts as a name.
        if (named.empty() && !argument.empty() && argument.front() != '-') named = argument;
    }
    if (!named.empty()) return {StartupStep::OpenNamedFile, named};

    // File1 is the key RecentFileList::save gives its most recent entry.
    const std::string last = settings.readString(kRecentFileSection, "File1", "");
    if (autoLoadSetting(settings) && !last.empty()) return {StartupStep::OpenLastFile, last};
    return {StartupStep::NewCompetition, {}};
}

}  // namespace kestrelon
