/*
 * Checks that loading a damaged or foreign competition file fails with a specific operator
 * message, leaves the competition exactly like a fresh empty one and leaves the file bytes as they
 * were. expectRejected writes the bytes, loads them over a competition filled with content and
 * marked modified, and then checks the message, the empty result and the file. The cases cover
 * counts outside the table sizes, a combined readout limit, truncation at many points, files that
 * are not competitions, missing paths, opening through Document and a failed record allocation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WdbTestSupport.h"
#include "core/file/DatabaseFile.h"
#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/file/WdbReader.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// What a failed load must leave: a new, empty competition with the after-load settings.
void expectEmpty(const Competition& c) {
    // All seven tables, reserved records included, must hold no occupied record.
    EXPECT_EQ(c.runners.occupied() + c.clubs.occupied() + c.categories.occupied() +
                  c.courses.occupied() + c.finish.occupied() + c.readouts.occupied() +
                  c.reserved.occupied(),
              0);
    // The reference is a competition reset the way a failed load should reset it, so the whole
    // saved image, settings included, must match byte for byte.
    Competition fresh;
    fresh.settings = EventSettings{};
    fresh.clearAll();
    applyAfterLoadRules(fresh);
    EXPECT_EQ(imageOf(c), imageOf(fresh));
    EXPECT_FALSE(c.modified);
}

// A small but complete file: every section holds at least one record.
Bytes smallFile() {
    Competition c;
    // Built once and taken as an image, so truncation cuts land on real record contents in every
    // section.
    fillCompetition(c, 21);
    // The readouts are replaced by two filled records from their own Filler, so that section is
    // not empty.
    c.readouts.clear();
    Filler filler(5);
    addFilled(c.readouts, 2, filler);
    return imageOf(c);
}

class WdbBadInputTest : public ::testing::Test {
protected:
    // Loads bytes from a file over a competition that had content; the load must fail with a
    // message containing `message`, leave the competition empty and the file as it was.
    void expectRejected(const Bytes& bytes, const std::string& message) {
        SCOPED_TRACE(message);
        const std::string path = folder.file("bad.wdb");
        writeBytes(path, bytes);
        Competition c;
        fillCompetition(c, 99);
        // Marking the competition modified and filling it lets expectEmpty show that the load both
        // cleared old content and reset the flag.
        c.modified = true;
        ScriptedOperator op;
        op.expectMessage(message);
        EXPECT_FALSE(loadCompetition(path, c, op));
        expectEmpty(c);
        EXPECT_EQ(readBytes(path), bytes);
    }

    TempFolder folder;
};

// Offsets of the counts in a file made by FileBuilder below.
Bytes withCount(Bytes bytes, std::size_t offset, std::int32_t count) {
    // Overwrites the four-byte count at the given offset in native byte order, leaving the rest of
    // the image untouched.
    std::memcpy(bytes.data() + offset, &count, sizeof count);
    return bytes;
}

TEST_F(WdbBadInputTest, CountsThatDoNotFitTheTablesAreRejected) {
    const Bytes empty = [] {
        Competition c;
        return imageOf(c);
    }();
    // Version word plus four count words, then the settings block; in an empty image the next word
    // is the finish count, and the old readout and control point counts follow it.
    const std::size_t settingsEnd = 4 + 16 + sizeof(EventSettings);
    struct Case {
        std::size_t offset;
        std::int32_t count;
        const char* message;
    };
    const Case cases[] = {
        {4, 30001, "в разделе «Участники» 30001 записей, а в таблице есть место только для 30000"},
        {8, -1, "отрицательное число записей (-1) в разделе «Коллективы»"},
        {12, 10001, "«Группы» 10001"},
        {16, std::numeric_limits<std::int32_t>::min(), "отрицательное число записей (-2147483648)"},
        {settingsEnd, 20001, "«Финиш» 20001"},
        {settingsEnd + 4, 30001, "«Содержимое ЧИПов старого формата» 30001"},
        {settingsEnd + 8, 258, "«КП» 258 записей, а в таблице есть место только для 257"},
        {settingsEnd + 8, -3, "отрицательное число записей (-3) в разделе «КП»"},
    };
    for (const Case& c : cases) expectRejected(withCount(empty, c.offset, c.count), c.message);
}

TEST_F(WdbBadInputTest, OldAndNewReadoutsTogetherMustFitTheReadoutTable) {
    FileBuilder f;
    // Version 21 with empty sections up to the old readouts, two old readouts, and a full control
    // point table of 257 records.
    f.word(21).word(0).word(0).word(0).word(0).zeros(sizeof(EventSettings)).word(0);
    f.word(2).zeros(2 * kOldReadoutSize).word(257).zeros(257 * sizeof(ControlPointRecord));
    // The two old readouts already take two slots, so the message leaves room for 29998 of the
    // 29999 new readouts.
    f.word(29999);
    expectRejected(f.result(), "в таблице есть место только для 29998");
}

TEST_F(WdbBadInputTest, EveryTruncationIsReportedAndLoadsNothing) {
    const Bytes whole = smallFile();
    // Cutting inside the four closing zero words loses nothing: they are not read.
    const std::size_t lastRead = whole.size() - 16;
    // A step of 97 puts the cuts at changing offsets inside counts, records and the settings
    // block; each cut must fail with the same end-of-file message.
    for (std::size_t cut = 4; cut < lastRead; cut += 97) {
        expectRejected(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                       "Файл повреждён: неожиданный конец файла");
    }
    // One byte short of the last record read: the final section of three records has read only
    // two.
    expectRejected(Bytes(whole.begin(), whole.begin() + static_cast<long>(lastRead - 1)),
                   "(раздел «Служебные записи»: прочитано 2 из 3)");
    // Version word, runner count and three whole runner records of 196 bytes each, then 5 bytes of
    // the fourth, so 3 of the 40 runners were read.
    expectRejected(Bytes(whole.begin(), whole.begin() + 4 + 4 + 196 * 3 + 5),
                   "(раздел «Участники»: прочитано 3 из 40)");
    // A cut inside the runner count word names only the section, with no record counts.
    expectRejected(Bytes(whole.begin(), whole.begin() + 6), "(раздел «Участники»)");
}

TEST_F(WdbBadInputTest, TruncationIsExplainedInEnglishToo) {
    struct English {
        English() { LanguageTable::current().apply(LanguageChoice::English); }
        ~English() { LanguageTable::current().apply(LanguageChoice::Russian); }
    } english;
    const Bytes whole = smallFile();
    expectRejected(Bytes(whole.begin(), whole.begin() + 4 + 4 + 196 * 3 + 5),
                   "premature end of file after 3 of 40 runners");
}

TEST_F(WdbBadInputTest, AFileThatIsNotACompetitionIsAnUnknownVersion) {
    const std::string text = "Фамилия;Имя;Группа\r\nИванов;Иван;М21\r\n";
    expectRejected(Bytes(text.begin(), text.end()), "Неизвестный формат или версия!");
    expectRejected({}, "Неизвестный формат или версия!");
    // Two bytes are shorter than the four-byte version word.
    expectRejected({21, 0}, "Неизвестный формат или версия!");
    // A complete file whose version word is changed to 20 is also rejected as unknown.
    expectRejected(withCount(smallFile(), 0, 20), "Неизвестный формат или версия!");
}

TEST_F(WdbBadInputTest, ALegacyFileWithImpossibleCountsIsRejected) {
    expectRejected(FileBuilder().word(11).word(30001).result(), "«Участники» 30001");
    // 140 bytes hold one old runner record but not a second.
    expectRejected(FileBuilder().word(11).word(2).zeros(140).result(),
                   "(раздел «Участники»: прочитано 1 из 2)");
    // Four empty sections, then 100 bytes, which is too short for the old settings block.
    expectRejected(FileBuilder().word(11).word(0).word(0).word(0).word(0).zeros(100).result(),
                   "(раздел «Данные о соревнованиях»)");
}

TEST_F(WdbBadInputTest, MissingFilesAndFoldersCannotBeRead) {
    Competition c;
    ScriptedOperator op;
    // Two messages are queued because both loads below must report it, in order.
    op.expectMessage("Не могу читать файл!");
    op.expectMessage("Не могу читать файл!");
    EXPECT_FALSE(loadCompetition(folder.file("missing.wdb"), c, op));
    expectEmpty(c);
    // A folder path is refused like a missing file.
    EXPECT_FALSE(loadCompetition(folder.path().string(), c, op));
    expectEmpty(c);
}

TEST_F(WdbBadInputTest, DocumentOpeningADamagedFileGetsNoFileName) {
    Document doc;
    const Bytes whole = smallFile();
    writeBytes(folder.file("cut.wdb"), Bytes(whole.begin(), whole.begin() + 3000));
    ScriptedOperator op;
    op.expectMessage("Соревнования не загружены.");
    EXPECT_FALSE(doc.open(folder.file("cut.wdb"), op));
    EXPECT_TRUE(doc.path().empty());  // a later Save cannot overwrite the damaged file
    EXPECT_EQ(doc.competition().runners.count(), 0);
}

TEST_F(WdbBadInputTest, OutOfMemoryStopsTheLoadWithTheTableMessage) {
    Competition c;
    // Record creation fails, so the first runner stops the load with both the record and the
    // section messages.
    c.setAllocationFailureForTesting(true);
    writeBytes(folder.file("ok.wdb"), smallFile());
    ScriptedOperator op;
    op.expectMessage("Нет памяти для создания записи");
    op.expectMessage("Не хватает памяти (раздел «Участники»)");
    EXPECT_FALSE(loadCompetition(folder.file("ok.wdb"), c, op));
    EXPECT_EQ(c.runners.count(), 0);
}

}  // namespace
