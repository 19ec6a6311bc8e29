// kestrelon-cli results, finish-export and finish-import on a saved competition, and their
// argument errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/services/Clock.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

TEST(FinishCli, ArgumentErrors) {
    for (const char* args : {"results", "results a.wdb --bonus 31", "results a.wdb --bonus 0:32",
                             "results a.wdb --colour", "finish-export a.wdb", "finish-export a.wdb b c",
                             "finish-import a.wdb", "finish-import a.wdb in.txt --keep"}) {
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
    // A well-formed line naming a missing file exits with 1, not 2.
    EXPECT_EQ(runProcess(cli("results /no/such/file.wdb 2>/dev/null")).status, 1);
}

class FinishCliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("kestrelon-finish-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        auto c = std::make_unique<Competition>();
        // One category, M21, whose id every runner below gets.
        CategoryRecord& category = *c->addCategory(m_op);
        setFieldText(category.name, "M21");
        for (int bib : {7, 8, 9}) {
            RunnerRecord& r = *c->addRunner(m_op);
            r.bib = static_cast<std::uint16_t>(bib);
            r.categoryId = static_cast<std::int16_t>(category.id);
            r.startTime = 3600000;  // 10:00:00
            setFieldText(r.name, bib == 7 ? "\xc8\xe2\xe0\xed\xee\xe2" : "Runner");  // "Иванов"
        }
        // runners[2] is bib 9, which gets status 7 in the results.
        c->runners[2].status = StatusDidNotFinish;
        // runners[0] is bib 7; the readout below carries the same card number 500.
        c->runners[0].cardNumber = 500;
        ReadoutRecord& card = c->readouts[c->createRecord(TableKind::Readouts, m_op)];
        card.cardNumber = 500;
        card.punchCount = 2;
        // The two punches are 3645000 − 3630000 = 15000 apart, which is the bonusTime that --bonus
        // 31:32 gives bib 7.
        card.punches[0] = {31, {}, 3630000};
        card.punches[1] = {32, {}, 3645000};
        addFinish(*c, 7, 3840000);  // 10:40:00
        addFinish(*c, 8, 3780000);  // 10:30:00
        // 3900000 is 10:50:00, as the export shows.
        addFinish(*c, 9, 3900000);
        m_op.allowAnyMessages();
        // If the file cannot be written, every test in this fixture is skipped instead of failing.
        if (!saveCompetition(wdb(), *c, m_op)) GTEST_SKIP() << "no .wdb writer in this build";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Appends one finish row. The order of the calls is the row order that finish-warnings
    // reports.
    void addFinish(Competition& c, int bib, std::uint32_t time) {
        FinishRecord& f = c.finish[c.createRecord(TableKind::Finish, m_op)];
        f.bib = static_cast<std::uint16_t>(bib);
        f.time = time;
    }
    std::string wdb() const { return (m_folder / "race.wdb").string(); }
    std::string file(const char* name) const { return (m_folder / name).string(); }
    static std::string read(const std::string& path) {
        std::stringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }

    std::filesystem::path m_folder;
    ScriptedOperator m_op;
};

TEST_F(FinishCliFiles, ResultsPrintOneLinePerFinisher) {
    const auto r = runProcess(cli("results " + wdb() + " --bonus 31:32"));
    EXPECT_EQ(r.status, 0);
    // Bib 7 runs 3840000 − 3600000 = 240000, less 15000 of bonus, giving 225000, shown as
    // 00:37:30, in second place. Bib 8 runs 180000 and is first. Bib 9, status 7, is placed after
    // them.
    EXPECT_EQ(r.out,
              "{\"bib\":7,\"name\":\"Иванов\",\"category\":\"M21\",\"finishTime\":3840000,\"result\":225000,"
              "\"bonusTime\":15000,\"resultText\":\"00:37:30\",\"status\":0,\"laps\":1,\"place\":2}\n"
              "{\"bib\":8,\"name\":\"Runner\",\"category\":\"M21\",\"finishTime\":3780000,\"result\":180000,"
              "\"bonusTime\":0,\"resultText\":\"00:30:00\",\"status\":0,\"laps\":1,\"place\":1}\n"
              "{\"bib\":9,\"name\":\"Runner\",\"category\":\"M21\",\"finishTime\":3900000,\"result\":60480900,"
              "\"bonusTime\":0,\"resultText\":\"СОШЁЛ\",\"status\":7,\"laps\":1,\"place\":3}\n");
}

// A crossing before the start (02:25 on the clock, start 10:00) gives no result and no place,
// and says why, as the finish view does; the other results stay as they were.
// A stamp without --from is a crossing now, as a right click at the desk, not one at midnight.
TEST_F(FinishCliFiles, StampWithoutAStartTimeTakesTheClock) {
    // Reading the clock before and after the run bounds the stamped time.
    const std::uint32_t before = SystemClock().timeOfDay();
    const auto r = runProcess(cli("stamp " + wdb() + " 2>/dev/null"));
    const std::uint32_t after = SystemClock().timeOfDay();
    ASSERT_EQ(r.status, 0);
    // "\"time\":" is 7 characters, so +7 lands on the digits, and stoul stops at the first
    // non-digit.
    const auto at = r.out.find("\"time\":");
    ASSERT_NE(at, std::string::npos) << r.out;
    const auto stamped = static_cast<std::uint32_t>(std::stoul(r.out.substr(at + 7)));
    // If midnight passes, before is greater than after and the bounds mean nothing, so the test is
    // skipped.
    if (after < before) GTEST_SKIP() << "midnight passed during the test";
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}

TEST_F(FinishCliFiles, AFinishBeforeTheStartHasNoResult) {
    auto c = std::make_unique<Competition>();
    ASSERT_TRUE(loadCompetition(wdb(), *c, m_op));
    addFinish(*c, 8, 872500);  // 02:25:00, after 8's real crossing
    ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    // Without --bonus, bib 7 gets the full 240000 and first place. Bib 8's entry shows its later
    // row 872500 with 2 laps, result 0 and place 0.
    const auto r = runProcess(cli("results " + wdb()));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("{\"bib\":7,\"name\":\"Иванов\",\"category\":\"M21\",\"finishTime\":3840000,\"result\":240000,"
                         "\"bonusTime\":0,\"resultText\":\"00:40:00\",\"status\":0,\"laps\":1,\"place\":1}\n"
                         "{\"bib\":8,\"name\":\"Runner\",\"category\":\"M21\",\"finishTime\":872500,\"result\":0,"
                         "\"bonusTime\":0,\"resultText\":\"<старта\",\"status\":0,\"laps\":2,\"place\":0}\n"),
              std::string::npos)
        << r.out;
}

TEST_F(FinishCliFiles, ExportThenImportDoublesTheListUnlessDuplicatesGo) {
    ASSERT_EQ(runProcess(cli("finish-export " + wdb() + " " + file("fin.txt"))).status, 0);
    // Each line has the bib right-aligned in four columns, the time as hh:mm:ss,cc and the status,
    // ending in CRLF. Bib 9's line carries status 7.
    EXPECT_EQ(read(file("fin.txt")), "   7 10:40:00,00 0\r\n   8 10:30:00,00 0\r\n   9 10:50:00,00 7\r\n");

    const auto kept = runProcess(cli("finish-import " + wdb() + " " + file("fin.txt") + " --keep-duplicates"));
    EXPECT_EQ(kept.status, 0);
    // Keeping duplicates appends all three lines: 3 + 3 = 6 entries.
    EXPECT_EQ(kept.out, "{\"linesRead\":3,\"finishEntries\":6}\n");
    const auto removed = runProcess(cli("finish-import " + wdb() + " " + file("fin.txt")));
    // Without --keep-duplicates the repeated lines go, and 3 entries remain.
    EXPECT_EQ(removed.out, "{\"linesRead\":3,\"finishEntries\":3}\n");
    // Sorted by time now, and the laps show the earlier doubling is gone.
    ASSERT_EQ(runProcess(cli("finish-export " + wdb() + " " + file("again.txt"))).status, 0);
    EXPECT_EQ(read(file("again.txt")), "   8 10:30:00,00 0\r\n   7 10:40:00,00 0\r\n   9 10:50:00,00 7\r\n");
}

TEST_F(FinishCliFiles, ImportReadsStatusesUnlessToldNot) {
    std::ofstream(file("status.txt"), std::ios::binary) << "   8 10:31:00,00 2\r\n";
    // --no-status ignores the trailing 2 on the line.
    ASSERT_EQ(runProcess(cli("finish-import " + wdb() + " " + file("status.txt") + " --no-status")).status, 0);
    // The expected result 186000 is 3786000 (10:31:00) − 3600000, so the result comes from the
    // added 10:31:00 crossing.
    EXPECT_NE(runProcess(cli("results " + wdb())).out.find("\"bib\":8,\"name\":\"Runner\",\"category\":\"M21\","
                                                          "\"finishTime\":3786000,\"result\":186000"),
              std::string::npos);
    // One line read is too few for the removal of repeated lines: 8 has three crossings now.
    ASSERT_EQ(runProcess(cli("finish-import " + wdb() + " " + file("status.txt"))).status, 0);
    EXPECT_NE(runProcess(cli("results " + wdb())).out.find("\"status\":2,\"laps\":3"), std::string::npos);
    // A missing input file gives status 1.
    EXPECT_EQ(runProcess(cli("finish-import " + wdb() + " " + file("missing.txt") + " 2>/dev/null")).status, 1);
}

// The lines the finish view shades: a number without runner, a runner's repeated crossing.
TEST_F(FinishCliFiles, FinishWarningsListStrayNumbersAndRepeatedCrossings) {
    // An unchanged file gives no warning lines at all.
    EXPECT_EQ(runProcess(cli("finish-warnings " + wdb())).out, "");
    auto c = std::make_unique<Competition>();
    ASSERT_TRUE(loadCompetition(wdb(), *c, m_op));
    addFinish(*c, 999, 3950000);
    addFinish(*c, 7, 3960000);
    ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    const auto r = runProcess(cli("finish-warnings " + wdb()));
    EXPECT_EQ(r.status, 0);
    // Rows are counted from zero: the setup's three finishes are rows 0 to 2, so the two added
    // ones are rows 3 and 4. Bib 7's second crossing is row 4.
    EXPECT_EQ(r.out,
              "{\"row\":3,\"bib\":999,\"warning\":\"noRunner\"}\n"
              "{\"row\":4,\"bib\":7,\"warning\":\"repeatedCrossing\",\"crossing\":2}\n");
    // No file argument gives 2; a missing file gives 1.
    EXPECT_EQ(runProcess(cli("finish-warnings 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("finish-warnings /no/such/file.wdb 2>/dev/null")).status, 1);
}

}  // namespace
}  // namespace kestrelon::test
