/*
 * Tests saving and loading a competition file through saveCompetition and loadCompetition. Round
 * trips are checked by comparing occupied records byte for byte, and by saving the loaded copy
 * again and comparing the two files. Other tests read or patch raw bytes at fixed offsets to check
 * the stored order, the one-byte view state and the settings bytes that load resets. Failure tests
 * make the write impossible, then check that the old file, the in-memory competition and its
 * modified flag are unchanged and that no temporary file is left. Further tests cover kept
 * permissions, saving through symbolic links and old readout conversion; ScriptedOperator is told
 * each message the code must show.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>

#include "support/FileSizeLimit.h"
#include "WdbTestSupport.h"
#include "core/file/DatabaseFile.h"
#include "core/document/Document.h"
#include "core/file/WdbFormat.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Size of the file that a default-constructed Competition saves to.
constexpr std::size_t kEmptyFileSize = 24228;

// Walks only occupied slots, in slot order, so a table with a gap matches the packed table it
// loads back as; each pair must match in every byte, padding included.
template <class Table>
void expectSameRecords(const Table& expected, const Table& actual) {
    std::vector<const typename Table::RecordType*> a, b;
    expected.forEachOccupied([&](int, const auto& r) { a.push_back(&r); });
    actual.forEachOccupied([&](int, const auto& r) { b.push_back(&r); });
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::memcmp(a[i], b[i], sizeof *a[i]), 0) << "record " << i;
    }
}

class DatabaseFileTest : public ::testing::Test {
protected:
    // Loads into a fresh Competition and records a failure if the load fails, but still returns
    // the result so the caller's checks run.
    std::unique_ptr<Competition> loaded(const std::string& path) {
        auto c = std::make_unique<Competition>();
        EXPECT_TRUE(loadCompetition(path, *c, op));
        return c;
    }

    TempFolder folder;
    ScriptedOperator op;
};

TEST_F(DatabaseFileTest, FilledCompetitionSurvivesSaveAndLoadByteForByte) {
    Competition c;
    fillCompetition(c, 7);
    // A record behind an empty slot is saved in its slot order and loads packed.
    c.runners.take(5);
    const std::string first = folder.file("a.wdb");
    ASSERT_TRUE(saveCompetition(first, c, op));

    auto back = loaded(first);
    expectSameRecords(c.runners, back->runners);
    expectSameRecords(c.clubs, back->clubs);
    expectSameRecords(c.categories, back->categories);
    expectSameRecords(c.courses, back->courses);
    expectSameRecords(c.finish, back->finish);
    expectSameRecords(c.readouts, back->readouts);
    expectSameRecords(c.reserved, back->reserved);
    // Control points and settings are not slot tables, so they are compared as whole blocks.
    EXPECT_EQ(std::memcmp(&c.controlPoints, &back->controlPoints, sizeof c.controlPoints), 0);
    EXPECT_EQ(std::memcmp(&c.settings, &back->settings, sizeof c.settings), 0);
    EXPECT_EQ(back->runners.count(), 39);
    EXPECT_EQ(back->view.mode, c.view.mode);
    EXPECT_EQ(back->view.currentRow, c.view.currentRow);
    EXPECT_EQ(back->view.firstRow, c.view.firstRow);
    // A competition that has just been loaded is not marked modified.
    EXPECT_FALSE(back->modified);

    const std::string second = folder.file("b.wdb");
    ASSERT_TRUE(saveCompetition(second, *back, op));
    // Saving the loaded copy must give identical bytes, which shows that load and save lose
    // nothing between them.
    EXPECT_EQ(readBytes(first), readBytes(second));
}

TEST_F(DatabaseFileTest, EmptyCompetitionIs24228BytesInTheStoredOrder) {
    Competition c;
    const std::string path = folder.file("empty.wdb");
    ASSERT_TRUE(saveCompetition(path, c, op));
    const Bytes bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), kEmptyFileSize);
    auto wordAt = [&](std::size_t offset) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(wordAt(0), 21);
    // The leading word, four more words and the settings come first, in that order; the three
    // words after them are the counts checked below.
    const std::size_t afterSettings = 4 + 4 * 4 + sizeof(EventSettings);
    EXPECT_EQ(wordAt(afterSettings), 0);        // finish lines
    EXPECT_EQ(wordAt(afterSettings + 4), 0);    // old readouts
    EXPECT_EQ(wordAt(afterSettings + 8), 257);  // control points
    // The settings are stored as their raw in-memory bytes, right after the first five words.
    EXPECT_EQ(std::memcmp(bytes.data() + 4 + 16, &c.settings, sizeof c.settings), 0);

    auto back = loaded(path);
    // Loading changes some settings bytes, so the saved original gets the same rules before the
    // images are compared.
    applyAfterLoadRules(c);  // what every load does to the settings
    EXPECT_EQ(imageOf(*back), imageOf(c));
}

TEST_F(DatabaseFileTest, SaveStoresTheViewStateAsOneByteEach) {
    Competition c;
    c.view.mode = ViewMode::Finish;
    c.view.currentRow[ViewMode::Finish] = 300;  // only the low byte fits
    c.view.firstRow[ViewMode::Finish] = 17;
    c.view.currentRow[ViewMode::Runners] = 9;
    ASSERT_TRUE(saveCompetition(folder.file("v.wdb"), c, op));
    // Save copies the view into the settings before writing: Finish is stored as 4, and row 300 is
    // stored as 300 mod 256 = 44, which is the row that comes back after loading.
    EXPECT_EQ(c.settings.savedViewMode, 4);
    EXPECT_EQ(c.settings.savedCurrentRow, 300 % 256);
    EXPECT_EQ(c.settings.savedFirstRow, 17);

    auto back = loaded(folder.file("v.wdb"));
    EXPECT_EQ(back->view.mode, ViewMode::Finish);
    EXPECT_EQ(back->view.currentRow[ViewMode::Finish], 44);
    EXPECT_EQ(back->view.firstRow[ViewMode::Finish], 17);
    // Only the current mode's rows are saved, so the Runners row comes back as 0.
    EXPECT_EQ(back->view.currentRow[ViewMode::Runners], 0);
}

TEST_F(DatabaseFileTest, LoadResetsTheSettingsBytesThatMustNotCarryOver) {
    Competition c;
    EventSettings& s = c.settings;
    // Each of these bytes holds a value that load must replace: bytes 1448 to 1452 become 1, bytes
    // 1453 and 1456 become 0, bytes 1107 and 1108 become 255, a zero server port becomes 1000 and
    // an unknown view mode becomes Runners.
    std::memset(s.bytes() + 1448, 0, 9);
    s.bytes()[1456] = 7;
    s.bytes()[1107] = s.bytes()[1108] = 3;
    s.serverPort = 0;
    s.savedViewMode = 200;  // not a view mode: Runners instead
    RunnerRecord* runner = c.runners.append();
    runner->bib = 12;
    ASSERT_TRUE(saveCompetition(folder.file("s.wdb"), c, op));
    // The save wrote the view state from the view, so put the bad mode into the file itself.
    Bytes bytes = readBytes(folder.file("s.wdb"));
    // The file holds the first word, the runner count, the one runner record and three more words
    // before the settings, so this is settings byte 1084, which load reads as the view mode.
    bytes[4 + 4 + sizeof(RunnerRecord) + 12 + 1084] = 200;
    writeBytes(folder.file("s.wdb"), bytes);

    auto back = loaded(folder.file("s.wdb"));
    const EventSettings& t = back->settings;
    for (int offset = 1448; offset <= 1452; ++offset) EXPECT_EQ(t.bytes()[offset], 1);
    EXPECT_EQ(t.bytes()[1453], 0);
    EXPECT_EQ(t.bytes()[1456], 0);
    EXPECT_EQ(t.bytes()[1107], 255);
    EXPECT_EQ(t.bytes()[1108], 255);
    EXPECT_EQ(t.serverPort, 1000);
    EXPECT_EQ(back->view.mode, ViewMode::Runners);
    // Load rebuilds the start-number index, so bib 12 finds the loaded runner.
    EXPECT_EQ(back->runnerByBib(12), &back->runners[0]);

    // A non-zero server port is kept as it was saved.
    c.settings.serverPort = 5055;
    ASSERT_TRUE(saveCompetition(folder.file("s.wdb"), c, op));
    EXPECT_EQ(loaded(folder.file("s.wdb"))->settings.serverPort, 5055);
}

// A version 21 file whose item 8 holds old 556-byte readouts, followed by a current one.
Bytes fileWithOldReadout(const Bytes& oldImage, const ReadoutRecord& current) {
    FileBuilder f;
    // Writes the leading word, four zero words, zeroed settings and a zero count. Then come one
    // old readout, 257 zeroed control points, one current readout, and a closing zero word with 16
    // zero bytes.
    f.word(21).word(0).word(0).word(0).word(0).zeros(sizeof(EventSettings)).word(0);
    f.word(1).bytes(oldImage);
    f.word(257).zeros(257 * sizeof(ControlPointRecord));
    f.word(1).raw(&current, sizeof current);
    f.word(0).zeros(16);
    return f.result();
}

TEST_F(DatabaseFileTest, OldReadoutsAreConvertedWithTheirSixtyFourPunches) {
    Image old(kOldReadoutSize);
    // Fills fields at offsets 0, 4, 8, 12, 16 and 40. Punches are 8-byte pairs starting at 44,
    // with the code byte first and the time 4 bytes later.
    old.put<std::int32_t>(0, 1234567).put<std::int32_t>(4, 42).put<std::int32_t>(8, 64);
    old.put<std::uint8_t>(12, 9).put<std::uint32_t>(16, 3600000).put<std::uint32_t>(40, 777);
    for (int i = 0; i < kOldReadoutPunches; ++i) {
        old.put<std::uint8_t>(44 + 8 * i, static_cast<std::uint8_t>(31 + i));
        old.put<std::uint32_t>(48 + 8 * i, 4000000u + static_cast<std::uint32_t>(i));
    }
    ReadoutRecord current{};
    current.cardNumber = 99;
    writeBytes(folder.file("old.wdb"), fileWithOldReadout(old.bytes(), current));

    // The conversion notice must be shown, and shown only once.
    op.expectMessage("Произведено преобразование базы в новый формат");
    auto c = loaded(folder.file("old.wdb"));
    ASSERT_EQ(c->readouts.count(), 2);
    const ReadoutRecord& r = c->readouts[0];
    // The converted record begins with the old image unchanged, so the old layout is a prefix of
    // the new one; punches past the old 64 are zeroed.
    EXPECT_EQ(std::memcmp(&r, old.bytes().data(), kOldReadoutSize), 0);
    EXPECT_EQ(r.cardNumber, 1234567);
    EXPECT_EQ(r.punches[63].code, 31 + 63);
    EXPECT_EQ(r.punches[63].time, 4000063u);
    for (int i = kOldReadoutPunches; i < kReadoutMaxPunches; ++i) {
        EXPECT_EQ(r.punches[i].code, 0);
        EXPECT_EQ(r.punches[i].time, 0u);
    }
    EXPECT_EQ(c->readouts[1].cardNumber, 99);
    EXPECT_EQ(op.shown().size(), 1u);
}

TEST_F(DatabaseFileTest, SaveIntoAFolderThatCannotExistChangesNothing) {
    Competition c;
    fillCompetition(c, 3);
    c.modified = true;
    const Bytes before = imageOf(c);
    // A regular file named "plain" makes "plain/x.wdb" a path whose folder cannot exist. The
    // failed save must leave the competition untouched and keep its modified flag set.
    writeBytes(folder.file("plain"), {1, 2, 3});
    op.expectMessage("Не могу записать в файл!");
    EXPECT_FALSE(saveCompetition(folder.file("plain") + "/x.wdb", c, op));
    EXPECT_EQ(imageOf(c), before);
    EXPECT_TRUE(c.modified);
}

// Emulates a full disk: writes beyond the limit fail with EFBIG (the signal is ignored).
TEST_F(DatabaseFileTest, FailedWriteKeepsThePreviousFileAndTheCompetition) {
    const std::string path = folder.file("event.wdb");
    Competition small;
    ASSERT_TRUE(saveCompetition(path, small, op));
    const Bytes previous = readBytes(path);

    Competition c;
    fillCompetition(c, 11, 20);
    const Bytes before = imageOf(c);
    // The image is over 100 000 bytes, so the 60 000-byte limit below makes the write fail partway
    // through.
    ASSERT_GT(before.size(), 100000u);
    op.expectMessage("Не могу записать в файл!");
    {
        // The limit is lifted when this scope ends, before the file is read again.
        test::FileSizeLimit limit(60000);
        EXPECT_FALSE(saveCompetition(path, c, op));
    }
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_EQ(imageOf(c), before);
    // Only the previous file remains, so the partly written temporary file was removed.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"event.wdb"});  // no temporary left
}

TEST_F(DatabaseFileTest, ReplacedFileKeepsItsPermissionsAndNoTemporaryStays) {
    const std::string path = folder.file("event.wdb");
    Competition c;
    ASSERT_TRUE(saveCompetition(path, c, op));
    // After the first file gets mode 0640, the second save must give the replacing file the same
    // mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    fillCompetition(c, 5);
    ASSERT_TRUE(saveCompetition(path, c, op));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"event.wdb"});
}

// A competition opened through a link to a shared file: saving replaces the shared file and
// keeps the link, however the link names its target.
TEST_F(DatabaseFileTest, SavingThroughALinkReplacesTheTargetAndKeepsTheLink) {
    // Each case makes a link in desk/ and saves through it: a relative link, an absolute link (an
    // empty target means the shared file's full path), a link to the relative link, and a link
    // whose target does not exist yet and is created.
    struct Case { const char* name; const char* target; bool targetExists; };
    const Case cases[] = {
        {"relative", "../shared/event.wdb", true},
        {"absolute", "", true},                      // the target's full path
        {"chain", "relative.wdb", true},             // a link to the relative link
        {"dangling", "../shared/new.wdb", false},    // the target is created
    };
    std::filesystem::create_directory(folder.file("shared"));
    std::filesystem::create_directory(folder.file("desk"));
    const std::string shared = folder.file("shared/event.wdb");
    Competition first;
    ASSERT_TRUE(saveCompetition(shared, first, op));
    ASSERT_EQ(chmod(shared.c_str(), 0640), 0);
    int runners = 0;
    for (const Case& k : cases) {
        const std::string link = folder.file(std::string("desk/") + k.name + ".wdb");
        std::filesystem::create_symlink(*k.target ? std::string(k.target) : shared, link);
        const std::string target = k.targetExists ? shared : folder.file("shared/new.wdb");
        Competition c;
        // Each case saves one more runner than the case before, so the count read from the target
        // shows that this save, and not an earlier one, reached it.
        ++runners;
        for (int i = 0; i < runners; ++i) c.runners.append()->bib = static_cast<std::uint16_t>(i + 1);
        ASSERT_TRUE(saveCompetition(link, c, op)) << k.name;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << k.name;
        EXPECT_EQ(loaded(target)->runners.count(), runners) << k.name;
        EXPECT_EQ(loaded(link)->runners.count(), runners) << k.name;
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        // Only an existing target had a 0640 mode to keep.
        if (k.targetExists) {
            EXPECT_EQ(st.st_mode & 0777, 0640u) << k.name;
        }
    }
    std::vector<std::string> sharedFiles;
    for (const auto& e : std::filesystem::directory_iterator(folder.file("shared"))) {
        sharedFiles.push_back(e.path().filename().string());
    }
    std::sort(sharedFiles.begin(), sharedFiles.end());
    // Finding exactly the two shared files, and nothing else, shows that the saves left no
    // temporary file behind.
    EXPECT_EQ(sharedFiles, (std::vector<std::string>{"event.wdb", "new.wdb"}));  // no temporary left
}

TEST_F(DatabaseFileTest, DocumentKeepsItsFileNameAndModifiedFlagWhenSaveFails) {
    Document doc;
    ASSERT_TRUE(doc.saveAs(folder.file("doc.wdb"), op));
    doc.competition().runners.append();
    // The commit marks the document modified; the file is then swapped for a folder of the same
    // name, which the save cannot replace.
    doc.commit(Change().touchRecord(TableKind::Runners, 0));
    std::filesystem::remove(folder.file("doc.wdb"));
    std::filesystem::create_directory(folder.file("doc.wdb"));  // a folder cannot be replaced
    op.expectMessage("Не могу записать в файл!");
    EXPECT_FALSE(doc.save(op));
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.path(), folder.file("doc.wdb"));
    // After the failed save, the path, the modified flag and the record all stay as they were.
    EXPECT_EQ(doc.competition().runners.count(), 1);
}

}  // namespace
