/*
 * Runs the command-line program with --help and with an unknown command, and, when the GUI is
 * built, starts the GUI on Qt's offscreen platform with the quit-after-start variable set and
 * expects it to exit with status 0.
 */
#include <gtest/gtest.h>

#include "support/RunProcess.h"

using kestrelon::test::runProcess;

TEST(CliSmoke, HelpListsTheCommands) {
    const auto r = runProcess(std::string(KESTRELON_CLI) + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: kestrelon-cli"), std::string::npos);
    // An unknown command ends with status 2.
    EXPECT_EQ(runProcess(std::string(KESTRELON_CLI) + " no-such-command 2>/dev/null").status, 2);
}

#ifdef KESTRELON_GUI
TEST(GuiSmoke, StartsAndExitsOffscreen) {
    const auto r = runProcess("QT_QPA_PLATFORM=offscreen KESTRELON_QUIT_AFTER_START=1 " +
                              std::string(KESTRELON_GUI) + " 2>/dev/null");
    EXPECT_EQ(r.status, 0);
}
#endif
