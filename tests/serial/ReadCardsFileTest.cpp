// read-cards --file: the cards read through the simulator are filed into a competition file,
// as at the finish desk, and the file is saved when the command ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/text/TimeText.h"
#include "support/RunProcess.h"
#include "support/SimProcess.h"

namespace kestrelon {
namespace {

TEST(ReadCardsFile, CardsAreFiledAndMergedIntoTheCompetition) {
    for (const bool append : {false, true}) {
        test::TempFolder folder;
        const std::string file = folder.path() + "/event.wdb";
        const auto makeCompetition = [append](const std::string& file) {
            SilentOperator op;
            Document document;
            Competition& c = document.competition();
            c.settings.appendOnReread = append ? 1 : 0;
            c.settings.checkMode = 1;
            c.settings.finishSource = 1;
            c.controlPoints[45].correctionMin = static_cast<std::uint8_t>(-2);
            CourseRecord* course = c.addCourse(op);
            course->controls[0] = 31;
            course->controls[1] = 45;
            course->controlCount = 2;
            CategoryRecord* category = c.addCategory(op);
            category->courseId = static_cast<std::int16_t>(course->id);
            RunnerRecord* runner = c.addRunner(op);
            runner->bib = 7;
            runner->cardNumber = 36353;
            runner->categoryId = static_cast<std::int16_t>(category->id);
            runner->startTime = textToTime("10:00:00");
            document.commit(Change::all());
            return document.saveAs(file, op);
        };
        ASSERT_TRUE(makeCompetition(file));
        // The first reading misses 45; the second has only 45 (and a later finish).
        const std::string cards = folder.write(
            "cards.txt",
            "si5 36353 start=10:00:00 finish=10:30:00 punches=31@10:05:00\n"
            "si5 36353 start=10:00:00 finish=10:40:00 punches=45@10:20:00\n");
        test::SimProcess sim({"--cards", cards, "--gap", "50"});
        const auto r = test::runProcess("timeout 60 " + std::string(KESTRELON_CLI) +
                                        " read-cards --port " + sim.devicePath() +
                                        " --usb --count 2 --file " + file + " 2>/dev/null");
        ASSERT_EQ(r.status, 0);
        SilentOperator op;
        Document document;
        ASSERT_TRUE(document.open(file, op));
        const Competition& c = document.competition();
        ASSERT_EQ(c.readouts.count(), 1);
        const ReadoutRecord& stored = c.readouts[0];
        if (append) {
            ASSERT_EQ(stored.punchCount, 2);
            EXPECT_EQ(stored.punches[0].code, 31);
            EXPECT_EQ(stored.punches[1].code, 45);
            EXPECT_EQ(stored.punches[1].time, textToTime("10:18:00"));  // corrected by -2 minutes
        } else {
            ASSERT_EQ(stored.punchCount, 1);
            EXPECT_EQ(stored.punches[0].code, 45);
            EXPECT_EQ(c.runners[0].status, 1);  // 31 missing in the replacing readout
        }
        EXPECT_EQ(c.finish.count(), 2);  // each filed card gave its finish entry

        // The raw log beside the file gives the same readout when replayed into a fresh copy.
        std::string log;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().rfind("event.wdb.station-", 0) == 0) log = entry.path();
        }
        ASSERT_FALSE(log.empty());
        const std::string copy = folder.path() + "/copy.wdb";
        ASSERT_TRUE(makeCompetition(copy));
        const auto replayed = test::runProcess(std::string(KESTRELON_CLI) + " replay " + log + " " +
                                               copy + " 2>/dev/null");
        ASSERT_EQ(replayed.status, 0);
        Document again;
        ASSERT_TRUE(again.open(copy, op));
        ASSERT_EQ(again.competition().readouts.count(), 1);
        EXPECT_EQ(std::memcmp(&again.competition().readouts[0], &stored, sizeof stored), 0);
    }
}

}  // namespace
}  // namespace kestrelon
