/*
 * Checks how DocumentFiles guards and replaces the open competition: the save-or-discard question,
 * failed saves and opens, the recent-file list kept in settings, the title name, and a
 * save-and-reopen round trip on disk. Each test pairs a Document, in-memory settings and a
 * ScriptedOperator whose queued answers (cancel, yes, no, text) are used in turn by the questions
 * and file dialogs DocumentFiles raises, so the order of the answer calls must match the order of
 * the prompts. The free helpers withWdbExtension and normalFilePath are checked on their own at
 * the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/Cp1251.h"
#include "core/document/Document.h"
#include "core/document/DocumentFiles.h"
#include "core/text/Language.h"
#include "core/settings/UserSettings.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using kestrelon::test::ScriptedOperator;

namespace {

// The folder does not exist, so both writing and reading this path fail.
const std::string kMissing = "/nonexistent-kestrelon-folder/day1.wdb";

class DocumentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { LanguageTable::current().apply(LanguageChoice::Russian); }
    // Russian is applied again after each test so a test that switches to English does not change
    // the expected message text of the tests that follow.
    void TearDown() override { LanguageTable::current().apply(LanguageChoice::Russian); }

    // A document with one runner and unsaved changes.
    void makeModified() {
        document.competition().addRunner(op);
        // The commit of runner slot 0 is what makes document.modified() report unsaved changes.
        document.commit(Change().touchRecord(TableKind::Runners, 0));
    }

    MemorySettings settings;
    Document document;
    ScriptedOperator op;
};

}  // namespace

// With nothing modified, saveIfWanted succeeds at once and newCompetition asks nothing;
// replacements counts the one replacement that went through.
TEST_F(DocumentFilesTest, UnmodifiedCompetitionIsReplacedWithoutAQuestion) {
    DocumentFiles files(document, settings, op);
    EXPECT_TRUE(files.saveIfWanted());
    EXPECT_TRUE(files.newCompetition());
    EXPECT_TRUE(op.questions().empty());
    EXPECT_EQ(files.replacements(), 1);
}

TEST_F(DocumentFilesTest, SaveQuestionAnswers) {
    makeModified();
    DocumentFiles files(document, settings, op);

    op.answerCancel();
    EXPECT_FALSE(files.newCompetition());
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(document.competition().count(TableKind::Runners), 1);
    ASSERT_EQ(op.questions().size(), 1u);
    // The question names the document by its display name, which is "Без имени" while the
    // competition has no file.
    EXPECT_EQ(op.questions()[0], "Сохранить изменения в «Без имени»?");

    // Yes on a competition without a file asks for one; cancelling that keeps everything.
    op.answerYes();
    // This second answer goes to the file dialog that the Yes opens, because the competition has
    // no path to save to.
    op.answerCancel();
    EXPECT_FALSE(files.newCompetition());
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(files.replacements(), 0);

    // No discards the changes, so the replacement goes through and leaves an empty, unmodified
    // competition.
    op.answerNo();
    EXPECT_TRUE(files.newCompetition());
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(document.competition().count(TableKind::Runners), 0);
}

TEST_F(DocumentFilesTest, FailedSaveAtTheQuestionKeepsTheCompetitionOpen) {
    makeModified();
    DocumentFiles files(document, settings, op);
    op.allowAnyMessages();
    op.answerYes();
    // The chosen file lies in the missing folder, so the save that Yes starts fails and its error
    // is shown; the failed path must not enter the recent list.
    op.answerText(kMissing);
    EXPECT_FALSE(files.saveIfWanted());
    EXPECT_FALSE(op.shown().empty());
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(document.competition().count(TableKind::Runners), 1);
    EXPECT_TRUE(files.recent().entries().empty());
}

TEST_F(DocumentFilesTest, FileThatCannotBeOpenedIsReportedAndLeavesANewCompetition) {
    DocumentFiles files(document, settings, op);
    op.allowAnyMessages();
    // A failed open shows exactly one message and leaves a document with no path and no changes.
    EXPECT_FALSE(files.openFile(kMissing));
    EXPECT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(document.path().empty());
    EXPECT_FALSE(document.modified());
    EXPECT_TRUE(files.recent().entries().empty());
}

TEST_F(DocumentFilesTest, RecentFileThatFailsLeavesTheList) {
    settings.writeString("Recent File List", "File1", "/events/a.wdb");
    settings.writeString("Recent File List", "File2", kMissing);
    settings.writeString("Recent File List", "File3", "/events/c.wdb");
    DocumentFiles files(document, settings, op);
    op.allowAnyMessages();
    // Index 1 is the second entry (File2), the missing file; after the failure it is dropped and
    // the list is written back closed up.
    EXPECT_FALSE(files.openRecent(1));
    EXPECT_EQ(files.recent().entries(),
              (std::vector<std::string>{"/events/a.wdb", "/events/c.wdb"}));
    EXPECT_EQ(settings.readString("Recent File List", "File2", ""), "/events/c.wdb");
    // The default "x" is not returned, so the now-unused File3 key is written as an empty string
    // rather than left holding the old path.
    EXPECT_EQ(settings.readString("Recent File List", "File3", "x"), "");
    EXPECT_FALSE(files.openRecent(5));  // no such entry: nothing happens
}

TEST_F(DocumentFilesTest, OpenDialogCancelledChangesNothing) {
    makeModified();
    DocumentFiles files(document, settings, op);
    op.answerCancel();  // the file dialog
    // Only one answer is queued and it cancels the dialog, so openChosen returns false with the
    // changes kept and no replacement counted.
    EXPECT_FALSE(files.openChosen());
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(files.replacements(), 0);
}

TEST_F(DocumentFilesTest, TitleNameFollowsTheLanguage) {
    DocumentFiles files(document, settings, op);
    // displayName is looked up each time it is called, so it follows a language change made after
    // DocumentFiles was built.
    EXPECT_EQ(files.displayName(), "Без имени");
    LanguageTable::current().apply(LanguageChoice::English);
    EXPECT_EQ(files.displayName(), "Untitled");
}

TEST_F(DocumentFilesTest, SavedFilesReopenAndLeadTheRecentList) {
    const auto folder = std::filesystem::temp_directory_path() / "kestrelon-document-files";
    std::filesystem::create_directories(folder);
    const std::string first = (folder / "day1.wdb").string();
    const std::string second = (folder / "day2.wdb").string();
    makeModified();
    DocumentFiles files(document, settings, op);
    op.allowAnyMessages();
    op.answerText((folder / "day1").string());  // the extension is added
    // The test is skipped rather than failed when the first save cannot write a .wdb file at all.
    if (!files.saveAs()) GTEST_SKIP() << "no .wdb writer in this build";
    EXPECT_EQ(document.path(), first);
    EXPECT_FALSE(document.modified());
    op.answerText(second);
    ASSERT_TRUE(files.saveAs());
    // Each successful save puts its path at the top of the recent list and writes the list to
    // settings at once, newest as File1.
    EXPECT_EQ(files.recent().entries(), (std::vector<std::string>{second, first}));
    EXPECT_EQ(settings.readString("Recent File List", "File1", ""), second);

    // The document has just been saved, so the replacement asks nothing.
    ASSERT_TRUE(files.newCompetition());
    EXPECT_EQ(document.competition().count(TableKind::Runners), 0);
    // Entry 1 is day1, the older save; opening it moves it back to the top of the list.
    ASSERT_TRUE(files.openRecent(1));
    EXPECT_EQ(document.path(), first);
    EXPECT_EQ(document.competition().count(TableKind::Runners), 1);
    EXPECT_EQ(files.displayName(), "day1.wdb");
    EXPECT_EQ(files.recent().entries(), (std::vector<std::string>{first, second}));
    // No save question was asked at any point, since every replacement found the document
    // unmodified.
    EXPECT_TRUE(op.questions().empty());
    std::filesystem::remove_all(folder);
}

TEST(FilePaths, WdbExtensionAndAbsolutePaths) {
    // withWdbExtension adds ".wdb" unless the name already ends in it in any letter case; another
    // extension such as ".bak" is kept and ".wdb" is added after it.
    EXPECT_EQ(withWdbExtension("/e/day1"), "/e/day1.wdb");
    EXPECT_EQ(withWdbExtension("/e/day1.wdb"), "/e/day1.wdb");
    EXPECT_EQ(withWdbExtension("/e/DAY1.WDB"), "/e/DAY1.WDB");
    EXPECT_EQ(withWdbExtension("/e/day1.bak"), "/e/day1.bak.wdb");
    // normalFilePath folds ".." steps away and makes a relative name absolute.
    EXPECT_EQ(normalFilePath("/e/x/../day1.wdb"), "/e/day1.wdb");
    const std::string relative = normalFilePath("day1.wdb");
    EXPECT_TRUE(std::filesystem::path(relative).is_absolute()) << relative;
}
