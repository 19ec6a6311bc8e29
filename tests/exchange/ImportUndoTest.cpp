// One Undo takes a whole imported file back: IOF XML lists, OCAD courses, ski-timing results.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/document/Document.h"
#include "core/document/SampleCompetition.h"
#include "core/file/DatabaseFile.h"
#include "core/file/Journal.h"
#include "exchange/CourseImport.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/IofImport.h"
#include "exchange/IofTestSupport.h"
#include "exchange/SkiXml.h"
#include "support/RecordingOperator.h"

namespace kestrelon {
namespace {

using Status = Document::UndoResult::Status;
using Bytes = std::vector<std::uint8_t>;

// Every slot of the tables an import may touch (empty ones where they are) and the control points.
Bytes tablesOf(const Competition& c) {
    // Serialises each listed table through the journal builder, giving a byte string that can be
    // compared before and after an import.
    JournalChangeBuilder builder;
    for (TableKind table : {TableKind::Runners, TableKind::Clubs, TableKind::Categories, TableKind::Courses,
                            TableKind::Finish, TableKind::Readouts, TableKind::ControlPoints})
        builder.addTable(c, table);
    return builder.payload();
}

// Loads the sample competition and rebuilds all derived state, so imports start from a consistent
// document.
void openSample(Document& document) {
    ASSERT_TRUE(buildSampleCompetition(document.competition()));
    Document::rebuildAllDerived(document.competition());
}

// The four reference lists are imported in order. Before each one, the tables and the saved-file
// image are captured. The import must change something and leave an undo step labelled with the
// file name. Undo must then restore both captures byte for byte.
TEST(ImportUndo, EachSharedIofListIsUndoneToTheSameBytes) {
    if (!test::haveIofSchema()) GTEST_SKIP() << "IOF reference files not found";
    const std::string dir = test::iofReferenceDir() + "/";
    Document document;
    openSample(document);
    for (const char* file : {"EntryList1.xml", "ClassList_Individual_Step1.xml", "CourseData_Individual_Step2.xml",
                             "StartList1.xml"}) {
        SCOPED_TRACE(file);
        const Bytes tables = tablesOf(document.competition());
        const Bytes fileImage = competitionImage(document.competition());
        const IofImportResult imported = importIofFile(document, dir + file, false);
        ASSERT_TRUE(imported.ok) << imported.error;
        ASSERT_NE(tablesOf(document.competition()), tables) << "the file changed something";
        // Without an undo step the dereference below would crash, so it is asserted first.
        ASSERT_NE(document.undoStep(), nullptr);
        EXPECT_EQ(document.undoStep()->label, file);

        EXPECT_EQ(document.undoLastStep().status, Status::Undone);
        EXPECT_EQ(tablesOf(document.competition()), tables);
        EXPECT_EQ(competitionImage(document.competition()), fileImage) << "the saved file too";
        // Once more, so the next list finds what this one brings.
        ASSERT_TRUE(importIofFile(document, dir + file, false).ok);
    }
}

// One person entry whose club and class are not in the sample, so importing it creates a runner, a
// club and a category.
constexpr const char* kEntries =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n"
    "<PersonEntry><Person><Name><Family>Novák</Family><Given>Jiří</Given></Name></Person>"
    "<Organisation><Name>OK Praha</Name></Organisation><ControlCard>123456</ControlCard>"
    "<Class><Name>H21</Name></Class></PersonEntry>\n"
    "</EntryList>\n";

TEST(ImportUndo, AnEditAfterTheImportIsNeverThrownAway) {
    Document document;
    openSample(document);
    ASSERT_TRUE(importIofBytes(document, kEntries, false, "entries.xml").ok);
    Competition& c = document.competition();
    const int slot = c.runners.count() - 1;
    // A later committed edit to the imported runner makes the import step stale.
    c.runners[slot].bib = 999;  // the secretary gives the new runner a number
    document.commit(Change().touchRecord(TableKind::Runners, slot));
    const Bytes edited = tablesOf(c);

    // A stale undo restores nothing, still reports the step's label, and drops the step so it
    // cannot be tried again.
    const Document::UndoResult result = document.undoLastStep();
    EXPECT_EQ(result.status, Status::Stale);
    EXPECT_EQ(result.label, "entries.xml");
    EXPECT_EQ(tablesOf(c), edited);
    EXPECT_EQ(document.undoStep(), nullptr);
}

TEST(ImportUndo, RefusedAndDryRunFilesLeaveNoStep) {
    Document document;
    openSample(document);
    // An old-version file is refused, and a dry run (true) applies nothing; neither leaves an undo
    // step.
    EXPECT_FALSE(importIofBytes(document, "<EntryList iofVersion=\"2.0.3\"/>", false).ok);
    EXPECT_TRUE(importIofBytes(document, kEntries, true).ok);
    EXPECT_EQ(document.undoStep(), nullptr);
}

// Two imports stack as two steps, and they undo in reverse order with their own labels. After
// both, every table matches the capture taken before them, and the operator was shown no message.
TEST(ImportUndo, OcadCoursesAndSkiResultsAreUndoneToo) {
    Document document;
    openSample(document);
    test::RecordingOperator op;
    const Bytes before = tablesOf(document.competition());
    ASSERT_TRUE(importOcad9File(document, test::exchangeFixture("ocad9_courses.xml"), op));
    ASSERT_TRUE(importSkiResultFile(document, test::exchangeFixture("ski_results.xml"), "", op));
    EXPECT_EQ(document.undoStep()->label, "ski_results.xml");
    EXPECT_EQ(document.undoLastStep().status, Status::Undone);
    EXPECT_EQ(document.undoStep()->label, "ocad9_courses.xml");
    EXPECT_EQ(document.undoLastStep().status, Status::Undone);
    EXPECT_EQ(tablesOf(document.competition()), before) << "the finish list and the statuses came back";
    EXPECT_TRUE(op.messages.empty());
}

// The competition is saved to a temporary file and opened from there. An import and its undo
// follow, and the document is then destroyed without saving. Only the journal beside the file
// records what happened.
TEST(ImportUndo, AnImportUndoneBeforeACrashIsUndoneAfterIt) {
    test::TempDir dir;
    const std::string path = dir.file("race.wdb");
    test::RecordingOperator op;
    Bytes saved;
    {
        // Built in its own scope, so only the saved file carries the sample into the document.
        Competition sample;
        ASSERT_TRUE(buildSampleCompetition(sample));
        ASSERT_TRUE(saveCompetition(path, sample, op));
    }
    auto document = std::make_unique<Document>();
    ASSERT_TRUE(document->open(path, op));
    saved = tablesOf(document->competition());
    ASSERT_TRUE(importIofBytes(*document, kEntries, false, "entries.xml").ok);
    ASSERT_EQ(document->undoLastStep().status, Status::Undone);
    document.reset();  // the process dies; the journal stays
    ASSERT_TRUE(std::filesystem::exists(journalPathFor(path)));

    // Reopening gives the tables as saved, with the import still undone, and the journal file is
    // removed afterwards.
    Document reopened;
    ASSERT_TRUE(reopened.open(path, op));
    EXPECT_EQ(tablesOf(reopened.competition()), saved);
    EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
}

}  // namespace
}  // namespace kestrelon
