/*
 * Checks that make-sample writes exactly the sample file stored in the source tree. When the GUI
 * is built, it also checks that the GUI's screenshot mode writes a PNG for a chosen mode and row.
 * Wrong mode and editor combinations must end with status 2. Each test works in its own folder
 * made by mkdtemp. The GUI runs also use that folder as their XDG config and data home, and it is
 * removed in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/RunProcess.h"

using kestrelon::test::runProcess;

namespace {

class SampleAndScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX part in place, so the pattern must be a writable array, not
        // a string literal.
        char pattern[] = "/tmp/kestrelon-sample-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string file(const char* name) const { return m_dir + "/" + name; }
    // ctest names the source folder; run by hand, the test expects it in KESTRELON_SOURCE_DIR too.
    static std::string shippedSample() {
        const char* root = std::getenv("KESTRELON_SOURCE_DIR");
        // Without the variable, the path is taken relative to the current directory.
        return std::string(root ? root : ".") + "/data/sample/sample.wdb";
    }

    std::string m_dir;
};

TEST_F(SampleAndScreenshot, TheShippedSampleIsWhatMakeSampleWrites) {
    // stderr is merged in so a failure shows the program's messages.
    const auto r = runProcess(std::string(KESTRELON_CLI) + " make-sample " + file("s.wdb") + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(bytes(file("s.wdb")), bytes(shippedSample()));
    // make-sample without a target path is an argument error.
    EXPECT_EQ(runProcess(std::string(KESTRELON_CLI) + " make-sample 2>/dev/null").status, 2);
}

#ifdef KESTRELON_GUI
TEST_F(SampleAndScreenshot, ScreenshotWritesAPictureOfTheWindowAndEnds) {
    // The XDG folders point into the test folder so the user's own settings are neither read nor
    // changed. KESTRELON_NONINTERACTIVE is set, and timeout ends a run that hangs.
    const std::string env = "XDG_CONFIG_HOME=" + m_dir + " XDG_DATA_HOME=" + m_dir + " KESTRELON_NONINTERACTIVE=1 timeout 60 ";
    const auto r = runProcess(env + KESTRELON_GUI + " --screenshot " + file("finish.png") +
                              " --mode 4 --row end " + shippedSample() + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // The first 8 bytes must be the PNG signature; the length is given so the whole signature is
    // compared.
    EXPECT_EQ(bytes(file("finish.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Mode 12 is rejected with the usage status.
    EXPECT_EQ(runProcess(env + KESTRELON_GUI + " --screenshot " + file("x.png") + " --mode 12 " + shippedSample() +
                         " 2>/dev/null").status, 2);
}

TEST_F(SampleAndScreenshot, EditorScreenshotShowsTheRecordEditorOfTheRow) {
    const std::string env = "XDG_CONFIG_HOME=" + m_dir + " XDG_DATA_HOME=" + m_dir + " KESTRELON_NONINTERACTIVE=1 timeout 60 ";
    // Asks for mode 0, row 3 with the record editor open.
    const auto r = runProcess(env + KESTRELON_GUI + " --screenshot " + file("runner.png") + " --mode 0 --row 3 --editor " +
                              shippedSample() + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(bytes(file("runner.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The finish list has no record editor.
    EXPECT_EQ(runProcess(env + KESTRELON_GUI + " --screenshot " + file("y.png") + " --mode 4 --editor " +
                         shippedSample() + " 2>/dev/null").status, 2);
}
#endif

}  // namespace
