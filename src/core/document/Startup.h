#pragma once
// What the program does when it starts, decided from the command line and the settings:
// a file named on the command line, else the last file when "AutoLoad" is on, else a new
// competition. The automation-server switches have no meaning here and end the program at once.

#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

class UserSettings;

enum class StartupStep {
    ExitAtOnce,     // "RegServer" / "UnregServer": nothing to register, no window
    OpenNamedFile,  // a failure ends the program
    OpenLastFile,   // a failure leaves a new competition open
    NewCompetition,
};

struct StartupPlan {
    StartupStep step = StartupStep::NewCompetition;
    std::string path;  // UTF-8, for the two open steps
};

// "RegServer" or "UnregServer", bare or after "/" or "-", in any letter case.
bool isRegistrationSwitch(std::string_view argument);

// arguments: the command line without the program name (and without the toolkit's own options).
// The first argument that does not start with "-" names the file; other options are ignored.
StartupPlan planStartup(const std::vector<std::string>& arguments, const UserSettings& settings);

}  // namespace kestrelon
