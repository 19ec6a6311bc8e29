// kestrelon-cli score, import-ocad, import-ocad-xml, import-ski-xml and export-ski-xml on a saved
// competition and the fixtures of tests/data/exchange.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " " + args;
}

std::string fixture(const char* name) {
    // KESTRELON_TEST_DATA is used when set. Otherwise "tests/data" is taken relative to the
    // working directory.
    const char* root = std::getenv("KESTRELON_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/exchange/" + name;
}

TEST(ExchangeCli, ArgumentErrors) {
    for (const char* args :
         {"score", "score a.wdb b.wdb", "score a.wdb --colour x", "import-ocad a.wdb",
          "import-ocad a.wdb in.txt --relay-factor 10", "import-ocad-xml a.wdb",
          "import-ski-xml a.wdb", "import-ski-xml a.wdb in --race", "export-ski-xml a.wdb",
          "export-ski-xml a.wdb out.xml extra"}) {
        // Standard error is thrown away, because only the status 2 for a malformed command line is
        // checked.
        EXPECT_EQ(runProcess(cli(std::string(args) + " 2>/dev/null")).status, 2) << args;
    }
}

class ExchangeCliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-exchange-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // The competition is built in memory through the core tables and saved, so each command
        // reads a real file.
        auto c = std::make_unique<Competition>();
        for (int bib : {1, 2}) {
            RunnerRecord& r = *c->addRunner(m_op);
            r.bib = static_cast<std::uint16_t>(bib);
            // 3600000 hundredths is 10:00:00, the start for both runners.
            r.startTime = 3600000;
            r.cardNumber = static_cast<std::uint32_t>(100 + bib);
            // Names are stored as Windows-1251 bytes; the export test expects these same bytes in
            // the XML.
            setFieldText(r.name, bib == 1 ? "\xc8\xe2\xe0\xed\xee\xe2" : "Runner");  // "Иванов"
        }
        // 360000 hundredths is one hour of race time, and 60000 is ten minutes of extra time.
        c->settings.scoreRaceTime = 360000;
        c->settings.scoreExtraTime = 60000;
        c->settings.penaltySeconds = 5;
        c->controlPoints[31].fixedPoints = 20;
        c->controlPoints[32].fixedPoints = 20;
        // Control 40 takes its points from table 1, which the score command looks for as tabl1.txt
        // in the --data folder, as the next test shows.
        c->controlPoints[40].pointsTable = 1;
        ReadoutRecord& card = c->readouts[c->createRecord(TableKind::Readouts, m_op)];
        // Card 101 is runner 1's card (100 + 1). Runner 2's card 102 has no readout, so only one
        // line is scored.
        card.cardNumber = 101;
        card.punchCount = 2;
        card.punches[0] = {31, {}, 3630000};
        card.punches[1] = {32, {}, 3645000};
        FinishRecord& f = c->finish[c->createRecord(TableKind::Finish, m_op)];
        f.bib = 1;
        f.time = 3600000 + 363000;  // 1:00:30 running
        // Messages are allowed before the save, so any notice the save raises does not fail the
        // setup.
        m_op.allowAnyMessages();
        ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string wdb() const { return (m_folder / "race.wdb").string(); }
    std::string file(const char* name) const { return (m_folder / name).string(); }
    static std::string read(const std::string& path) {
        std::stringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }

    std::filesystem::path m_folder;
    ScriptedOperator m_op;
};

TEST_F(ExchangeCliFiles, ScorePrintsOneLinePerRunnerWithACard) {
    const auto r = runProcess(cli("score " + wdb() + " --data " + m_folder.string()));
    EXPECT_EQ(r.status, 0);
    // collected 40 is 20 + 20 from the two punched fixed-point controls. points 35 is 40 minus the
    // 5 penaltyPoints. result 363000 is the finish minus the start.
    EXPECT_EQ(r.out,
              "{\"bib\":1,\"points\":35,\"penaltyPoints\":5,\"result\":363000,\"collected\":40}\n");
}

TEST_F(ExchangeCliFiles, ScoreStopsAtAMissingTable) {
    // Give the card a punch at the table control: tabl1.txt is not in the folder.
    auto c = std::make_unique<Competition>();
    ASSERT_TRUE(loadCompetition(wdb(), *c, m_op));
    // The punch goes into the third slot, and punchCount rises to 3 so that slot is read.
    c->readouts[0].punches[2] = {40, {}, 3650000};
    c->readouts[0].punchCount = 3;
    ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    const auto r = runProcess(cli("score " + wdb() + " --data " + m_folder.string() + " 2>&1"));
    EXPECT_EQ(r.status, 1);
    // The error names both the missing table file and the control that needed it.
    EXPECT_NE(r.out.find("tabl1.txt', КП40"), std::string::npos) << r.out;

    // With tabl1.txt present, collected rises from 40 to 47.
    std::ofstream(file("tabl1.txt")) << "0 7\n";
    const auto ok = runProcess(cli("score " + wdb() + " --data " + m_folder.string()));
    EXPECT_EQ(ok.status, 0);
    EXPECT_NE(ok.out.find("\"collected\":47"), std::string::npos) << ok.out;
}

TEST_F(ExchangeCliFiles, CourseImportsSaveTheFile) {
    auto r = runProcess(
        cli("import-ocad " + wdb() + " " + fixture("ocad8_courses.txt") + " --relay-factor 1000"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"coursesAdded\":2,\"courses\":2}\n");
    r = runProcess(cli("import-ocad-xml " + wdb() + " " + fixture("ocad9_courses.xml")));
    EXPECT_EQ(r.status, 0);
    // The count covers both imports: 2 + 2 = 4.
    EXPECT_EQ(r.out, "{\"coursesAdded\":2,\"courses\":4}\n");
    auto c = std::make_unique<Competition>();
    ASSERT_TRUE(loadCompetition(wdb(), *c, m_op));
    EXPECT_EQ(fieldText(c->courses[0].name), "1002");
    EXPECT_EQ(c->controlPoints[31].x, 1500);

    // A malformed file leaves the saved competition byte for byte as it was.
    std::ofstream(file("bad.xml")) << "<CourseData>\n<Course>\n</CourseData>\n";
    const std::string before = read(wdb());
    r = runProcess(cli("import-ocad-xml " + wdb() + " " + file("bad.xml") + " 2>&1"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("line 3"), std::string::npos) << r.out;
    EXPECT_EQ(read(wdb()), before);
}

TEST_F(ExchangeCliFiles, SkiXmlExportAndImport) {
    // The export succeeds with complete true only while xml.txt is in the data folder.
    std::ofstream(file("xml.txt")) << "  <Extra/>\n";
    auto r = runProcess(
        cli("export-ski-xml " + wdb() + " " + file("out.xml") + " --data " + m_folder.string()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"runners\":2,\"complete\":true}\n");
    // The family name keeps the stored Windows-1251 bytes.
    EXPECT_NE(read(file("out.xml")).find("<FamilyName>\xc8\xe2\xe0\xed\xee\xe2</FamilyName>"),
              std::string::npos);

    r = runProcess(cli("import-ski-xml " + wdb() + " " + fixture("ski_results.xml")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"finishEntries\":3}\n");
    // Importing the file just exported adds no finish entries.
    r = runProcess(cli("import-ski-xml " + wdb() + " " + file("out.xml")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"finishEntries\":0}\n");

    std::filesystem::remove(file("xml.txt"));
    r = runProcess(cli("export-ski-xml " + wdb() + " " + file("cut.xml") + " --data " +
                       m_folder.string() + " 2>/dev/null"));
    // Without xml.txt the status is 1 and complete is false, yet both runners are still counted.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"runners\":2,\"complete\":false}\n");
}

}  // namespace
}  // namespace kestrelon::test
