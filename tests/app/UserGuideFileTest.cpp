// The guide shipped with the program: built from docs/guide.md into guide.html beside kestrelon,
// with every picture it shows next to it, and walking through the whole event day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

#ifdef KESTRELON_GUI
TEST(UserGuideFile, LiesBesideTheProgramWithItsPictures) {
    const std::filesystem::path folder = std::filesystem::path(KESTRELON_GUI).parent_path();
    std::ifstream in(folder / "guide.html", std::ios::binary);
    ASSERT_TRUE(in) << (folder / "guide.html");
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    for (const char* section : {"<h2>1. Prepare</h2>", "<h2>2. Start lists</h2>", "<h2>3. Finish: hand timing</h2>",
                                "<h2>4. Card reading</h2>", "<h2>5. Results</h2>"}) {
        EXPECT_NE(html.find(section), std::string::npos) << section;
    }
    const std::regex image("<img src=\"([^\"]+)\"");
    int pictures = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), image); it != std::sregex_iterator(); ++it) {
        const std::filesystem::path picture = folder / (*it)[1].str();
        EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << picture;
        EXPECT_GT(std::filesystem::file_size(picture), 1000u) << picture;
        ++pictures;
    }
    EXPECT_GE(pictures, 4);
    // No Markdown left unconverted.
    EXPECT_EQ(html.find("```"), std::string::npos);
    EXPECT_EQ(html.find("**"), std::string::npos);
}
#endif

}  // namespace
