/*
 * Tests for reading and writing the Ski XML result exchange. The import tests check that times
 * become finish entries, that the race filter works, that an element's number carries into the
 * next element, and that a malformed file leaves the finish list alone. The export tests check the
 * exact layout, the escaping, and the optional extra XML, and read the written file back through
 * the import. Each test builds a fresh `Document` through the two helpers below, and each helper
 * commits its own change.
 */
#include <gtest/gtest.h>

#include "support/CommitCounter.h"

#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/SkiXml.h"
#include "exchange/XmlReader.h"
#include "support/RecordingOperator.h"

namespace kestrelon {
namespace {

using test::exchangeFixture;

// Adds one runner and commits it. Category 3, birth year 1990 and status did-not-finish are the
// same for every runner, so tests can check that an import turns the status into OK and that the
// export writes a 1990 birthdate. The name is converted from UTF-8 to Windows-1251 before it is
// stored. If the add fails, `ASSERT_NE` returns from this void helper only, and the caller goes
// on.
void addRunner(Document& document, int bib, std::uint32_t startTime, const char* nameUtf8,
               int card = 0) {
    test::RecordingOperator op;
    RunnerRecord* r = document.competition().addRunner(op);
    ASSERT_NE(r, nullptr);
    r->bib = static_cast<std::uint16_t>(bib);
    r->startTime = startTime;
    r->cardNumber = static_cast<std::uint32_t>(card);
    r->categoryId = 3;
    r->birthYear = 1990;
    r->status = StatusDidNotFinish;
    setFieldText(r->name, utf8ToCp1251(nameUtf8));
    document.commit(Change().touch(TableKind::Runners));
}

// Appends a finish entry directly, without an operator, and commits a Finish touch. This gives the
// import something to replace or to keep.
void addFinish(Document& document, int bib, std::uint32_t time) {
    FinishRecord* f = document.competition().finish.append();
    f->bib = static_cast<std::uint16_t>(bib);
    f->time = time;
    document.commit(Change().touch(TableKind::Finish));
}

// Runners 1 and 2 exist and a finish entry for bib 5 is already there. The import replaces the
// whole finish list with the file's three entries, moves the old entry to the bin, and does all of
// it in one commit, which the observer counts. The fixture's number 77 matches no runner, so it is
// stored as 1077.
TEST(SkiXmlImport, TimesBecomeFinishEntriesAndUnknownNumbersMoveUp) {
    Document document;
    addRunner(document, 1, 360000, "Иванов Иван");
    addRunner(document, 2, 370000, "Петров");
    addFinish(document, 5, 123);
    test::CommitCounter commits;
    document.addObserver(&commits);
    test::RecordingOperator op;
    const auto entries = importSkiResultFile(document, exchangeFixture("ski_results.xml"), "", op);
    ASSERT_TRUE(entries) << (op.messages.empty() ? "" : op.messages.front());
    const Competition& c = document.competition();
    ASSERT_EQ(c.finish.count(), 3);
    EXPECT_EQ(c.finish[0].bib, 1);
    EXPECT_EQ(c.finish[0].time, 360000u + 183456u);  // milliseconds to hundredths, plus the start
    EXPECT_EQ(c.finish[1].bib, 1);
    EXPECT_EQ(c.finish[1].time, 360000u + 61234u);
    EXPECT_EQ(c.finish[2].bib, 1077);  // no runner 77
    EXPECT_EQ(c.finish[2].time, 200000u);
    EXPECT_EQ(c.runners[0].status, StatusOk);
    EXPECT_EQ(c.runners[1].status, StatusOk);
    // The replaced finish entry goes to `finishBin`, so the list the import wiped can be restored.
    EXPECT_EQ(c.finishBin.count(), 1);  // the old entry can be brought back
    // One commit for the whole import, not one per entry.
    EXPECT_EQ(commits.commits, 1);
    document.removeObserver(&commits);
}

// With race id `M_CCIndividual_27_2`, only the unknown-number entry (stored as 1077) is kept from
// the fixture.
TEST(SkiXmlImport, RaceFilterAndEmptyFile) {
    Document document;
    addRunner(document, 1, 0, "A");
    test::RecordingOperator op;
    auto entries = importSkiResultFile(document, exchangeFixture("ski_results.xml"),
                                       "M_CCIndividual_27_2", op);
    ASSERT_TRUE(entries);
    ASSERT_EQ(document.competition().finish.count(), 1);
    EXPECT_EQ(document.competition().finish[0].bib, 1077);

    // A file without results still empties the finish list.
    test::TempDir dir;
    // A root element with no results still imports successfully, and the finish list ends up
    // empty.
    dir.write("empty.xml", "<Ski123Data/>");
    entries = importSkiResultFile(document, dir.file("empty.xml"), "", op);
    ASSERT_TRUE(entries);
    EXPECT_EQ(document.competition().finish.count(), 0);
}

// The first Results element has a number and race but no time, and the second has only a time, so
// the two make one entry. The competition has no runner 4, so the bib becomes 1004. The time 1000
// ms becomes 100 hundredths.
TEST(SkiXmlImport, ElementWithoutTimeCarriesIntoTheNext) {
    Document document;
    const auto parsed = parseSkiResults(
        "<r><Results><Bib>4</Bib><RaceId>X</RaceId></Results><Results><TotalTime>1000</TotalTime></"
        "Results></r>",
        document.competition(), "X");
    ASSERT_TRUE(parsed.plan);
    ASSERT_EQ(parsed.plan->entries.size(), 1u);
    EXPECT_EQ(parsed.plan->entries[0].bib, 1004);
    EXPECT_EQ(parsed.plan->entries[0].time, 100u);
}

TEST(SkiXmlImport, MalformedFileKeepsTheFinishList) {
    Document document;
    addFinish(document, 5, 123);
    const test::CommitCounter commits(document);
    test::TempDir dir;
    dir.write("bad.xml",
              "<Ski123Data>\n<Results><Bib>1</Bib>\n<TotalTime>5</Total>\n</Results></Ski123Data>");
    test::RecordingOperator op;
    EXPECT_FALSE(importSkiResultFile(document, dir.file("bad.xml"), "", op));
    EXPECT_EQ(document.competition().finish.count(), 1);
    EXPECT_EQ(commits.commits, 0);
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_NE(op.messages[0].find("line 3"), std::string::npos) << op.messages[0];
}

// Card 501234 becomes the participant Id, and `&`, `<` and `>` in the name are escaped. Lines end
// with CRLF, and the extra XML is placed after `</Results>` and before the closing root. Parsing
// the output back checks that the result is well-formed.
TEST(SkiXmlExport, LayoutEscapingAndTheExtraFile) {
    Document document;
    addRunner(document, 12, 0, "Smith & <Co>", 501234);
    const SkiExport complete =
        buildSkiExport(document.competition(), std::string("  <Extra>1</Extra>\r\n"));
    EXPECT_TRUE(complete.complete);
    const std::string& s = complete.text;
    EXPECT_TRUE(s.starts_with(
        "<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\" ?>\r\n"
        "<Ski123Data xmlns=\"http://tempuri.org/Ski123Data.xsd\">\r\n  <Participants>\r\n"
        "    <Id>501234</Id>\r\n    <FamilyName>Smith &amp; &lt;Co&gt;</FamilyName>\r\n"));
    EXPECT_NE(s.find("    <Birthdate>1990-01-01T00:00:00+02:00</Birthdate>\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("    <RaceId>M_CCIndividual_27_3</RaceId>\r\n    <Id>501234</Id>\r\n"
                     "    <StartOrder>12</StartOrder>\r\n    <Bib>12</Bib>\r\n"),
              std::string::npos);
    EXPECT_TRUE(s.ends_with("  </Results>\r\n  <Extra>1</Extra>\r\n</Ski123Data>\r\n"));
    EXPECT_TRUE(parseXmlBytes(s).document);

    // Without extra XML the export is marked incomplete, and the text stops after `</Results>`,
    // with no closing root element.
    const SkiExport cut = buildSkiExport(document.competition(), std::nullopt);
    EXPECT_FALSE(cut.complete);
    EXPECT_TRUE(cut.text.ends_with("  </Results>\r\n"));
}

// The export lists every runner as not started, so reading it back gives no finish entries but
// must parse (Cyrillic names included) and clear the statuses.
TEST(SkiXmlExport, RoundTripThroughTheImport) {
    // Both runners start as did-not-finish, and an old finish entry exists. The export succeeds
    // with an empty extra file. Importing it then yields zero entries, clears the old entry and
    // sets the status to OK.
    Document document;
    addRunner(document, 1, 360000, "Иванов Иван", 100);
    addRunner(document, 2, 370000, "Петрова", 200);
    addFinish(document, 1, 999);
    test::TempDir dir;
    dir.write("xml.txt", "");
    test::RecordingOperator op;
    ASSERT_EQ(
        exportSkiXmlFile(document.competition(), dir.file("out.xml"), dir.file("xml.txt"), op),
        SkiExportStatus::Complete);
    const auto entries = importSkiResultFile(document, dir.file("out.xml"), "", op);
    ASSERT_TRUE(entries) << (op.messages.empty() ? "" : op.messages.front());
    EXPECT_EQ(*entries, 0);
    EXPECT_EQ(document.competition().finish.count(), 0);
    EXPECT_EQ(document.competition().runners[0].status, StatusOk);

    // The names survive in the file as Windows-1251.
    const XmlParse parsed = parseXmlFile(dir.file("out.xml"));
    ASSERT_TRUE(parsed.document);
    // Index 1 is the second runner. The name must read back as UTF-8 after being stored as
    // Windows-1251.
    EXPECT_EQ(parsed.document->root().descendants("FamilyName")[1].text(), "Петрова");

    // An extra-XML file that is missing still writes the export, reports `WithoutExtraXml` and
    // shows the read message. A target folder that does not exist gives `NotWritten` and shows the
    // write message.
    EXPECT_EQ(
        exportSkiXmlFile(document.competition(), dir.file("out2.xml"), dir.file("none.txt"), op),
        SkiExportStatus::WithoutExtraXml);
    EXPECT_EQ(op.messages.back(), "Не могу читать файл!");
    EXPECT_EQ(exportSkiXmlFile(document.competition(), dir.file("no/such/dir/out.xml"),
                               dir.file("xml.txt"), op),
              SkiExportStatus::NotWritten);
    EXPECT_EQ(op.messages.back(), "Не могу записать в файл!");
}

}  // namespace
}  // namespace kestrelon
