// kestrelon-cli receipt on a saved competition: the lines as text, the same lines read back from
// the PDF at each receipt scale (poppler-utils' pdftotext), the page as long as its lines, and
// the argument errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file/DatabaseFile.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/RunProcess.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {
namespace {

using Lines = std::vector<std::string>;

// Every call runs the receipt command with standard error discarded; the arguments are appended
// unquoted after it.
std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " receipt " + args + " 2>/dev/null";
}

// Succeeds only when the shell finds the tool.
bool haveTool(const char* name) {
    return runProcess(std::string("command -v ") + name + " >/dev/null").status == 0;
}

// Non-empty lines with runs of blanks made one: pdftotext spaces columns its own way.
Lines words(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    // Each line is split on whitespace and rejoined with single spaces, and blank lines are
    // dropped, so " 1 ( 31) 10:00:00 00:01:00" becomes "1 ( 31) 10:00:00 00:01:00".
    for (std::string line; std::getline(in, line);) {
        std::istringstream parts(line);
        std::string joined;
        for (std::string word; parts >> word;) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

class ReceiptCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps parallel runs apart.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-receipt-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Course 31-32-33; runner 7 (card 700) punched 31 45 32 33; card 900 has no runner.
    void save(int scale) {
        auto c = std::make_unique<Competition>();
        m_op.allowAnyMessages();
        c->settings.checkMode = 1;
        // The receipt scale is the index into stepMm in the PDF test: 0, 1 or 2.
        c->settings.receiptScale = static_cast<std::uint8_t>(scale);
        setFieldText(c->settings.date, "13.12.2026");
        CourseRecord& course = *c->addCourse(m_op);
        // The course's first three controls are 31, 32 and 33.
        for (int i = 0; i < 3; ++i) course.controls[i] = static_cast<std::uint8_t>(31 + i);
        CategoryRecord& category = *c->addCategory(m_op);
        setFieldText(category.name, "M21");
        category.courseId = static_cast<std::int16_t>(course.id);
        RunnerRecord& r = *c->addRunner(m_op);
        setFieldText(r.name, utf8ToCp1251("Иванов Иван"));
        r.bib = 7;
        r.cardNumber = 700;
        r.categoryId = static_cast<std::int16_t>(category.id);
        // In hundredths of a second: start 3594000 is 09:59:00 and finish 3624000 is 10:04:00, so
        // the result 30000 prints as 00:05:00.
        r.startTime = 3594000;
        r.finishTime = 3624000;
        r.result = r.finishTime - r.startTime;
        // Both cards carry the same punches, 31, 45, 32 and 33, one minute apart from 10:00:00;
        // card 900 matches no runner.
        for (const int card : {700, 900}) {
            ReadoutRecord& readout = c->readouts[c->createRecord(TableKind::Readouts, m_op)];
            readout.cardNumber = card;
            const int sequence[] = {31, 45, 32, 33};
            readout.punchCount = 4;
            for (int i = 0; i < 4; ++i) {
                readout.punches[i].code = static_cast<std::uint8_t>(sequence[i]);
                readout.punches[i].time = 3600000 + static_cast<std::uint32_t>(i) * 6000;
            }
        }
        ASSERT_TRUE(saveCompetition(wdb(), *c, m_op));
    }
    std::string wdb() const { return (m_folder / "race.wdb").string(); }
    std::string pdf() const { return (m_folder / "receipt.pdf").string(); }

    std::filesystem::path m_folder;
    ScriptedOperator m_op;
};

// Splits run from the previous course control, skipping the extra 45: control 32 at 10:02:00 minus
// control 31 at 10:00:00 gives 00:02:00, and control 31 minus the 09:59:00 start gives 00:01:00.
const Lines kRunnerReceipt = {
    "13.12.2026",
    "Иванов Иван",
    "№    7, SI-card № 700",
    "Start: 09:59:00",
    "Categories: M21",
    " 1 ( 31) 10:00:00 00:01:00",
    "   - 45- 10:01:00",
    " 2 ( 32) 10:02:00 00:02:00",
    " 3 ( 33) 10:03:00 00:01:00",
    "Финиш:    10:04:00 00:01:00",
    "Результат:00:05:00",
    "Отметка - ОК",
};

TEST_F(ReceiptCli, TextLinesOfARunnerAndOfACardWithoutRunner) {
    save(0);
    const auto text = runProcess(cli(wdb() + " --card 700 --text --lang ru"));
    EXPECT_EQ(text.status, 0);
    Lines lines;
    std::istringstream in(text.out);
    // Lines are split on newlines only, so leading blanks stay and must match exactly.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, kRunnerReceipt);

    // The card without a runner still prints a receipt and exits with 0.
    const auto unknown = runProcess(cli(wdb() + " --card 900 --lang ru"));
    EXPECT_EQ(unknown.status, 0);
    EXPECT_NE(unknown.out.find("Неизвестный участник\n"), std::string::npos);
    EXPECT_NE(unknown.out.find("Отметка не проверялась !\n"), std::string::npos);
}

TEST_F(ReceiptCli, PdfAtEveryScaleHoldsTheLinesOnOnePageAsLongAsTheLines) {
    if (!haveTool("pdfinfo") || !haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing (scripts/setup-deps.sh)";
    // Line step in millimetres for receipt scales 0, 1 and 2.
    const double stepMm[] = {6, 5, 4};
    for (int scale = 0; scale < 3; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        save(scale);
        ASSERT_EQ(runProcess(cli(wdb() + " --card 700 --lang ru --pdf " + pdf())).status, 0);
        // Both sides go through words, so only the words and their order must match the expected
        // receipt.
        EXPECT_EQ(words(runProcess("pdftotext -layout " + pdf() + " -").out), words([] {
                      std::string all;
                      for (const std::string& line : kRunnerReceipt) all += line + "\n";
                      return all;
                  }()));
        const std::string info = runProcess("pdfinfo " + pdf()).out;
        EXPECT_EQ(runProcess("pdfinfo " + pdf() + " | sed -n 's/^Pages: *//p'").out, "1\n");
        double width = 0, height = 0;
        const auto at = info.find("Page size:");
        ASSERT_NE(at, std::string::npos);
        // pdfinfo gives the page size in points; dividing by 72 and multiplying by 25.4 gives
        // millimetres.
        ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2);
        // 20 mm to the first line, a step per line, 10 mm below.
        const double expectedMm = 20 + 12 * stepMm[scale] + 10;
        // For scale 0 that is 20 + 12 × 6 + 10 = 102 mm; the 12 are the lines of kRunnerReceipt.
        EXPECT_NEAR(height / 72 * 25.4, expectedMm, 0.5);
        // The width must be at least 80 mm, within half a millimetre.
        EXPECT_GE(width / 72 * 25.4, 80 - 0.5);
    }
}

TEST_F(ReceiptCli, ErrorsOfArgumentsAndOfACardNeverRead) {
    save(0);
    // Without --card, with a non-numeric card, or with both --text and --pdf the command exits
    // with 2; a card never read or a missing file gives 1.
    EXPECT_EQ(runProcess(cli(wdb())).status, 2);
    EXPECT_EQ(runProcess(cli(wdb() + " --card x")).status, 2);
    EXPECT_EQ(runProcess(cli(wdb() + " --card 700 --text --pdf " + pdf())).status, 2);
    EXPECT_EQ(runProcess(cli(wdb() + " --card 12345")).status, 1);
    EXPECT_EQ(runProcess(cli((m_folder / "missing.wdb").string() + " --card 700")).status, 1);
}

}  // namespace
}  // namespace kestrelon::test
