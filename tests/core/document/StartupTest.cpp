/*
 * Checks planStartup, which picks the first step from the command line, the AutoLoad setting and
 * the first recent file, and isRegistrationSwitch, which spots the two registration switches.
 */
#include <gtest/gtest.h>

#include "core/document/Startup.h"
#include "core/settings/UserSettings.h"

using namespace kestrelon;

TEST(Startup, PlansFromCommandLineAndSettings) {
    struct Case {
        std::vector<std::string> arguments;
        int autoLoad;
        std::string file1;
        StartupStep step;
        std::string path;
    } const cases[] = {
        {{}, 0, "", StartupStep::NewCompetition, ""},
        {{}, 1, "", StartupStep::NewCompetition, ""},  // auto-load with an empty recent list
        {{}, 0, "/e/last.wdb", StartupStep::NewCompetition, ""},
        {{}, 1, "/e/last.wdb", StartupStep::OpenLastFile, "/e/last.wdb"},
        {{"day2.wdb"}, 1, "/e/last.wdb", StartupStep::OpenNamedFile, "day2.wdb"},
        {{"/home/u/day2.wdb"}, 0, "", StartupStep::OpenNamedFile, "/home/u/day2.wdb"},
        {{"-x", "a.wdb", "b.wdb"}, 0, "", StartupStep::OpenNamedFile, "a.wdb"},
        {{"/RegServer"}, 1, "/e/last.wdb", StartupStep::ExitAtOnce, ""},
        {{"-unregserver"}, 0, "", StartupStep::ExitAtOnce, ""},
        {{"REGSERVER"}, 0, "", StartupStep::ExitAtOnce, ""},
        {{"a.wdb", "/UnregServer"}, 0, "", StartupStep::ExitAtOnce, ""},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        settings.writeInt("Setup", "AutoLoad", c.autoLoad);
        if (!c.file1.empty()) settings.writeString("Recent File List", "File1", c.file1);
        const StartupPlan plan = planStartup(c.arguments, settings);
        const std::string label = c.arguments.empty() ? "(no arguments)" : c.arguments.front();
        EXPECT_EQ(plan.step, c.step) << label << " AutoLoad=" << c.autoLoad;
        EXPECT_EQ(plan.path, c.path) << label;
    }
}

TEST(Startup, RecognisesOnlyTheTwoRegistrationSwitches) {
    // Matching ignores letter case and allows one leading "/" or "-", or none.
    for (const char* yes : {"RegServer", "/regserver", "-UNREGSERVER", "UnregServer"}) {
        EXPECT_TRUE(isRegistrationSwitch(yes)) << yes;
    }
    // Only the whole word counts: a shorter or longer word, a doubled dash or another switch is
    // rejected.
    for (const char* no : {"", "/", "RegServe", "/RegServerX", "--regserver", "/Embedding"}) {
        EXPECT_FALSE(isRegistrationSwitch(no)) << no;
    }
}
