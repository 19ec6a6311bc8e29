#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/RunProcess.h"

#ifdef KESTRELON_GUI
using kestrelon::test::runProcess;

namespace {

// A private configuration folder for one run of the program.
class GuiStartup : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelon-gui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_config = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_config); }

    void writeSettings(const std::string& ini) {
        std::filesystem::create_directories(m_config + "/Kestrelon");
        std::ofstream(m_config + "/Kestrelon/Kestrelon.ini") << ini;
    }
    // The program quits once started; a start that fails ends earlier.
    kestrelon::test::ProcessResult run(const std::string& arguments) {
        return runProcess("XDG_CONFIG_HOME=" + m_config + " XDG_DATA_HOME=" + m_config +
                          " QT_QPA_PLATFORM=offscreen KESTRELON_NONINTERACTIVE=1"
                          " KESTRELON_QUIT_AFTER_START=1 timeout 60 " +
                          std::string(KESTRELON_GUI) + " " + arguments + " 2>&1");
    }

    std::string m_config;
};

}  // namespace

TEST_F(GuiStartup, NamedFileThatCannotBeOpenedEndsWithAMessage) {
    const auto r = run("/nonexistent-kestrelon-folder/day1.wdb");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("kestrelon: "), std::string::npos) << r.out;
    EXPECT_EQ(run("").status, 0);  // the same start without the file
}

TEST_F(GuiStartup, LastFileThatFailsStillStartsTheProgram) {
    writeSettings(
        "[Setup]\nAutoLoad=1\n[Recent%20File%20List]\nFile1=/nonexistent-kestrelon-folder/"
        "day1.wdb\n");
    const auto r = run("");
    EXPECT_NE(r.out.find("kestrelon: "), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(GuiStartup, RegistrationSwitchesExitAtOnceWithoutADisplay) {
    for (const char* option : {"RegServer", "/UnregServer", "-regserver"}) {
        const auto r =
            runProcess("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " +
                       std::string(KESTRELON_GUI) + " " + option + " 2>&1");
        EXPECT_EQ(r.status, 0) << option << ": " << r.out;
    }
}
#endif
