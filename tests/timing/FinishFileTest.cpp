/*
 * Tests the text finish file: exporting the finish table as one CRLF-ended line per entry with
 * bib, time and runner status; parsing single lines; importing into a Document; and the operator
 * commands around both. FinishFileTest gives each test its own temporary path named after the
 * process and the test, plus a fresh Document and a ScriptedOperator, and deletes the file
 * afterwards. Import returns the number of lines read. Its options choose whether statuses are
 * applied and whether equal lines are dropped once the list has been sorted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "timing/FinishFile.h"
#include "core/document/Document.h"
#include "timing/FinishList.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

class FinishFileTest : public ::testing::Test {
protected:
    // Tests that never write the file leave nothing to delete, and remove then just returns false.
    void TearDown() override { std::filesystem::remove(path); }

    // Binary mode keeps the line endings exactly as written, so CRLF and bare LF can both be
    // tested.
    void writeFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string readFile() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The process id and test name keep concurrent runs and tests from sharing one file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("kestrelon-fin-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                           .string();
    Document document;
    // Binds to document, which is declared just above and so is built before this reference.
    Competition& c = document.competition();
    ScriptedOperator op;
};

// The number is right-aligned to four columns, followed by hh:mm:ss,cc and then the runner's
// status, or -1 when no runner has that number. A fifth digit widens the line, and the bits above
// the time are not written.
TEST_F(FinishFileTest, ExportWritesNumberTimeAndStatus) {
    addRunner(c, 7).status = StatusDidNotFinish;
    addRunner(c, 1015);
    addFinish(c, 7, hms(10, 2, 3, 4));
    addFinish(c, 1015, hms(9, 0, 0, 50));
    addFinish(c, 8, hms(10, 5, 0));  // no runner
    addFinish(c, 12345, hms(11, 0, 0, 5) | 0x02000000u);
    ASSERT_TRUE(writeFinishFile(c, path, op));
    EXPECT_EQ(readFile(),
              "   7 10:02:03,04 7\r\n"
              "1015 09:00:00,50 0\r\n"
              "   8 10:05:00,00 -1\r\n"
              "12345 11:00:00,05 -1\r\n");
}

TEST_F(FinishFileTest, ExportThatCannotWriteSaysSo) {
    op.expectMessage("Не могу записать в файл!");
    EXPECT_FALSE(writeFinishFile(c, "/nonexistent-kestrelon-dir/fin.txt", op));
}

// A status is read only from a line longer than 16 characters whose last field parses, with
// trailing blanks counted in the length. The 16-character case and the unparseable x both give
// none, and an empty line gives bib 0 at time 0.
TEST(FinishFileLine, Fields) {
    struct Case { const char* line; int bib; std::uint32_t time; std::optional<int> status; };
    const Case cases[] = {
        {"   7 10:02:03,04 7", 7, hms(10, 2, 3, 4), 7},
        {"   7 10:02:03,40", 7, hms(10, 2, 3, 40), std::nullopt},
        {"12345 11:00:00,05 0", 12345, hms(11, 0, 0, 5), 0},  // a wide number moves the columns
        {"   8 10:05:00,00 -1", 8, hms(10, 5, 0), -1},
        {"   9 10:05:00,5", 9, hms(10, 5, 0, 5), std::nullopt},  // other forms: the time parser's rules
        {"  10 10:05", 10, hms(10, 5, 0), std::nullopt},
        {"", 0, 0, std::nullopt},
        {"  11 10:05:00,00 x", 11, hms(10, 5, 0), std::nullopt},
        {"201 11:00:01 7", 201, hms(11, 0, 1), std::nullopt},       // 13 characters: no status
        {"   7 10:02:03,4 7", 7, hms(10, 2, 3, 4), 7},             // 17: longer than 16
        {"   7 10:02:03 7  ", 7, hms(10, 2, 3), 7},                 // 17 with trailing blanks
        {"   7 10:02:03,4 0", 7, hms(10, 2, 3, 4), 0},
        {"  7 10:02:03,4 7", 7, hms(10, 2, 3, 4), std::nullopt},    // 16: not longer
    };
    for (const Case& k : cases) {
        const FinishFileLine parsed = parseFinishFileLine(k.line);
        EXPECT_EQ(parsed.bib, k.bib) << k.line;
        EXPECT_EQ(parsed.time, k.time) << k.line;
        EXPECT_EQ(parsed.status, k.status) << k.line;
    }
}

// All three lines are 16 characters or fewer, so they carry no status and every runner keeps the
// one it had.
TEST_F(FinishFileTest, ShortLinesNeverTouchStatuses) {
    addRunner(c, 7).status = StatusDidNotFinish;
    addRunner(c, 8).status = StatusWrongPunch;
    addRunner(c, 201);
    writeFile("   7 10:00:00,00\r\n   8 10:01:00,00\r\n201 11:00:01 7\r\n");
    EXPECT_EQ(importFinishFile(document, path, {true, true}, op), 3);
    EXPECT_EQ(c.runnerByBib(7)->status, StatusDidNotFinish);
    EXPECT_EQ(c.runnerByBib(8)->status, StatusWrongPunch);
    EXPECT_EQ(c.runnerByBib(201)->status, StatusOk);
}

// The last line ends in a bare LF and is still read, making four lines. When statuses are read, -1
// is skipped and 3 is applied as written.
TEST_F(FinishFileTest, StatusesAreReadOnlyWhenAskedAndOnlyValidOnes) {
    writeFile("   7 10:00:00,00 7\r\n   8 10:01:00,00 -1\r\n   9 10:02:00,00 3\r\n  10 10:03:00,00 8\n");
    for (const bool readStatuses : {false, true}) {
        Document document;
        Competition& comp = document.competition();
        for (int bib : {7, 8, 9}) addRunner(comp, bib).status = StatusWrongPunch;
        EXPECT_EQ(importFinishFile(document, path, {readStatuses, true}, op), 4);
        EXPECT_EQ(comp.runnerByBib(7)->status, readStatuses ? StatusDidNotFinish : StatusWrongPunch);
        EXPECT_EQ(comp.runnerByBib(8)->status, StatusWrongPunch);  // -1: no runner where it was written
        EXPECT_EQ(comp.runnerByBib(9)->status, readStatuses ? 3 : StatusWrongPunch);
    }
}

// Imported lines are appended after the existing 10:30 entry and the whole list is sorted by time,
// so 2 at 09:00 moves to the front. With removal on, the duplicated 3 and 5 drop to one each.
TEST_F(FinishFileTest, ImportAppendsSortsAndDropsRepeatedLines) {
    addFinish(c, 1, hms(10, 30, 0));
    writeFile("   5 10:00:00,00\r\n   3 10:00:00,00\r\n   5 10:00:00,00\r\n   2 09:00:00,00\r\n"
              "   3 10:00:00,00\r\n");
    for (const bool removeRepeats : {false, true}) {
        Document document;
        Competition& comp = document.competition();
        addFinish(comp, 1, hms(10, 30, 0));
        EXPECT_EQ(importFinishFile(document, path, {false, removeRepeats}, op), 5);
        std::vector<int> bibs;
        for (const FinishRecord& f : comp.finish) bibs.push_back(f.bib);
        EXPECT_EQ(bibs, removeRepeats ? (std::vector<int>{2, 3, 5, 1}) : (std::vector<int>{2, 3, 3, 5, 5, 1}));
        EXPECT_EQ(comp.view.mode, ViewMode::Finish);
        EXPECT_TRUE(comp.modified);
    }
}

// The round trip keeps bib 0, a time past 24:00 and the DNS status. The import leaves lapCount at
// 2 for bib 15000, which has two entries.
TEST_F(FinishFileTest, ExportImportRoundTrip) {
    addRunner(c, 7);
    addRunner(c, 15000).status = StatusDidNotStart;
    const std::uint32_t times[] = {hms(9, 0, 0), hms(9, 0, 0, 5), hms(10, 2, 3, 99), hms(23, 59, 59, 99),
                                   hms(25, 0, 0, 7)};
    const int bibs[] = {7, 0, 15000, 15000, 7};
    for (int i = 0; i < 5; ++i) addFinish(c, bibs[i], times[i]);
    ASSERT_TRUE(writeFinishFile(c, path, op));

    Document backDocument;

    Competition& back = backDocument.competition();
    addRunner(back, 7);
    addRunner(back, 15000);
    ASSERT_EQ(importFinishFile(backDocument, path, {true, true}, op), 5);
    ASSERT_EQ(back.finish.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.finish[i].bib, bibs[i]) << i;
        EXPECT_EQ(back.finish[i].time, times[i]) << i;
    }
    EXPECT_EQ(back.runnerByBib(15000)->status, StatusDidNotStart);
    EXPECT_EQ(back.lapCount[15000], 2);
}

// The 200-character status field is cut and not applied, and the rest of that line is not read as
// a line of its own. With only one free slot, the second import stores one line, shows the
// full-list message and returns 1.
TEST_F(FinishFileTest, LongLinesAreCutAndAFullListStopsTheImport) {
    writeFile("   4 10:00:00,00 " + std::string(200, '1') + "\r\n   5 10:01:00,00\r\n");
    addRunner(c, 4);
    EXPECT_EQ(importFinishFile(document, path, {true, true}, op), 2);
    EXPECT_EQ(c.finish.count(), 2);  // the rest of the long line made no entry of its own
    EXPECT_EQ(c.runnerByBib(4)->status, StatusOk);

    while (c.finish.count() < FinishTable::kCapacity - 1) addFinish(c, 0, hms(8, 0, 0));
    op.expectMessage("Финиш заполнен");
    EXPECT_EQ(importFinishFile(document, path, {true, true}, op), 1);
    EXPECT_EQ(c.finish.count(), FinishTable::kCapacity);
}

// The commands consume the queued answers in order: confirmation, then the file path, then for
// import the two option questions. The final import points into a missing folder and expects the
// read-error message.
TEST_F(FinishFileTest, CommandsAskTheirQuestions) {
    addFinish(c, 3, hms(10, 0, 0));
    op.answerYes();           // "Сохранить финиш?"
    op.answerText(path);      // save dialog
    exportFinishCommand(c, op);
    EXPECT_EQ(readFile(), "   3 10:00:00,00 -1\r\n");

    Document document;

    Competition& comp = document.competition();
    op.answerYes();           // "Читать финиш?"
    op.answerText(path);      // open dialog
    op.answerNo();            // statuses
    op.answerYes();           // repeated lines (only one line read: nothing to drop)
    importFinishCommand(document, op);
    EXPECT_EQ(comp.finish.count(), 1);
    EXPECT_EQ(op.questions(), (std::vector<std::string>{"Сохранить финиш?", "Читать финиш?",
                                                         "Считывать информацию о снятых?",
                                                         "Удалить повторяющиеся строки?"}));

    op.answerYes();
    op.answerText("/nonexistent-kestrelon-dir/fin.txt");
    op.answerYes();
    op.expectMessage("Не могу читать файл!");
    importFinishCommand(document, op);
}

}  // namespace
