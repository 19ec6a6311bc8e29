/*
 * Exercises importing a saved competition file into an open document. SetUp builds a small
 * competition inside the fixture's document and saves it as copy.wdb, so each import brings in a
 * copy of the same data on top of it. The tests check the record counts and shifted identifiers
 * after a default import, the only-marked choice and its persistence, leaving parts out and
 * replacing settings, and refusals that must leave the competition image and its modified flag
 * unchanged.
 */
#include <gtest/gtest.h>

#include "WdbTestSupport.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "core/file/WdbImport.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

class WdbImportTest : public ::testing::Test {
protected:
    // Three clubs, two categories on two courses, three runners (the second marked), two
    // finish lines and a readout; saved as the file to import.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) c.addClub(op);
        for (int i = 0; i < 2; ++i) c.addCourse(op);
        // Category i + 1 uses course i + 1, so categories 1 and 2 point at different courses.
        for (int i = 0; i < 2; ++i) c.addCategory(op)->courseId = static_cast<std::int16_t>(i + 1);
        for (int i = 0; i < 3; ++i) {
            RunnerRecord* r = c.addRunner(op);
            r->bib = static_cast<std::uint16_t>(11 + i);
            // Clubs run backwards (3, 2, 1) and categories alternate (1, 2, 1), so shifted
            // references differ from runner to runner.
            r->clubId = static_cast<std::int16_t>(3 - i);
            r->categoryId = static_cast<std::int16_t>(1 + i % 2);
            r->marked = i == 1;
        }
        // Bib 11 and bib 13 each get one finish line; bib 12, the marked runner, gets none.
        c.finish.append()->bib = 11;
        c.finish.append()->bib = 13;
        c.readouts.append()->cardNumber = 555;
        Document::rebuildIndexes(c);
        ASSERT_TRUE(saveCompetition(path, c, op));
        // Cleared after saving so the tests can tell whether an import set the flag.
        c.modified = false;
    }

    ImportSummary import(const ImportOptions& options) {
        return importWdbFile(path, document, options, op);
    }
    // Nothing may change when an import is refused.
    void expectRefused(const std::string& file, const std::string& message) {
        // The image is taken before the import, so any partial change, not only to counts, is
        // caught.
        const Bytes before = imageOf(c);
        op.expectMessage(message);
        EXPECT_FALSE(importWdbFile(file, document, ImportOptions{}, op).imported);
        EXPECT_EQ(imageOf(c), before);
        EXPECT_FALSE(c.modified);
    }

    TempFolder folder;
    // Declared after folder so the folder exists when this initializer runs; c likewise depends on
    // document being declared before it.
    std::string path = folder.file("copy.wdb");
    ScriptedOperator op;
    Document document;
    Competition& c = document.competition();
};

TEST_F(WdbImportTest, ImportingACopyDoublesEveryRunnerWithShiftedReferences) {
    const ImportSummary summary = import(defaultImportOptions(c));
    ASSERT_TRUE(summary.imported);
    EXPECT_EQ(summary.runners, 3);
    ASSERT_EQ(c.runners.count(), 6);
    EXPECT_EQ(c.clubs.count(), 6);
    EXPECT_EQ(c.categories.count(), 4);
    EXPECT_EQ(c.courses.count(), 4);
    EXPECT_EQ(c.finish.count(), 4);
    EXPECT_EQ(c.readouts.count(), 2);
    for (int i = 0; i < 3; ++i) {
        const RunnerRecord& original = c.runners[i];
        const RunnerRecord& copy = c.runners[3 + i];
        EXPECT_EQ(copy.id, 4 + i);
        EXPECT_EQ(copy.bib, original.bib);
        EXPECT_EQ(copy.clubId, original.clubId + 4);  // offset = next club identifier
        // For example, the first runner's club 3 becomes 7 and its category 1 becomes 4 in the
        // copy.
        EXPECT_EQ(copy.categoryId, original.categoryId + 3);
        // The copy's club, category and course are the new copies, not the originals.
        const ClubRecord* club = c.findClub(copy.clubId);
        ASSERT_NE(club, nullptr);
        EXPECT_EQ(fieldText(club->name), fieldText(c.findClub(original.clubId)->name));
        const CategoryRecord* category = c.findCategory(copy.categoryId);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->courseId, c.findCategory(original.categoryId)->courseId + 3);
        EXPECT_NE(c.findCourse(category->courseId), nullptr);
    }
    // The shared numbers now lead to the later slots.
    EXPECT_EQ(c.runnerByBib(11), &c.runners[3]);
    // Bib 13 has one finish line in the original and one in the import, and its count reaches 2.
    EXPECT_EQ(c.lapCount[13], 2);
    EXPECT_TRUE(c.modified);
}

TEST_F(WdbImportTest, OnlyMarkedRunnersButEveryClubAndCategory) {
    ImportOptions options;
    options.onlyMarked = true;
    ASSERT_TRUE(import(options).imported);
    ASSERT_EQ(c.runners.count(), 4);
    // Only the marked runner, bib 12, is copied, and it takes the next free identifier, 4.
    EXPECT_EQ(c.runners[3].bib, 12);
    EXPECT_EQ(c.runners[3].id, 4);
    EXPECT_EQ(c.clubs.count(), 6);
    EXPECT_EQ(c.categories.count(), 4);
    // The choice is kept for the next import.
    EXPECT_EQ(c.settings.importOnlyMarked, 1);
    EXPECT_TRUE(defaultImportOptions(c).onlyMarked);
}

TEST_F(WdbImportTest, UncheckedPartsStayOutAndSettingsAreReplacedOnRequest) {
    setFieldText(c.settings.venue, "Here");
    ImportOptions options;
    options.runners = options.courses = options.finish = options.readouts = false;
    options.replaceSettings = true;
    ASSERT_TRUE(import(options).imported);
    EXPECT_EQ(c.runners.count(), 3);
    EXPECT_EQ(c.clubs.count(), 3);
    EXPECT_EQ(c.courses.count(), 2);
    EXPECT_EQ(c.finish.count(), 2);
    EXPECT_EQ(c.readouts.count(), 1);
    // With replaceSettings the file's settings, whose venue is empty, replace the local ones.
    EXPECT_EQ(fieldText(c.settings.venue), "");

    options = ImportOptions{};
    options.courses = false;
    setFieldText(c.settings.venue, "Here");
    ASSERT_TRUE(import(options).imported);
    EXPECT_EQ(c.courses.count(), 2);
    // Without replaceSettings the local venue survives, and with courses off the course count
    // stays at 2.
    EXPECT_EQ(fieldText(c.settings.venue), "Here");
}

TEST_F(WdbImportTest, UnreadableWrongVersionAndDamagedFilesImportNothing) {
    op.expectMessage("Не могу читать файл!");
    // checkImportFile and the refused import each raise the message, so each call queues its own
    // expectation.
    EXPECT_FALSE(checkImportFile(folder.file("missing.wdb"), op));
    expectRefused(folder.file("missing.wdb"), "Не могу читать файл!");

    // A version 11 file is refused for import with a version message and is not converted.
    writeBytes(folder.file("old.wdb"), FileBuilder().word(11).word(0).result());
    op.expectMessage("Неправильная версия файла!");
    EXPECT_FALSE(checkImportFile(folder.file("old.wdb"), op));
    expectRefused(folder.file("old.wdb"), "Неправильная версия файла!");

    const Bytes whole = readBytes(path);
    writeBytes(folder.file("cut.wdb"), Bytes(whole.begin(), whole.begin() + 2000));
    // A damaged file fails during reading, and the original saved file still passes the check.
    expectRefused(folder.file("cut.wdb"), "Ничего не импортировано.");
    EXPECT_TRUE(checkImportFile(path, op));
}

TEST_F(WdbImportTest, AnImportThatDoesNotFitIsRefusedWhole) {
    while (c.runners.occupied() < RunnerTable::kCapacity - 2) c.runners.append();
    expectRefused(path, "в таблице «Участники» свободно 2, а импортировать нужно 3");
}

}  // namespace
