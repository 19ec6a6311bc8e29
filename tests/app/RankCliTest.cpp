// kestrelon-cli rank on a saved competition: the JSON lines, the argument errors, and the page
// frame of the printed list read back from the PDF it writes without a display (poppler-utils'
// pdfinfo and pdftotext).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

// Shell line of the program path from KESTRELON_CLI and the arguments.
std::string cli(const std::string& args) { return std::string(KESTRELON_CLI) + " " + args; }

// command -v succeeds only when the shell finds the named tool.
bool haveTool(const char* name) { return runProcess(std::string("command -v ") + name + " >/dev/null").status == 0; }

// Each test writes its competition into a folder named by process id; save may be called again
// within one test and then overwrites race.wdb.
class RankCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("kestrelon-rank-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // One category of `runners` finishers, a second with three; runner i needs 30 + i minutes.
    void save(int runners) {
        auto c = std::make_unique<Competition>();
        m_op.allowAnyMessages();
        // Categories are added in this order, so the category ids 1 and 2 set below name M21 and
        // W21.
        for (const char* name : {"M21", "W21"}) setFieldText(c->addCategory(m_op)->name, name);
        setFieldText(c->settings.chiefJudge, "Judge Name");
        for (int i = 0; i < runners + 3; ++i) {
            RunnerRecord& r = *c->addRunner(m_op);
            r.bib = static_cast<std::uint16_t>(i + 1);
            r.categoryId = static_cast<std::int16_t>(i < runners ? 1 : 2);
            // Times are in hundredths of a second: 3600000 is 10:00:00 and 6000 is a minute, so
            // runner 1 needs 180000, shown as 00:30:00.
            r.startTime = 3600000;
            setFieldText(r.name, "Runner " + std::to_string(i + 1));
            FinishRecord& f = c->finish[c->createRecord(TableKind::Finish, m_op)];
            f.bib = r.bib;
            f.time = r.startTime + static_cast<std::uint32_t>(30 + i) * 6000u;
        }
        // Index 1 is bib 2, listed without a place as out of competition (в/к); index 2 is bib 3,
        // whose wrong punch is shown with the status name set just below, DSQ.
        c->runners[1].outOfCompetition = 1;
        c->runners[2].status = StatusWrongPunch;
        setFieldText(c->settings.statusNames[0], "DSQ");
        ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    }
    std::string wdb() const { return (m_folder / "race.wdb").string(); }
    std::string file(const char* name) const { return (m_folder / name).string(); }

    // sed keeps only the number after Pages:, and atoi turns it into an int, 0 if pdfinfo printed
    // none.
    int pdfPages(const std::string& pdf) {
        const auto info = runProcess("pdfinfo " + pdf + " | sed -n 's/^Pages: *//p'");
        return std::atoi(info.out.c_str());
    }

    std::filesystem::path m_folder;
    ScriptedOperator m_op;
};

TEST_F(RankCli, ArgumentErrors) {
    save(3);
    for (const char* args : {" --kind 3", " --first x", " --laps=2", " --points 4", " --colour", " --points 2",
                             " other.wdb"}) {
        // Each of these must exit with 2: kind 3, a non-numeric --first, an option written with =,
        // points mode 4, a bare --colour, points mode 2 without a points file, and a second file.
        EXPECT_EQ(runProcess(cli("rank " + wdb() + args + " 2>/dev/null")).status, 2) << args;
    }
    // A missing file argument is an argument error (2); a competition file or points file that
    // cannot be read gives 1.
    EXPECT_EQ(runProcess(cli("rank 2>/dev/null")).status, 2);
    EXPECT_EQ(runProcess(cli("rank /no/such.wdb 2>/dev/null")).status, 1);
    EXPECT_EQ(runProcess(cli("rank " + wdb() + " --points 2 --points-file /no/such.txt 2>/dev/null")).status, 1);
}

TEST_F(RankCli, OneJsonLinePerListedRunner) {
    save(3);
    // Bib 2 keeps its lag and points though it has no place; bib 3's DSQ gives a null lag and 0
    // points. Points are printed with a decimal comma, as in 96,7.
    const auto r = runProcess(cli("rank " + wdb() + " --lag --points 1 --first 3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\"section\":\"M21\",\"bib\":1,\"name\":\"Runner 1\",\"place\":1,\"teamPlace\":0,\"placeText\":\"1\","
              "\"result\":180000,\"resultText\":\"00:30:00\",\"lag\":0,\"lagText\":\"+00:00\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"100\"}\n"
              "{\"section\":\"M21\",\"bib\":2,\"name\":\"Runner 2\",\"place\":0,\"teamPlace\":0,\"placeText\":\"в/к\","
              "\"result\":186000,\"resultText\":\"00:31:00\",\"lag\":6000,\"lagText\":\"+01:00\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"96,7\"}\n"
              "{\"section\":\"M21\",\"bib\":3,\"name\":\"Runner 3\",\"place\":0,\"teamPlace\":0,\"placeText\":\"\","
              "\"result\":8640300,\"resultText\":\"DSQ\",\"lag\":null,\"lagText\":\"\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"0\"}\n"
              "{\"section\":\"W21\",\"bib\":4,\"name\":\"Runner 4\",\"place\":1,\"teamPlace\":0,\"placeText\":\"1\","
              "\"result\":198000,\"resultText\":\"00:33:00\",\"lag\":0,\"lagText\":\"+00:00\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"100\"}\n"
              "{\"section\":\"W21\",\"bib\":5,\"name\":\"Runner 5\",\"place\":2,\"teamPlace\":0,\"placeText\":\"2\","
              "\"result\":204000,\"resultText\":\"00:34:00\",\"lag\":6000,\"lagText\":\"+01:00\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"97\"}\n"
              "{\"section\":\"W21\",\"bib\":6,\"name\":\"Runner 6\",\"place\":3,\"teamPlace\":0,\"placeText\":\"3\","
              "\"result\":210000,\"resultText\":\"00:35:00\",\"lag\":12000,\"lagText\":\"+02:00\",\"rank\":\"\","
              "\"title\":\"\",\"points\":\"94\"}\n");
}

TEST_F(RankCli, PrintedPagesOfSixtyAndSixtyOneRunners) {
    // The page count and page text are read with pdfinfo and pdftotext, so the test is skipped
    // when either is missing.
    if (!haveTool("pdfinfo") || !haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils missing (scripts/setup-deps.sh)";
    struct Case {
        int runners;
        bool landscape;
        int pages;  // the category of `runners` plus one page for the three of W21
        std::vector<std::string> frames;
    };
    // 60 runners fill one portrait page and 61 spill onto a second; in landscape 60 already need
    // two pages and 61 need three. The frame counts pages per category, so W21 always shows Page
    // 1/1.
    const Case cases[] = {
        {60, false, 2, {"Page 1/1", "Page 1/1"}},
        {61, false, 3, {"Page 1/2", "Page 2/2", "Page 1/1"}},
        {60, true, 3, {"Page 1/2", "Page 2/2", "Page 1/1"}},
        {61, true, 4, {"Page 1/3", "Page 2/3", "Page 3/3", "Page 1/1"}},
    };
    for (const Case& test : cases) {
        save(test.runners);
        const std::string pdf = file("list.pdf");
        // Removing the previous case's PDF keeps a run that writes nothing from passing on old
        // output.
        std::filesystem::remove(pdf);
        const std::string landscape = test.landscape ? " --landscape" : "";
        // No display: the command draws on the offscreen platform by itself.
        ASSERT_EQ(runProcess("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                             cli("rank " + wdb() + " --pdf " + pdf + landscape + " >/dev/null 2>&1"))
                      .status,
                  0);
        EXPECT_EQ(pdfPages(pdf), test.pages) << test.runners << " " << test.landscape;
        const std::string orientation = runProcess("pdfinfo " + pdf + " | sed -n 's/^Page size: *//p'").out;
        // 595 × 842 points is A4 upright and 842 × 595 is A4 on its side.
        EXPECT_NE(orientation.find(test.landscape ? "842 x 595" : "595 x 842"), std::string::npos) << orientation;
        for (std::size_t p = 0; p < test.frames.size(); ++p) {
            const std::string page = std::to_string(p + 1);
            // -f and -l with the same number extract one page, so each frame is checked on its own
            // page.
            const std::string text = runProcess("pdftotext -f " + page + " -l " + page + " " + pdf + " -").out;
            EXPECT_NE(text.find(test.frames[p]), std::string::npos) << test.runners << " page " << page << ": " << text;
        }
        // The last runner of the large category and the chief judge set in save must appear
        // somewhere in the document.
        const std::string all = runProcess("pdftotext " + pdf + " -").out;
        EXPECT_NE(all.find("Runner " + std::to_string(test.runners)), std::string::npos);
        EXPECT_NE(all.find("Judge Name"), std::string::npos);
    }
}

TEST_F(RankCli, HtmlListIsWindows1251WithAnIndex) {
    save(3);
    const std::string htm = file("list.htm");
    ASSERT_EQ(runProcess(cli("rank " + wdb() + " --html " + htm + " >/dev/null 2>&1")).status, 0);
    const std::string text = runProcess("cat " + htm).out;
    // rfind at position 0 can only match at the start, so this checks that the file begins with
    // the head line and CRLF.
    EXPECT_EQ(text.rfind("<html><head>\r\n", 0), 0u);
    EXPECT_NE(text.find("<a href=\"#M21\">M21</a> <a href=\"#W21\">W21</a> "), std::string::npos);
    // The file is Windows-1251, so the expected heading is converted from UTF-8 before searching
    // the raw bytes.
    EXPECT_NE(text.find(utf8ToCp1251("ПРОТОКОЛ РЕЗУЛЬТАТОВ")), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n</body>\r\n</html>\r\n"));
}

}  // namespace
}  // namespace kestrelon::test
