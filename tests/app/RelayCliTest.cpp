// kestrelon-cli relay and club-teams on a saved relay: the JSON lines per team, the HTML files
// they write, and argument errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/text/Cp1251.h"
#include "support/RelayFixtures.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

// Joins the program path from the KESTRELON_CLI macro and the arguments into one command string;
// the callers add shell redirections such as "2>&1" to it.
std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

std::string readFile(const std::filesystem::path& path) {
    std::stringstream text;
    // Reads in binary so the Windows-1251 bytes reach cp1251ToUtf8 unchanged.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class RelayCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing files.
        m_folder = std::filesystem::temp_directory_path() / ("kestrelon-relay-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        auto c = std::make_unique<Competition>();
        // Sets the relay setting before saving; both commands below open this file.
        c->settings.relay = 1;
        addCategoryRecord(*c, 1, "M21");
        addClubRecord(*c, 1, "Лесовик");
        addClubRecord(*c, 2, "Сокол");
        // Times are in hundredths of a second, so the 58-minute run of team 2 shows as runningTime
        // 348000 (58 * 60 * 100) in the JSON below.
        const std::uint32_t start = hms(10, 0, 0);
        // Each team's legs carry the bibs 100 * leg + team, as the "members" arrays show: team 1
        // is [101,201].
        addTeam(*c, 1, 1, start, {{hms(10, 30, 0)}, {hms(11, 0, 0)}});
        // The extra 2 on this team's second leg is what makes team 2 the one run out of
        // competition under --mixed-clubs.
        addTeam(*c, 1, 2, start, {{hms(10, 29, 0)}, {hms(10, 58, 0), StatusOk, 2}});
        // The extra 1 on the first leg leaves team 3 with valid:false, place 0 and no time, so it
        // sorts last, after both valid teams.
        addTeam(*c, 1, 3, start, {{hms(10, 25, 0), 1}, {hms(10, 50, 0)}});
        ScriptedOperator op;
        op.allowAnyMessages();
        ASSERT_TRUE(saveCompetition(file("relay.wdb"), *c, op));
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string file(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

TEST_F(RelayCli, JsonLinesRankTeamsAndMixedClubsRunOutOfCompetition) {
    // With --json alone the program prints one line per team in ranked order. Team 2's key is
    // 12000 below team 1's, matching its 2-minute lead.
    const ProcessResult plain = runProcess(cli("relay " + file("relay.wdb") + " --json"));
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out,
              "{\"category\":\"M21\",\"position\":1,\"team\":2,\"key\":13668000,\"valid\":true,\"place\":1,"
              "\"outOfCompetition\":false,\"pointsTenths\":0,\"runningTime\":348000,\"timeText\":\"00:58:00\","
              "\"rank\":\"\",\"title\":\"\",\"members\":[102,202]}\n"
              "{\"category\":\"M21\",\"position\":2,\"team\":1,\"key\":13680000,\"valid\":true,\"place\":2,"
              "\"outOfCompetition\":false,\"pointsTenths\":0,\"runningTime\":360000,\"timeText\":\"01:00:00\","
              "\"rank\":\"\",\"title\":\"\",\"members\":[101,201]}\n"
              "{\"category\":\"M21\",\"position\":3,\"team\":3,\"key\":540000003,\"valid\":false,\"place\":0,"
              "\"outOfCompetition\":false,\"pointsTenths\":0,\"runningTime\":0,\"timeText\":\"\","
              "\"rank\":\"\",\"title\":\"\",\"members\":[103,203]}\n");
    // Two point lines, one for each place. In mixed mode only team 1 keeps a place, so it gets the
    // first line's 250 and the 150 goes unused.
    std::ofstream(file("ochki.txt")) << "250\n150\n";
    const ProcessResult mixed =
        runProcess(cli("relay " + file("relay.wdb") + " --json --mixed-clubs --points-file " + file("ochki.txt")));
    ASSERT_EQ(mixed.status, 0);
    // Searches for fragments rather than comparing the whole output, so only these fields of each
    // team are fixed.
    EXPECT_NE(mixed.out.find("\"team\":2,\"key\":13668000,\"valid\":true,\"place\":0,\"outOfCompetition\":true,"
                             "\"pointsTenths\":0"),
              std::string::npos)
        << mixed.out;
    EXPECT_NE(mixed.out.find("\"team\":1,\"key\":13680000,\"valid\":true,\"place\":1,\"outOfCompetition\":false,"
                             "\"pointsTenths\":250"),
              std::string::npos)
        << mixed.out;
}

TEST_F(RelayCli, HtmlFilesAndArgumentErrors) {
    // With --html the standard output is a count summary instead of the per-team lines.
    const ProcessResult relay = runProcess(cli("relay " + file("relay.wdb") + " --html " + file("relay.htm")));
    ASSERT_EQ(relay.status, 0);
    EXPECT_EQ(relay.out, "{\"categories\":1,\"teams\":3}\n");
    // The file is in Windows-1251, so it is converted to UTF-8 before the Cyrillic text is looked
    // up.
    const std::string html = cp1251ToUtf8(readFile(file("relay.htm")));
    EXPECT_NE(html.find("<title>Kestrelon - ПРОТОКОЛ РЕЗУЛЬТАТОВ ЭСТАФЕТЫ</title>"), std::string::npos);
    // The spaces are part of the fixed-width column layout and must match exactly.
    EXPECT_NE(html.find("    202  Бегун 202                 Сокол"), std::string::npos);

    const ProcessResult teams =
        runProcess(cli("club-teams " + file("relay.wdb") + " --html " + file("teams.htm") + " --max 1 --counts"));
    ASSERT_EQ(teams.status, 0);
    // Formula points in M21: the disqualified runner is last, the winner time is 29:00.
    EXPECT_NE(teams.out.find("{\"club\":\"Лесовик\",\"totalTenths\":"), std::string::npos) << teams.out;
    EXPECT_NE(cp1251ToUtf8(readFile(file("teams.htm"))).find("<td>Всего</td></tr>"), std::string::npos);

    // Each case lacks an output form, gives two of them, has a non-numeric --first, or has an
    // unknown --kind. Every case must end with status 2 and print the usage text.
    for (const std::string& args : {std::string("relay ") + file("relay.wdb"),
                                    "relay " + file("relay.wdb") + " --json --html " + file("x.htm"),
                                    "relay " + file("relay.wdb") + " --json --first x",
                                    "club-teams " + file("relay.wdb"),
                                    "club-teams " + file("relay.wdb") + " --html " + file("x.htm") + " --kind 3"}) {
        // "2>&1" sends the usage text on stderr into out, where the check looks for it.
        const ProcessResult wrong = runProcess(cli(args) + " 2>&1");
        EXPECT_EQ(wrong.status, 2) << args;
        EXPECT_NE(wrong.out.find("usage"), std::string::npos) << args;
    }
    const ProcessResult noPoints =
        runProcess(cli("relay " + file("relay.wdb") + " --json --points-file " + file("missing.txt")) + " 2>&1");
    // A points file that cannot be read gives status 1 and a message, not the usage status 2.
    EXPECT_EQ(noPoints.status, 1);
    EXPECT_NE(noPoints.out.find("Не могу читать файл!"), std::string::npos) << noPoints.out;
}

}  // namespace
}  // namespace kestrelon::test
