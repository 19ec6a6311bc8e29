// kestrelon-cli and the change journal: every command that loads a file replays it first and
// says so on standard error; journal prints it; recover replays and saves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "core/file/JournalWriter.h"
#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "support/RunProcess.h"

using namespace kestrelon;
using kestrelon::test::runProcess;

namespace {

// Each test gets its own mkdtemp folder holding a sample race.wdb; the journal path is derived
// from it, and every command runs with XDG_CONFIG_HOME pointed into the folder.
class JournalCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "journal-cli-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so the folder is taken from pattern
        // after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ASSERT_EQ(runProcess(cli("make-sample " + wdb())).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string wdb() const { return (m_folder / "race.wdb").string(); }
    std::string journal() const { return journalPathFor(wdb()); }
    // Setting XDG_CONFIG_HOME for the child keeps any configuration it looks up through that
    // variable inside the test folder rather than in the user's own.
    std::string cli(const std::string& args) const {
        return "XDG_CONFIG_HOME=" + m_folder.string() + " " + KESTRELON_CLI + " " + args;
    }

    // A journal as a dead session leaves it: one stamped entry at time 777777.
    void leaveJournalWithOneStamp() {
        SilentOperator op;
        auto c = std::make_unique<Competition>();
        // The competition is loaded but never saved, so the stamp below exists only in the
        // journal, as after a crash.
        ASSERT_TRUE(loadCompetition(wdb(), *c, op));
        std::string error;
        // The header ties the journal to this file by identifyFile's result and the name; the
        // journal command reports the match as fitsFile, and recover refuses a journal whose
        // header no longer matches.
        auto writer = JournalWriter::create(journal(), {*identifyFile(wdb()), "race.wdb"}, error);
        ASSERT_TRUE(writer) << error;
        // The free slot is looked up before append so the builder can address the new record by
        // its index.
        const int slot = c->finish.findFree();
        c->finish.append()->time = 777777;
        JournalChangeBuilder builder;
        builder.addRecord(*c, TableKind::Finish, slot);
        // sync forces the appended entry to disk before the writer goes out of scope, the state a
        // killed session leaves behind.
        ASSERT_TRUE(writer->sync(writer->append(JournalEntryKind::Change, builder.payload())));
    }

    std::filesystem::path m_folder;
};

TEST_F(JournalCliTest, ACommandThatLoadsTheFileReplaysTheJournalFirst) {
    leaveJournalWithOneStamp();
    // Standard error goes to a file because the result of runProcess carries only the status and
    // standard output; the replay note is read back with cat.
    const auto dump = runProcess(cli("dump " + wdb() + " 2>" + (m_folder / "err").string()));
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("777777"), std::string::npos);
    const auto err = runProcess("cat " + (m_folder / "err").string()).out;
    EXPECT_NE(err.find(": 1"), std::string::npos) << err;  // "... изменений: 1" / "1 changes ..."
    // The journal is removed once its changes are saved, so the second dump, which has no journal
    // to replay, still finds 777777.
    EXPECT_FALSE(std::filesystem::exists(journal()));
    // Saved: the file alone has it now.
    EXPECT_NE(runProcess(cli("dump " + wdb() + " 2>/dev/null")).out.find("777777"), std::string::npos);
}

TEST_F(JournalCliTest, JournalPrintsHeaderAndEntriesAsJsonLines) {
    leaveJournalWithOneStamp();
    // journal prints a header line first, then one line per entry with the record kind and its
    // fields.
    const auto printed = runProcess(cli("journal " + wdb()));
    EXPECT_EQ(printed.status, 0);
    const auto firstLineEnd = printed.out.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    const std::string header = printed.out.substr(0, firstLineEnd);
    EXPECT_NE(header.find("\"fitsFile\":true"), std::string::npos) << header;
    EXPECT_NE(header.find("\"entries\":1"), std::string::npos) << header;
    EXPECT_NE(printed.out.find("\"record\":\"finish\""), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("\"time\":777777"), std::string::npos) << printed.out;
    EXPECT_TRUE(std::filesystem::exists(journal())) << "journal only reads";
    // No journal exists for none.wdb, so the command fails with 1.
    EXPECT_EQ(runProcess(cli("journal " + (m_folder / "none.wdb").string() + " 2>/dev/null")).status, 1);
}

TEST_F(JournalCliTest, RecoverSavesOrLeavesAJournalOfAnotherFileInPlace) {
    leaveJournalWithOneStamp();
    EXPECT_EQ(runProcess(cli("recover " + wdb() + " 2>/dev/null")).status, 0);
    EXPECT_FALSE(std::filesystem::exists(journal()));
    EXPECT_NE(runProcess(cli("dump " + wdb() + " 2>/dev/null")).out.find("777777"), std::string::npos);

    leaveJournalWithOneStamp();
    std::filesystem::copy_file(journal(), (m_folder / "copy.journal"));
    // Another competition under the same name.
    std::filesystem::remove(wdb());
    ASSERT_EQ(runProcess(cli("make-sample " + wdb())).status, 0);
    {
        SilentOperator op;
        auto c = std::make_unique<Competition>();
        c->settings.finishAutosave = 1;
        ASSERT_TRUE(saveCompetition(wdb(), *c, op));
    }
    // recover fails with 1, keeps the journal in place, and the stamp is not applied to this file.
    EXPECT_EQ(runProcess(cli("recover " + wdb() + " 2>/dev/null")).status, 1);
    EXPECT_TRUE(std::filesystem::exists(journal()));
    EXPECT_EQ(runProcess(cli("dump " + wdb() + " 2>/dev/null")).out.find("777777"), std::string::npos);
}

}  // namespace
