// kestrelon-cli result-list: the sample competition with splits and qualification, as HTML text
// and as an HTML table, compared byte for byte with the references; a PDF read back; and the HTML
// opened in headless Chromium. After an intended change, regenerate the references and review
// the difference:
//   build/src/app/kestrelon-cli make-sample /tmp/sample.wdb &&
//   build/src/app/kestrelon-cli result-list /tmp/sample.wdb --qual --lag --splits 1 --split-codes
//     --split-places --html tests/data/reports/result-list-sample.htm &&
//   build/src/app/kestrelon-cli result-list /tmp/sample.wdb --qual --lag --splits 1 --split-codes
//     --split-places --table tests/data/reports/result-list-sample-table.htm

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunProcess.h"

namespace kestrelon::test {
namespace {

// The same options as in the regeneration command above, so the output can match the stored
// references.
constexpr const char* kListOptions = " --qual --lag --splits 1 --split-codes --split-places";

std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks the shell's "command -v" whether the tool is on PATH; the tests that need external tools
// skip when it is not.
bool haveTool(const char* name) { return runProcess(std::string("command -v ") + name + " >/dev/null").status == 0; }

class ResultListCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("kestrelon-result-list-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // Each test starts from a freshly written sample competition in its own folder.
        ASSERT_EQ(runProcess(cli("make-sample " + file("sample.wdb"))).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string file(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

TEST_F(ResultListCli, SampleTextAndTableMatchTheirReferences) {
    // ctest sets this variable to the folder that holds the reference reports. The ASSERT stops
    // the test before a null path could be used.
    const char* data = std::getenv("KESTRELON_TEST_DATA");
    ASSERT_NE(data, nullptr) << "KESTRELON_TEST_DATA is not set (ctest sets it)";
    // Both forms write to the same out.htm. Each is compared before the next run overwrites it.
    for (const auto& [form, name] : {std::pair{"--html", "result-list-sample.htm"},
                                     std::pair{"--table", "result-list-sample-table.htm"}}) {
        const ProcessResult made =
            runProcess(cli("result-list " + file("sample.wdb") + kListOptions + " " + form + " " + file("out.htm")));
        ASSERT_EQ(made.status, 0) << form;
        // HTML output reports 0 pages. Only the PDF run below reports paging.
        EXPECT_EQ(made.out, "{\"sections\":6,\"runners\":32,\"pages\":0}\n");
        const std::filesystem::path reference = std::filesystem::path(data) / "reports" / name;
        // Byte-for-byte comparison; any layout or encoding change shows up as a difference from
        // the reference.
        EXPECT_EQ(readFile(file("out.htm")), readFile(reference)) << "differs from " << reference;
    }
}

TEST_F(ResultListCli, PdfHasAPagePerSection) {
    // The test needs both poppler tools, so it is skipped rather than failed on machines without
    // them.
    if (!haveTool("pdfinfo") || !haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    const ProcessResult made = runProcess(cli("result-list " + file("sample.wdb") + " --pdf " + file("list.pdf")));
    ASSERT_EQ(made.status, 0);
    // Six sections give six pages here, one per section.
    EXPECT_EQ(made.out, "{\"sections\":6,\"runners\":32,\"pages\":6}\n");
    // Extracts only page 1, keeping its layout, and writes it to stdout ("-") for the checks.
    const auto text = runProcess("pdftotext -f 1 -l 1 -layout " + file("list.pdf") + " -");
    EXPECT_NE(text.out.find("Page 1/1"), std::string::npos);
    EXPECT_NE(text.out.find("Васильев Роман"), std::string::npos) << text.out;
}

TEST_F(ResultListCli, HeadlessChromiumOpensTheListAndShowsTheFirstLine) {
    if (!haveTool("chromium")) GTEST_SKIP() << "chromium missing (scripts/setup-deps.sh)";
    // Adds --extended to the reference options, so this file is not byte-compared against the
    // references.
    ASSERT_EQ(runProcess(cli("result-list " + file("sample.wdb") + kListOptions + " --extended --html " +
                             file("list.htm")))
                  .status,
              0);
    const ProcessResult dom =
        runProcess("timeout 60 chromium --headless --no-sandbox --disable-gpu --user-data-dir=" + file("profile") +
                   " --dump-dom file://" + file("list.htm") + " 2>/dev/null");
    ASSERT_EQ(dom.status, 0);
    // The browser decoded the Windows-1251 text: Cyrillic comes back as UTF-8.
    EXPECT_NE(dom.out.find("ПРОТОКОЛ РЕЗУЛЬТАТОВ"), std::string::npos) << dom.out.substr(0, 2000);
    // The runner's row is fixed-width text; the spacing must match exactly.
    EXPECT_NE(dom.out.find("   1 Васильев Роман            Лесные тропы"), std::string::npos);
    EXPECT_NE(dom.out.find("</pre>"), std::string::npos);
}

// a.wdb does not exist, yet every case expects the usage status 2, not a file failure.
TEST(ResultListCliArguments, WrongWordsEndWithStatus2) {
    for (const char* args : {"result-list a.wdb", "result-list a.wdb --html a --pdf b", "result-list a.wdb --html",
                             "result-list a.wdb b.wdb --html x", "result-list a.wdb --html x --colour",
                             "result-list a.wdb --html x --splits 3", "result-list a.wdb --html x --lag=2"}) {
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
}

}  // namespace
}  // namespace kestrelon::test
