// kestrelon-cli send and receive: two processes over loopback, the files read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QUdpSocket>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder named after the process id. The `kestrelon-cli` binary, whose
// path is built in as `KESTRELON_CLI`, runs as a child process inside that folder. The destructor
// removes the folder even when a test fails.
class DataServerCli : public ::testing::Test {
protected:
    DataServerCli()
        : m_folder(fs::temp_directory_path() /
                   ("kestrelon-dataserver-" + std::to_string(::getpid()))) {
        fs::create_directories(m_folder);
    }
    ~DataServerCli() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    static std::string cli() { return KESTRELON_CLI; }
    static test::ProcessResult run(const std::string& words) {
        return test::runProcess(cli() + " " + words);
    }

    // Loads a database from the scratch folder with an operator that accepts any message. A failed
    // load is recorded as a test failure, but a competition is still returned.
    std::unique_ptr<Competition> load(const std::string& name) {
        auto competition = std::make_unique<Competition>();
        test::ScriptedOperator op;
        op.allowAnyMessages();
        EXPECT_TRUE(loadCompetition(path(name), *competition, op));
        return competition;
    }
    // Waits until the receiver says it listens.
    bool waitForListening(const std::string& errorFile) {
        // Polls the receiver's redirected stderr up to 200 times at 25 ms, about five seconds, for
        // its "receiving on port" line. The file may not exist yet on the first tries, and then it
        // reads as empty.
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(errorFile);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("receiving on port") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    // Binding to port 0 lets the system pick a free UDP port. The probe socket closes on return,
    // so the caller reuses the number.
    static quint16 freePort() {
        QUdpSocket probe;
        probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        return probe.localPort();
    }

private:
    fs::path m_folder;
};

// The send has to be measured before the real transfer, because the receiver must be told how many
// entries to expect with `--count`.
TEST_F(DataServerCli, SendOnceReachesTheReceivingFileAndMarksWhatWentOut) {
    ASSERT_EQ(run("make-sample " + path("finish.wdb")).status, 0);
    ASSERT_EQ(run("make-sample " + path("results.wdb")).status, 0);
    const int before = load("results.wdb")->finish.count();
    const auto unsent = load("finish.wdb");
    const std::string port = std::to_string(freePort());

    // How many entries the sample sends: a copy sent once to a port nobody listens on.
    fs::copy_file(path("finish.wdb"), path("probe.wdb"));
    const test::ProcessResult probe =
        run("send " + path("probe.wdb") + " --to 127.0.0.1 --port " + port + " --once");
    ASSERT_EQ(probe.status, 0);
    const auto sentAt = probe.out.find("\"sent\":");
    ASSERT_NE(sentAt, std::string::npos) << probe.out;
    // `"sent":` is 7 characters, so `stoi` starts right at the number.
    const int expected = std::stoi(probe.out.substr(sentAt + 7));
    ASSERT_GT(expected, 0);

    test::ProcessResult received;
    // The receiver blocks until `expected` entries arrive, so it runs on its own thread. Its
    // stderr goes to a file that `waitForListening` watches, and sending only starts once the
    // receiver is listening.
    std::thread receiver([&] {
        received = run("receive " + path("results.wdb") + " --from 127.0.0.1 --port " + port +
                       " --count " + std::to_string(expected) + " 2>" + path("receive.err"));
    });
    const bool listening = waitForListening(path("receive.err"));
    const test::ProcessResult sent =
        run("send " + path("finish.wdb") + " --to 127.0.0.1 --port " + port + " --once");
    // The receiver is joined before `listening` is asserted. Otherwise an early assertion return
    // would leave a joinable thread, and destroying it would terminate the process.
    receiver.join();
    ASSERT_TRUE(listening);
    EXPECT_EQ(sent.status, 0);
    EXPECT_EQ(sent.out, "{\"sent\":" + std::to_string(expected) + "}\n");
    EXPECT_EQ(received.status, 0);
    EXPECT_EQ(received.out, "{\"applied\":" + std::to_string(expected) +
                                ",\"strangers\":0,\"faulty\":0,\"notStored\":0}\n");

    const auto results = load("results.wdb");
    const auto finish = load("finish.wdb");
    ASSERT_EQ(results->finish.count(), before + expected);
    int marked = 0;
    // A slot counts as sent when it carries the mark now but did not in the unsent copy. Those
    // slots must appear in the same order, starting at the receiver's old count.
    for (int slot = 0; slot < finish->finish.count(); ++slot) {
        const FinishRecord& entry = finish->finish[slot];
        if (!(entry.source & kFinishMarkBit) || (unsent->finish[slot].source & kFinishMarkBit))
            continue;
        const FinishRecord& copy = results->finish[before + marked];
        EXPECT_EQ(copy.bib, entry.bib);
        EXPECT_EQ(copy.time, entry.time);
        ++marked;
    }
    EXPECT_EQ(marked, expected) << "every newly marked entry arrived, in order";
    // A second run sends nothing, which shows the marks were written back into `finish.wdb`.
    EXPECT_EQ(run("send " + path("finish.wdb") + " --to 127.0.0.1 --port " + port + " --once").out,
              "{\"sent\":0}\n")
        << "the marks were saved";
}

// Usage errors exit with status 2. These are a missing `--to`, port 70000 (above the 16-bit
// range), a receive without `--count`, and `--count 0`. A host that cannot be resolved gets
// through argument checking and exits with status 1.
TEST_F(DataServerCli, WrongWordsAndAnUnresolvableHostAreRefused) {
    ASSERT_EQ(run("make-sample " + path("a.wdb")).status, 0);
    EXPECT_EQ(run("send " + path("a.wdb") + " --port 1000 2>/dev/null").status, 2);
    EXPECT_EQ(run("send " + path("a.wdb") + " --to 127.0.0.1 --port 70000 2>/dev/null").status, 2);
    EXPECT_EQ(run("receive " + path("a.wdb") + " --from 127.0.0.1 --port 1000 2>/dev/null").status,
              2);
    EXPECT_EQ(
        run("receive " + path("a.wdb") + " --from 127.0.0.1 --port 1000 --count 0 2>/dev/null")
            .status,
        2);
    EXPECT_EQ(
        run("send " + path("a.wdb") + " --to 300.1.1.1 --port 1000 --once 2>/dev/null").status, 1);
}

}  // namespace
}  // namespace kestrelon
