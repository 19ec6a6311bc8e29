// kestrelon-cli start-numbers, start-times, draw, sort and chessboard on a saved competition.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

// The result is passed to runProcess, where callers append shell redirections.
std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " " + args;
}

class StartCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the folders of test processes running at the same time apart.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-start-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_file = (m_folder / "race.wdb").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Writes a new competition with one runner per entry, in order, whose club is that entry. Each
    // call overwrites m_file, as DrawSaysWhenClubsCannotBeParted relies on.
    void save(const std::vector<int>& clubs) {
        Competition c;
        for (int club : clubs) {
            RunnerRecord* r = c.addRunner(m_op);
            r->clubId = static_cast<std::int16_t>(club);
        }
        ASSERT_TRUE(saveCompetition(m_file, c, m_op));
    }
    // A failed load is only an EXPECT failure; the competition is still returned, so callers go on
    // with whatever was read.
    std::unique_ptr<Competition> load() {
        auto c = std::make_unique<Competition>();
        EXPECT_TRUE(loadCompetition(m_file, *c, m_op));
        return c;
    }

    std::filesystem::path m_folder;
    std::string m_file;
    // One operator serves both save and load for the whole test.
    ScriptedOperator m_op;
};

TEST(StartCliArguments, WrongWordsEndWithStatus2) {
    for (const char* args : {"start-numbers a.wdb", "start-numbers a.wdb --first 30000",
                             "start-numbers a.wdb --first x", "start-times a.wdb --first 10:00",
                             "start-times a.wdb --first 10:00 --interval 1 --per 0", "draw",
                             "draw a.wdb --colour", "sort a.wdb b.wdb", "chessboard"}) {
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
    // A file that cannot be opened is status 1, apart from the argument errors above.
    EXPECT_EQ(runProcess(cli("sort /nonexistent/x.wdb 2>/dev/null")).status, 1);
}

TEST_F(StartCli, NumbersAndTimesSavedWithTheNextValuesRemembered) {
    save({1, 2, 3, 4, 5});
    // Five bibs from 101 step 2 are 101, 103, 105, 107 and 109, so next is 111.
    const ProcessResult numbers =
        runProcess(cli("start-numbers " + m_file + " --first 101 --step 2"));
    EXPECT_EQ(numbers.status, 0);
    EXPECT_EQ(numbers.out, "{\"runners\":5,\"first\":101,\"step\":2,\"next\":111}\n");
    const ProcessResult times =
        runProcess(cli("start-times " + m_file + " --first 10:00:00 --interval 1 --per 2"));
    EXPECT_EQ(times.status, 0);
    EXPECT_EQ(times.out,
              "{\"runners\":5,\"first\":\"10:00:00\",\"interval\":\"00:01:00\",\"perStart\":2,"
              "\"next\":\"10:02:00\"}\n");
    auto c = load();
    EXPECT_EQ(c->runners[4].bib, 109);
    // One hour is 360000 hundredths and one minute is 6000.
    EXPECT_EQ(c->runners[4].startTime, 10u * 360000 + 2 * 6000);
    EXPECT_EQ(c->settings.nextBib, 111);
    EXPECT_EQ(c->settings.nextStartTime, 10 * 360000 + 2 * 6000);
    // The 1-minute interval is stored as 6000 hundredths.
    EXPECT_EQ(c->settings.startInterval, 6000);
}

TEST_F(StartCli, DrawSaysWhenClubsCannotBeParted) {
    save({7, 7, 7});
    // Three runners of one club cannot be separated. The command still ends with 0 and says so,
    // both in a message and with clubsSeparated false.
    const ProcessResult failed = runProcess(cli("draw " + m_file + " --clubs 2>&1"));
    EXPECT_EQ(failed.status, 0);
    EXPECT_NE(failed.out.find("Не удалось расставить по командам!"), std::string::npos)
        << failed.out;
    EXPECT_NE(failed.out.find("{\"runners\":3,\"clubsSeparated\":false}"), std::string::npos);

    // Overwrites the file with clubs 1,1,1,2,2,3, which can be ordered so that no two neighbours
    // share a club, for example 1,2,1,3,1,2.
    save({1, 1, 1, 2, 2, 3});
    const ProcessResult drawn = runProcess(cli("draw " + m_file + " --clubs --heats"));
    EXPECT_EQ(drawn.out, "{\"runners\":6,\"clubsSeparated\":true}\n");
    auto c = load();
    // Every pair of adjacent runners must belong to different clubs.
    for (int i = 1; i < 6; ++i) EXPECT_NE(c->runners[i].clubId, c->runners[i - 1].clubId);
    // The draw options used are remembered in the settings.
    EXPECT_EQ(c->settings.drawSeparateClubs, 1);
    EXPECT_EQ(c->settings.drawKeepHeats, 1);
}

TEST_F(StartCli, SortAndChessboard) {
    save({1, 2});
    {
        auto c = load();
        // Names are stored in Windows-1251 inside fixed-size fields, so they are converted before
        // setFieldText.
        setFieldText(c->runners[0].name, utf8ToCp1251("Яшин"));
        setFieldText(c->runners[1].name, utf8ToCp1251("Алексеев"));
        c->runners[0].bib = 2;
        c->runners[0].startTime = 10 * 360000;
        ASSERT_TRUE(saveCompetition(m_file, *c, m_op));
    }
    // After sorting, the runner saved second, Алексеев, comes first.
    EXPECT_EQ(runProcess(cli("sort " + m_file)).out, "{\"runners\":2}\n");
    auto c = load();
    EXPECT_EQ(cp1251ToUtf8(fieldText(c->runners[0].name)), "Алексеев");
    const ProcessResult board = runProcess(cli("chessboard " + m_file));
    EXPECT_EQ(board.status, 0);
    // Only bib 2, given a start time of 10:00:00, appears in the time row. The header lines end in
    // CRLF and the last line in LF, and the comparison checks them exactly.
    EXPECT_EQ(board.out, "Все без учёта отметки\r\n  Коридор    0 \r\nВремя\r\n10:00:00     2 \n");
}

}  // namespace
}  // namespace kestrelon::test
