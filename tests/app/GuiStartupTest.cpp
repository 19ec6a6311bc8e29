/*
 * Starts the graphical program as a child process and checks its exit status and its combined
 * standard output and error. Each test gets its own temporary configuration folder, so the user's
 * own settings are neither read nor changed. The tests exist only when KESTRELON_GUI is defined.
 * run starts the program on Qt's offscreen platform, with environment flags that keep it
 * non-interactive and make it quit after starting. Every start is wrapped in "timeout 60" so a
 * hang ends the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
        // mkdtemp needs a writable char array and replaces the XXXXXX in it.
        char pattern[] = "/tmp/kestrelon-gui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_config = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_config); }

    void writeSettings(const std::string& ini) {
        // The file goes where the program looks for its settings, under XDG_CONFIG_HOME, which run
        // points at this folder.
        std::filesystem::create_directories(m_config + "/Kestrelon");
        std::ofstream(m_config + "/Kestrelon/Kestrelon.ini") << ini;
    }
    // The program quits once started; a start that fails ends earlier.
    kestrelon::test::ProcessResult run(const std::string& arguments) {
        // XDG_DATA_HOME also points at the temporary folder, so data files land there too.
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
    // The same start without a file exits with 0, which ties the 1 above to the file.
    EXPECT_EQ(run("").status, 0);  // the same start without the file
}

TEST_F(GuiStartup, LastFileThatFailsStillStartsTheProgram) {
    // The section name is written with %20 for its spaces. AutoLoad=1 makes the start open File1.
    writeSettings(
        "[Setup]\nAutoLoad=1\n[Recent%20File%20List]\nFile1=/nonexistent-kestrelon-folder/"
        "day1.wdb\n");
    const auto r = run("");
    EXPECT_NE(r.out.find("kestrelon: "), std::string::npos) << r.out;
    // The failed automatic load still prints a message, but the program starts and exits with 0.
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(GuiStartup, RegistrationSwitchesExitAtOnceWithoutADisplay) {
    for (const char* option : {"RegServer", "/UnregServer", "-regserver"}) {
        // "env -u" removes every display variable, so the registration switches are shown to need
        // none.
        const auto r =
            runProcess("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " +
                       std::string(KESTRELON_GUI) + " " + option + " 2>&1");
        EXPECT_EQ(r.status, 0) << option << ": " << r.out;
    }
}
// Without a display: --help and --version answer, anything else says in one line what to do.
TEST_F(GuiStartup, HelpAndVersionNeedNoDisplayAndAStartWithoutOneSaysWhatToDo) {
    const std::string noDisplay = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + m_config +
                                  " LC_ALL= LC_MESSAGES=en_GB.UTF-8 timeout 60 " + std::string(KESTRELON_GUI);
    const auto help = runProcess(noDisplay + " --help 2>&1");
    EXPECT_EQ(help.status, 0) << help.out;
    for (const char* option : {"FILE", "--screenshot", "RegServer", "--version", "kestrelon-cli"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    }
    const auto version = runProcess(noDisplay + " --version 2>&1");
    EXPECT_EQ(version.status, 0) << version.out;
    EXPECT_EQ(version.out, "kestrelon 0.1.0\n");

    const auto start = runProcess(noDisplay + " 2>&1");
    EXPECT_EQ(start.status, 1) << start.out;
    // Exactly one newline, so the whole answer is a single line.
    EXPECT_EQ(std::count(start.out.begin(), start.out.end(), '\n'), 1) << start.out;
    EXPECT_NE(start.out.find("graphical session"), std::string::npos) << start.out;
    EXPECT_NE(start.out.find("kestrelon-cli"), std::string::npos) << start.out;
    // The first start took the language of the locale and keeps it.
    std::ifstream ini(m_config + "/Kestrelon/Kestrelon.ini");
    const std::string settings((std::istreambuf_iterator<char>(ini)), {});
    // English is stored as Lang=1, the value that gives English messages in the database tests.
    EXPECT_NE(settings.find("Lang=1"), std::string::npos) << settings;

    const auto russian = runProcess("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + m_config +
                                    "/other LC_ALL=ru_RU.UTF-8 timeout 60 " + std::string(KESTRELON_GUI) + " 2>&1");
    EXPECT_EQ(russian.status, 1) << russian.out;
    EXPECT_NE(russian.out.find("kestrelon-cli"), std::string::npos) << russian.out;
    EXPECT_NE(russian.out.find("графическом"), std::string::npos) << russian.out;
}

TEST_F(GuiStartup, AFileOfAnotherFormatIsNamedInTheMessage) {
    // A text file given a .wdb name is opened as if it were a competition.
    std::ofstream(m_config + "/event.wdb") << "Фамилия;Имя;Группа\r\n";
    const auto r = run(m_config + "/event.wdb");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("event.wdb: Неизвестный формат или версия!"), std::string::npos) << r.out;
}
#endif
