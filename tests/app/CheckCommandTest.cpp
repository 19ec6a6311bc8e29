// kestrelon-cli check: a saved competition checked from the command line, and its argument errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

using kestrelon::test::runProcess;

namespace kestrelon::test {
namespace {

// KESTRELON_CLI is the path of the command-line binary, given at build time.
std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

TEST(CheckCommand, ArgumentErrors) {
    // Argument errors exit with 2: no file, a mode of 10 or x, and a --colour flag. A file that
    // does not exist exits with 1. Standard error is discarded.
    EXPECT_EQ(runProcess(cli("check 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("check some.wdb --mode 10 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("check some.wdb --mode x 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("check some.wdb --colour 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("check /no/such/file.wdb 2>/dev/null")).status, 1);
}

// One course named M21 with controls 31 and 32, a category on that course, runner bib 7 with card
// 123456, and a readout of that card punching only 32.
TEST(CheckCommand, SavedCompetitionInModeOneAndEight) {
    ScriptedOperator op;
    auto competition = std::make_unique<Competition>();
    CourseRecord& course = *competition->addCourse(op);
    setFieldText(course.name, "M21");
    course.controls[0] = 31;
    course.controls[1] = 32;
    course.controlCount = 2;
    competition->addCategory(op)->courseId = static_cast<std::int16_t>(course.id);
    RunnerRecord& runner = *competition->addRunner(op);
    runner.bib = 7;
    runner.cardNumber = 123456;
    runner.categoryId = 1;
    // createRecord returns the new record's index in the readouts table.
    ReadoutRecord& readout = competition->readouts[competition->createRecord(TableKind::Readouts, op)];
    readout.cardNumber = 123456;
    readout.punchCount = 1;
    readout.punches[0].code = 32;
    // The stored check mode 1 is what a run without --mode is expected to use.
    competition->settings.checkMode = 1;

    const auto path = std::filesystem::temp_directory_path() / "kestrelon_check_command.wdb";
    op.allowAnyMessages();
    // A build whose save fails skips the test rather than failing it.
    if (!saveCompetition(path.string(), *competition, op)) GTEST_SKIP() << "no .wdb writer in this build";
    // The modification time is taken before the runs, to check afterwards that check never writes
    // the file.
    const auto before = std::filesystem::last_write_time(path);

    const auto mode1 = runProcess(cli("check " + path.string()));
    EXPECT_EQ(mode1.status, 0);
    EXPECT_EQ(mode1.out, "{\"card\":123456,\"bib\":7,\"course\":\"M21\",\"value\":0,\"status\":1,\"penalty\":0}\n");

    // The same file with --mode 8 adds a pattern field to the same record.
    const auto mode8 = runProcess(cli("check " + path.string() + " --mode 8"));
    EXPECT_EQ(mode8.status, 0);
    EXPECT_EQ(mode8.out,
              "{\"card\":123456,\"bib\":7,\"course\":\"M21\",\"value\":1,\"status\":1,\"penalty\":0,\"pattern\":\"-+\"}\n");
    EXPECT_EQ(std::filesystem::last_write_time(path), before) << "the file is only read";
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kestrelon::test
