// kestrelon-cli start-list: the HTML start list of the sample competition compared byte for byte
// with its reference, and a printed start list of 61 runners read back from its PDF (pdfinfo).
// After an intended change of the start list, regenerate the reference and review the difference:
//   build/src/app/kestrelon-cli make-sample /tmp/sample.wdb &&
//   build/src/app/kestrelon-cli start-list /tmp/sample.wdb --cards --html
//   tests/data/reports/start-list-sample.htm

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

// Callers append the redirections they need to the returned command.
std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " " + args;
}

// Binary reading keeps the Windows-1251 bytes exactly as written, for the byte comparison.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The status of "command -v" is 0 only when the shell finds the tool.
bool haveTool(const char* name) {
    return runProcess(std::string("command -v ") + name + " >/dev/null").status == 0;
}

class StartListCli : public ::testing::Test {
protected:
    void SetUp() override {
        // A per-process folder name lets test processes run at the same time.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-start-list-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string file(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
    // Operator for building and saving the competition in the PDF test.
    ScriptedOperator m_op;
};

TEST_F(StartListCli, SampleCompetitionMatchesTheReferenceHtml) {
    const char* data = std::getenv("KESTRELON_TEST_DATA");
    ASSERT_NE(data, nullptr) << "KESTRELON_TEST_DATA is not set (ctest sets it)";
    ASSERT_EQ(runProcess(cli("make-sample " + file("sample.wdb"))).status, 0);
    const ProcessResult made = runProcess(
        cli("start-list " + file("sample.wdb") + " --cards --html " + file("start.htm")));
    ASSERT_EQ(made.status, 0);
    // The sample has 60 runners in 6 sections. HTML output reports 0 pages.
    EXPECT_EQ(made.out, "{\"sections\":6,\"runners\":60,\"pages\":0}\n");
    const std::filesystem::path reference =
        std::filesystem::path(data) / "reports" / "start-list-sample.htm";
    // The whole file must equal the stored reference byte for byte.
    EXPECT_EQ(readFile(file("start.htm")), readFile(reference)) << "differs from " << reference;
}

TEST_F(StartListCli, PdfOfSixtyOneRunnersTakesTwoPages) {
    // Skipped, not failed, when pdfinfo is absent.
    if (!haveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing (scripts/setup-deps.sh)";
    Competition c;
    // One category holding 61 runners with bibs 1 to 61 gives a single section.
    CategoryRecord* category = c.addCategory(m_op);
    for (int i = 0; i < 61; ++i) {
        RunnerRecord* r = c.addRunner(m_op);
        r->bib = static_cast<std::uint16_t>(i + 1);
        r->categoryId = static_cast<std::int16_t>(category->id);
    }
    ASSERT_TRUE(saveCompetition(file("race.wdb"), c, m_op));
    const ProcessResult made =
        runProcess(cli("start-list " + file("race.wdb") + " --pdf " + file("start.pdf")));
    ASSERT_EQ(made.status, 0);
    // The program itself reports that 61 runners need two pages.
    EXPECT_EQ(made.out, "{\"sections\":1,\"runners\":61,\"pages\":2}\n");
    // sed keeps only the number from pdfinfo's "Pages:" line; atoi reads it.
    const auto info = runProcess("pdfinfo " + file("start.pdf") + " | sed -n 's/^Pages: *//p'");
    EXPECT_EQ(std::atoi(info.out.c_str()), 2);
    // The page-2 text check runs only where pdftotext is installed.
    if (haveTool("pdftotext")) {
        const auto second = runProcess("pdftotext -f 2 -l 2 " + file("start.pdf") + " -");
        EXPECT_NE(second.out.find("Page 2/2"), std::string::npos);
        EXPECT_NE(second.out.find("61"), std::string::npos) << second.out;  // the one row left
    }
}

// a.wdb does not exist; each case must still fail as an argument error with status 2.
TEST(StartListCliArguments, WrongWordsEndWithStatus2) {
    for (const char* args :
         {"start-list a.wdb", "start-list a.wdb --html a --pdf b", "start-list a.wdb --html",
          "start-list a.wdb b.wdb --html x", "start-list a.wdb --html x --colour"}) {
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
}

}  // namespace
}  // namespace kestrelon::test
