// kestrelon-cli day-save, day-read and multi-day on the sample competition: three days read
// into a copy through the journal, the overall list as JSON lines, HTML and the handicap file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunProcess.h"

namespace kestrelon::test {
namespace {

// One shell line: the program path from KESTRELON_CLI and the arguments, unquoted.
std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

TEST(MultiDayCli, ArgumentErrors) {
    for (const char* args : {"day-save a.wdb", "day-save a.wdb out --bad", "day-read a.wdb 1", "day-read a.wdb 0 in",
                             "day-read a.wdb 11 in", "day-read a.wdb x in", "multi-day a.wdb --json",
                             "multi-day a.wdb --days 1,2", "multi-day a.wdb --days 1,11 --json",
                             "multi-day a.wdb --days 1 --json --html x.htm", "multi-day a.wdb --days , --json"}) {
        // Each of these is malformed and must exit with 2: a missing output or input file, an
        // unknown option, day numbers 0, 11 or x, multi-day without --days or without an output,
        // an 11th day, JSON and HTML at once, and a day list with no numbers.
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
    // Well-formed arguments naming files that do not exist give 1, not 2.
    EXPECT_EQ(runProcess(cli("day-read /no/such.wdb 1 /no/day.txt 2>/dev/null")).status, 1);
}

class MultiDayCliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel runs apart.
        m_folder = std::filesystem::temp_directory_path() / ("kestrelon-multi-day-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ASSERT_EQ(runProcess(cli("make-sample " + file("day.wdb") + " >/dev/null")).status, 0);
        // Days are read into overall.wdb, a copy, so day.wdb stays only the source of the day
        // text.
        std::filesystem::copy_file(file("day.wdb"), file("overall.wdb"));
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string file(const char* name) const { return (m_folder / name).string(); }
    static std::string read(const std::string& path) {
        std::stringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }

    std::filesystem::path m_folder;
};

TEST_F(MultiDayCliFiles, ThreeDaysReadThroughTheJournalMakeTheOverallList) {
    const auto saved = runProcess(cli("day-save " + file("day.wdb") + " " + file("day.txt")));
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, "{\"lines\":60,\"ardf\":false}\n");
    // One line per runner: bib, then time as hours, minutes, seconds and hundredths, ended by
    // CRLF; 24:00:00,00 is bib 301's time, 8640000 hundredths in the JSON below.
    EXPECT_TRUE(read(file("day.txt")).starts_with("101 00:36:29,64\r\n201 00:34:56,36\r\n301 24:00:00,00\r\n"));
    // An extra line for bib 9999, which no runner has, makes each read count 61 lines, 60 runners
    // and 1 unknown.
    std::ofstream(file("day.txt"), std::ios::binary | std::ios::app) << "9999 00:10:00,00\r\n";

    // The same day text is read as days 1, 2 and 3, so every runner has the same time on all three
    // days.
    for (const char* day : {"1", "2", "3"}) {
        const auto r = runProcess(cli("day-read " + file("overall.wdb") + " " + day + " " + file("day.txt") + " 2>" +
                                      file("err.txt")));
        ASSERT_EQ(r.status, 0) << read(file("err.txt"));
        EXPECT_EQ(r.out, std::string("{\"day\":") + day +
                             ",\"lines\":61,\"runners\":60,\"unknown\":1,\"unknownBibs\":[9999],\"unreadable\":0}\n");
        EXPECT_NE(read(file("err.txt")).find("1 (9999)"), std::string::npos) << read(file("err.txt"));
        // No journal left after each read means its changes were saved into the file.
        EXPECT_FALSE(std::filesystem::exists(file("overall.wdb") + ".journal"));  // saved: nothing left in it
    }

    const auto json = runProcess(cli("multi-day " + file("overall.wdb") + " --days 1,2,3 --json"));
    ASSERT_EQ(json.status, 0);
    // Bib 102 has 212748 hundredths each day, so the total 638244 is 3 × 212748 and placeSum 3 is
    // three first places.
    EXPECT_TRUE(json.out.starts_with("{\"section\":\"М21\",\"bib\":102,\"name\":\"Васильев Роман\",\"position\":1,"
                                     "\"complete\":true,\"days\":[212748,212748,212748],\"dayPlaces\":[1,1,1],"
                                     "\"total\":638244,\"placeSum\":3,\"points\":3000}\n"))
        << json.out;
    EXPECT_NE(json.out.find("\"bib\":301,"), std::string::npos);
    EXPECT_NE(json.out.find("\"days\":[8640000,8640000,8640000]"), std::string::npos);

    // The handicap start gives the leader 00:00:00 and the others their gap: bib 101 ran
    // 00:36:29,64 and bib 102 00:35:27,48 each day, 62.16 s apart, and over days 1 and 3 that is
    // 124.32 s, shown as 00:02:04.
    const auto html = runProcess(cli("multi-day " + file("overall.wdb") + " --days 1,3 --by-places --places --html " +
                                     file("list.htm") + " --handicap " + file("start.txt")));
    ASSERT_EQ(html.status, 0);
    EXPECT_NE(read(file("list.htm")).find("</pre></body></html>\r\n"), std::string::npos);
    EXPECT_TRUE(read(file("start.txt")).starts_with("102 00:00:00\r\n101 00:02:04\r\n")) << read(file("start.txt"));
}

}  // namespace
}  // namespace kestrelon::test
