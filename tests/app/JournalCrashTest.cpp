// A finish desk that dies: kestrelon-cli stamp takes crossings through the finish list and the
// document (with the finish autosave on, so background saves are cut off too) and reports each
// one as taken; it is killed with SIGKILL at random moments (after a random number of reported
// stamps plus a random few milliseconds). Every reported entry must be in the
// file when it is opened again, once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "core/tables/Competition.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

constexpr std::uint32_t kFirstTime = 100000;

// Runs the stamping child and kills it once it has reported `lines` stamps and `extra` more
// time has passed, so the kill falls at a random moment of the stamping on a slow disk and on a
// fast one alike. Returns what it printed.
std::string stampUntilKilled(const std::string& file, std::uint32_t from, std::size_t lines,
                             std::chrono::microseconds extra) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(out[0]);
        const std::string first = std::to_string(from);
        ::execl(KESTRELON_CLI, "kestrelon-cli", "stamp", file.c_str(), "--count", "300", "--from", first.c_str(),
                "--autosave", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    bool killed = false;
    auto killNow = [&] {
        ::usleep(static_cast<useconds_t>(extra.count()));
        ::kill(pid, SIGKILL);
        killed = true;
    };
    if (lines == 0) killNow();
    char buffer[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // A child that stalls is killed after two seconds all the same.
        if (::poll(&p, 1, 2000) == 0 && !killed) killNow();
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        printed.append(buffer, static_cast<std::size_t>(got));
        if (!killed && static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n')) >= lines) killNow();
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return printed;
}

// The times of the complete lines {"row":R,"time":T}.
std::vector<std::uint32_t> reportedTimes(const std::string& printed) {
    std::vector<std::uint32_t> times;
    std::size_t pos = 0;
    for (std::size_t end; (end = printed.find('\n', pos)) != std::string::npos; pos = end + 1) {
        const std::string line = printed.substr(pos, end - pos);
        const auto at = line.find("\"time\":");
        if (at != std::string::npos) times.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(at + 7))));
    }
    return times;
}

TEST(JournalCrash, EveryStampReportedAsTakenSurvivesSigkill) {
    std::string pattern = (std::filesystem::temp_directory_path() / "journal-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string file = (folder / "race.wdb").string();
    ASSERT_EQ(runProcess(std::string(KESTRELON_CLI) + " make-sample " + file).status, 0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<std::uint32_t> reported;
    int killedMidway = 0;
    for (int round = 0; round < 50; ++round) {
        const auto from = kFirstTime + static_cast<std::uint32_t>(round) * 1000;
        const auto lines = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 20)(random));
        const auto extra = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random));
        const auto times = reportedTimes(stampUntilKilled(file, from, lines, extra));
        if (times.size() < 300) ++killedMidway;
        reported.insert(reported.end(), times.begin(), times.end());

        // Opening replays what the dead process journaled; every other round the next child
        // does that itself (and may die during it).
        if (round % 2 == 0 && round != 49) continue;
        ScriptedOperator op;
        op.allowAnyMessages();
        auto c = std::make_unique<Competition>();
        ASSERT_TRUE(loadCompetition(file, *c, op)) << "round " << round;
        std::map<std::uint32_t, int> inFile;
        for (const FinishRecord& r : c->finish) ++inFile[r.time];
        for (const std::uint32_t t : reported) EXPECT_EQ(inFile[t], 1) << "time " << t << " after round " << round;
        for (const auto& [t, n] : inFile) EXPECT_LE(n, 1) << "time " << t << " doubled after round " << round;
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%zu stamps reported in 50 rounds, %d killed before their last stamp\n", reported.size(),
                killedMidway);
    EXPECT_GT(killedMidway, 40);
    // Temporary copies of killed saves are cleared when the file is opened again.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "race.wdb" || name == "race.wdb.journal") << name;
    }
    EXPECT_GT(reported.size(), 50u);
    std::filesystem::remove_all(folder);
}

}  // namespace
