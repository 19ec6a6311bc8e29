// kestrelon-cli iof-export and iof-import on the sample competition.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProcess.h"

namespace kestrelon::test {
namespace {

// Joins the program path from KESTRELON_CLI and the arguments into one shell line; the arguments
// are not quoted, so the shell splits them and any redirection written into them applies to the
// child.
std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " " + args;
}

// Reads the whole file as raw bytes so two snapshots can be compared exactly; a file that cannot
// be opened gives an empty string.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IofCli, ArgumentErrors) {
    for (const char* args : {"iof-import a.wdb", "iof-import a.wdb in.xml --force",
                             "iof-export a.wdb out.xml", "iof-export a.wdb --results",
                             "iof-export a.wdb --results --courses out.xml"}) {
        // Status 2 is what these tests expect for wrong arguments: an import without its XML file,
        // an unknown option, an export without a kind, a kind without an output path, and two
        // kinds at once.
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
}

TEST(IofCli, ExportThenImportOfTheStartListLeavesTheFileAsItWas) {
    // The process id in the folder name keeps concurrent runs of this test apart.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kestrelon-iof-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "s.wdb").string();
    ASSERT_EQ(runProcess(cli("make-sample " + file + " >/dev/null")).status, 0);
    // All three kinds write over the same out.xml; only the exit status is checked here.
    for (const char* kind : {"--start-list", "--results", "--courses"}) {
        EXPECT_EQ(runProcess(cli("iof-export " + file + " " + kind + " " + (dir / "out.xml").string() +
                                 " >/dev/null"))
                      .status,
                  0)
            << kind;
    }
    ASSERT_EQ(runProcess(cli("iof-export " + file + " --start-list " + (dir / "st.xml").string() +
                             " >/dev/null"))
                  .status,
              0);
    // Snapshot before importing: an import that updates no runner, and an import that fails, must
    // both leave the file byte for byte as it was.
    const std::string before = bytesOf(file);
    const ProcessResult run = runProcess(cli("iof-import " + file + " " + (dir / "st.xml").string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"runnersUpdated\":0"), std::string::npos) << run.out;
    EXPECT_EQ(bytesOf(file), before);

    // The PersonEntry element is never closed, so the XML is malformed; the import must exit with
    // 1, report ok false and leave the file untouched.
    std::ofstream(dir / "bad.xml") << "<EntryList iofVersion=\"3.0\"><PersonEntry></EntryList>";
    const ProcessResult bad = runProcess(cli("iof-import " + file + " " + (dir / "bad.xml").string() + " 2>/dev/null"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("\"ok\":false"), std::string::npos) << bad.out;
    EXPECT_EQ(bytesOf(file), before);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrelon::test
