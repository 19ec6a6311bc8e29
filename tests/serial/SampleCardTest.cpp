// The card shipped beside the sample competition (data/sample/card-610.txt, the one the README
// plays through the simulator) read into a copy of the sample: its runner gets a verdict and a
// result, and a card with a missing control is judged bad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/tables/Records.h"
#include "core/text/TimeText.h"
#include "support/RunProcess.h"
#include "support/SimProcess.h"

namespace kestrelon {
namespace {

std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("KESTRELON_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SampleCard, ReadingTheShippedCardGivesTheRunnerAVerdictAndAResult) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/try.wdb";
    std::filesystem::copy_file(sourceFile("data/sample/sample.wdb"), file);
    const std::string shippedCard = fileText(sourceFile("data/sample/card-610.txt"));
    ASSERT_NE(shippedCard.find("si8 2008131"), std::string::npos);
    // Runner 509 (course C: 47 54 61 68 75 52 59 66 73) forgot 68.
    const std::string cards = folder.write(
        "cards.txt", shippedCard +
                         "si8 2007131 finish=10:58:03 punches=47@10:29:00,54@10:31:00,61@10:33:00,"
                         "75@10:37:00,52@10:39:00,59@10:41:00,66@10:43:00,73@10:45:00\n");

    SilentOperator op;
    {
        Document before;
        ASSERT_TRUE(before.open(file, op));
        const RunnerRecord* runner = before.competition().runnerByBib(610);
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(runner->finishTime, 0u);  // still in the forest
        EXPECT_EQ(runner->cardNumber, 2008131u);
    }
    test::SimProcess sim({"--cards", cards, "--gap", "50"});
    const auto r = test::runProcess("timeout 60 " + std::string(KESTRELON_CLI) + " read-cards --port " +
                                    sim.devicePath() + " --usb --count 2 --file " + file + " 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.out;

    Document after;
    ASSERT_TRUE(after.open(file, op));
    const Competition& c = after.competition();
    const RunnerRecord* good = c.runnerByBib(610);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->status, StatusOk);
    EXPECT_EQ(good->finishTime, (textToTime("10:55:42") + 17));
    EXPECT_EQ(good->result, (textToTime("10:55:42") + 17) - textToTime("10:29:00"));
    const RunnerRecord* bad = c.runnerByBib(509);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->status, StatusWrongPunch);

    // The runner shows among the finishers of the results command, with the result.
    const auto results = test::runProcess(std::string(KESTRELON_CLI) + " results " + file + " 2>/dev/null");
    ASSERT_EQ(results.status, 0);
    EXPECT_NE(results.out.find("\"bib\":610,"), std::string::npos) << results.out;
    EXPECT_NE(results.out.find("\"resultText\":\"00:26:42\""), std::string::npos) << results.out;
}

}  // namespace
}  // namespace kestrelon
