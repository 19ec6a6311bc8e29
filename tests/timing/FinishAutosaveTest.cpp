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
    EXPECT_FALSE(doc.modified());
    Document reopened;
    ASSERT_TRUE(reopened.open(doc.path(), op));
    ASSERT_EQ(reopened.competition().finish.count(), 1);
    EXPECT_EQ(reopened.competition().finish[0].time, hms(10, 0, 0));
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
