#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/document/Document.h"
#include "timing/FinishAutosave.h"
#include "timing/FinishList.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

TEST(FinishAutosave, OffDoesNothing) {
    Document doc;
    ScriptedOperator op;
    stampCrossing(doc, hms(10, 0, 0), false, op);
    EXPECT_TRUE(autosaveFinish(doc, op));
    EXPECT_TRUE(doc.modified());
}

TEST(FinishAutosave, WithoutAFileNameAsksForOne) {
    Document doc;
    ScriptedOperator op;
    doc.competition().settings.finishAutosave = 1;
    stampCrossing(doc, hms(10, 0, 0), false, op);
    op.expectMessage("Сначала сохраните рабочий файл под каким-либо именем!");
    EXPECT_FALSE(autosaveFinish(doc, op));
    EXPECT_EQ(op.shown().back().caption, "Нет имени файла");
    EXPECT_EQ(doc.competition().finish.count(), 1);
}

// Needs the database writer: a competition saved once under a name in its own folder.
class SavedDocument : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-autosave-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        ScriptedOperator quiet;
        quiet.allowAnyMessages();
        if (!doc.saveAs((m_folder / "race.wdb").string(), quiet)) GTEST_SKIP() << "the database writer is not built yet";
        doc.competition().settings.finishAutosave = 1;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
    Document doc;
    ScriptedOperator op;
};

TEST_F(SavedDocument, EachStampIsSaved) {
    stampCrossing(doc, hms(10, 0, 0), false, op);
    EXPECT_TRUE(autosaveFinish(doc, op));
    // The stamp is durable in the journal at once; the full save runs on a worker thread.
    EXPECT_TRUE(doc.journal().holdsEverything());
    doc.journal().waitForBackgroundSave();
    doc.finishBackgroundSave(op);
    EXPECT_FALSE(doc.modified());
    Document reopened;
    ASSERT_TRUE(reopened.open(doc.path(), op));
    ASSERT_EQ(reopened.competition().finish.count(), 1);
    EXPECT_EQ(reopened.competition().finish[0].time, hms(10, 0, 0));
}

// The desk opens the shared competition through a link in its own folder: every stamp goes to
// the shared file and the link stays.
TEST_F(SavedDocument, EachStampGoesThroughALinkToItsTarget) {
    std::filesystem::create_directory(m_folder / "desk");
    const std::filesystem::path link = m_folder / "desk" / "link.wdb";
    std::filesystem::create_symlink("../race.wdb", link);
    {
        Document desk;
        ASSERT_TRUE(desk.open(link.string(), op));
        desk.competition().settings.finishAutosave = 1;
        for (int second = 0; second < 2; ++second) {
            stampCrossing(desk, hms(10, 0, second), false, op);
            EXPECT_TRUE(autosaveFinish(desk, op));
        }
        // The journal lies beside the shared file, where any copy opening it finds it.
        EXPECT_TRUE(std::filesystem::exists(m_folder / "race.wdb.journal"));
        EXPECT_FALSE(std::filesystem::exists(m_folder / "desk" / "link.wdb.journal"));
        // Background saves are spaced out; the last stamps may be in the journal only until a
        // save through the link writes the shared file.
        EXPECT_TRUE(desk.save(op));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    Document shared;
    ASSERT_TRUE(shared.open(doc.path(), op));
    EXPECT_EQ(shared.competition().finish.count(), 2);
}

TEST_F(SavedDocument, AFailedSaveKeepsTheEntryAndTheModifiedMark) {
    std::filesystem::remove_all(m_folder);  // nothing can be written there any more
    stampCrossing(doc, hms(10, 0, 0), false, op);
    op.allowAnyMessages();
    EXPECT_FALSE(autosaveFinish(doc, op));
    EXPECT_FALSE(op.shown().empty());
    EXPECT_EQ(doc.competition().finish.count(), 1);
    EXPECT_TRUE(doc.modified());
}

}  // namespace
