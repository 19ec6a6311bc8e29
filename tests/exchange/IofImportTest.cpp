/*
 * Covers importing IOF XML 3.0 lists into a Document with importIofFile and importIofBytes. The
 * reference examples are imported in sequence with their report counts. Several kinds of file must
 * be refused: not well-formed, older versions, result lists, and files with a document type
 * declaration. Other tests map names into CP1251 with a report, split relay teams into legs, check
 * capacity overflow and dry runs, and export then re-import a start list. A CommitCounter confirms
 * that an applied import commits once and a refused or dry one not at all.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/document/Document.h"
#include "core/document/SampleCompetition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/IofExport.h"
#include "exchange/IofImport.h"
#include "exchange/IofNames.h"
#include "exchange/IofTestSupport.h"
#include "support/CommitCounter.h"

namespace kestrelon {
namespace {

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n";

// Builds one PersonEntry with a fixed birth date. With the default card the ControlCard element is
// present but empty.
std::string person(const char* family, const char* given, const char* club, const char* cls,
                   const char* card = "") {
    return std::string("<PersonEntry><Person><Name><Family>") + family + "</Family><Given>" + given +
           "</Given></Name><BirthDate>1990-05-01</BirthDate></Person><Organisation><Name>" + club +
           "</Name></Organisation><ControlCard>" + card + "</ControlCard><Class><Name>" + cls +
           "</Name></Class></PersonEntry>\n";
}

// A fingerprint of every table a list import may touch.
std::string snapshot(const Competition& c) {
    // Collects the raw bytes of each occupied slot and puts '|' after each table, so a record that
    // moves from one table to another still changes the string. The control point array is added
    // whole.
    std::string out;
    auto add = [&](const auto& table) {
        for (int s = 0; s < table.count(); ++s)
            if (const auto* r = table.at(s)) out.append(reinterpret_cast<const char*>(r), sizeof *r);
        out += '|';
    };
    add(c.runners);
    add(c.clubs);
    add(c.categories);
    add(c.courses);
    out.append(reinterpret_cast<const char*>(c.controlPoints.data()), sizeof c.controlPoints);
    return out;
}

TEST(IofImport, SharedExamplesImportWithTheirCounts) {
    if (!test::haveIofSchema()) GTEST_SKIP() << "IOF reference files not found";
    const std::string dir = test::iofReferenceDir() + "/";
    Document document;
    test::CommitCounter commits(document);

    // Three people in two classes and two clubs; everything lands in one commit.
    IofImportResult entries = importIofFile(document, dir + "EntryList1.xml", false);
    ASSERT_TRUE(entries.ok) << entries.error;
    EXPECT_EQ(entries.report.runnersCreated, 3);
    EXPECT_EQ(entries.report.categoriesCreated, 2);
    EXPECT_EQ(entries.report.clubsCreated, 2);
    EXPECT_EQ(commits.commits, 1);
    EXPECT_EQ(document.competition().runners.occupied(), 3);
    const RunnerRecord& wood = document.competition().runners[0];
    // The name is stored as family name, then given name.
    EXPECT_EQ(fieldText(wood.name), "Wood George");
    EXPECT_EQ(wood.cardNumber, 794021u);

    IofImportResult classes = importIofFile(document, dir + "ClassList_Individual_Step1.xml", false);
    ASSERT_TRUE(classes.ok) << classes.error;
    // Both classes are new in this list, because the entry list used other class names.
    EXPECT_EQ(classes.report.categoriesCreated, 2);  // Men Open, Women Open

    IofImportResult courses = importIofFile(document, dir + "CourseData_Individual_Step2.xml", false);
    ASSERT_TRUE(courses.ok) << courses.error;
    EXPECT_EQ(courses.report.coursesCreated, 2);
    EXPECT_EQ(courses.report.controlsPlaced, 6);
    EXPECT_EQ(courses.report.categoriesUpdated, 2);
    // The class list already created these categories, so the course data links courses to them
    // instead of creating new ones; the file order matters.
    EXPECT_EQ(courses.report.categoriesCreated, 0);  // the class list brought them
    const CourseRecord& a = document.competition().courses[0];
    EXPECT_EQ(fieldText(a.name), "A");
    EXPECT_EQ(a.lengthM, 2960);
    EXPECT_EQ(a.climbM, 95);
    EXPECT_EQ(a.controlCount, 8);
    // Course A has 8 controls, starting at 31 and ending at 100. Its map position goes into the
    // shared control-point table, as shown for 31.
    EXPECT_EQ(a.controls[0], 31);
    EXPECT_EQ(a.controls[7], 100);
    EXPECT_EQ(document.competition().controlPoints[31].x, 252);

    IofImportResult starts = importIofFile(document, dir + "StartList1.xml", false);
    ASSERT_TRUE(starts.ok) << starts.error;
    // Each of the three start entries is either applied or reported as skipped, but at least one
    // must land.
    EXPECT_EQ(starts.report.runnersUpdated + static_cast<int>(starts.report.skipped.size()), 3);
    EXPECT_GE(starts.report.runnersUpdated, 1);
    EXPECT_NE(document.competition().runners[0].startTime, 0u);
}

TEST(IofImport, ResultListAndOlderVersionsAreRefusedWithTheLine) {
    Document document;
    test::CommitCounter commits(document);
    struct Case {
        const char* what;
        std::string bytes;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"not well-formed", std::string(kHead) + "<PersonEntry>\n</EntryList>", "line 3"},
        {"2.0.3", "<?xml version=\"1.0\"?>\n<EntryList>\n<IOFVersion version=\"2.0.3\"/>\n</EntryList>",
         "IOF XML 3.0"},
        {"wrong kind",
         "<?xml version=\"1.0\"?>\n<ResultList xmlns=\"http://www.orienteering.org/datastandard/3.0\" "
         "iofVersion=\"3.0\"/>",
         "ResultList cannot be imported"},
        {"billion laughs",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
         "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
         "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>\n"
         "<EntryList iofVersion=\"3.0\"><PersonEntry><Person><Name><Family>&lol3;</Family></Name>"
         "</Person></PersonEntry></EntryList>",
         "document type"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
         "<EntryList iofVersion=\"3.0\"><PersonEntry><Person><Name><Family>&secret;</Family>"
         "</Name></Person></PersonEntry></EntryList>",
         "document type"},
    };
    for (const Case& c : cases) {
        IofImportResult result = importIofBytes(document, c.bytes, false);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << c.what << ": " << result.error;
        // The error never contains "root:".
        EXPECT_EQ(result.error.find("root:"), std::string::npos) << c.what;
    }
    // Nothing was committed and no runner was created across all five cases.
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(document.competition().runners.occupied(), 0);
}

TEST(IofImport, NamesOutsideWindows1251AreMappedAndReported) {
    struct Case {
        const char* utf8;
        const char* stored;
    };
    // Letters outside the code page are replaced by plain Latin ones, for example ř to r, ß to ss
    // and Æ to AE. Cyrillic is stored as is, and changed is true exactly when the stored text
    // differs.
    for (const Case& c : {Case{"Dvořák", "Dvorak"}, Case{"Łukasz Wałęsa", "Lukasz Walesa"},
                          Case{"Søren Bjørn", "Soren Bjorn"}, Case{"Weiß", "Weiss"},
                          Case{"Иванов Ёжик", "Иванов Ёжик"}, Case{"Ærø", "AEro"}}) {
        const MappedName mapped = iofNameToCp1251(c.utf8);
        EXPECT_EQ(cp1251ToUtf8(mapped.cp1251), c.stored) << c.utf8;
        EXPECT_EQ(mapped.changed, std::string(c.utf8) != c.stored) << c.utf8;
    }

    Document document;
    // Runner names are built as family then given, so the report lists "Dvořák Jiří" and "Weiß
    // Jørgen". The club Łódź is also listed. Names that needed no change, such as the Cyrillic
    // ones and Praha, are not listed.
    const std::string bytes = std::string(kHead) + person("Dvořák", "Jiří", "Praha", "M21") +
                              person("Weiß", "Jørgen", "Łódź", "M21") +
                              person("Иванов", "Иван", "Клуб", "M21") + "</EntryList>";
    IofImportResult result = importIofBytes(document, bytes, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(fieldText(document.competition().runners[0].name), "Dvorak Jiri");
    EXPECT_EQ(fieldText(document.competition().runners[1].name), "Weiss Jorgen");
    std::vector<std::string> originals;
    for (const IofRenamed& r : result.report.mappedNames) originals.push_back(r.original);
    EXPECT_EQ(originals, (std::vector<std::string>{"Dvořák Jiří", "Weiß Jørgen", "Łódź"}));
    // The JSON report gives each changed name's stored form next to the original.
    EXPECT_NE(iofReportJson(result).find("\"stored\":\"Lodz\""), std::string::npos);
}

TEST(IofImport, RelayTeamsBecomeRunnersWithLegNumbers) {
    Document document;
    const std::string team =
        "<TeamEntry><Name>Team A</Name><Organisation><Name>OK Lynx</Name></Organisation>"
        "<TeamEntryPerson><Person><Name><Family>One</Family><Given>A</Given></Name></Person>"
        "<Leg>1</Leg><ControlCard>111</ControlCard></TeamEntryPerson>"
        "<TeamEntryPerson><Person><Name><Family>Two</Family><Given>A</Given></Name></Person>"
        "<Leg>2</Leg></TeamEntryPerson>"
        "<TeamEntryPerson><Person><Name><Family>Three</Family><Given>A</Given></Name></Person>"
        "<Leg>2</Leg><LegOrder>2</LegOrder></TeamEntryPerson>"
        "<Class><Name>Relay</Name></Class></TeamEntry>\n";
    // The same team is entered twice, making two teams of three people.
    const std::string bytes = std::string(kHead) + team + team + "</EntryList>";
    IofImportResult result = importIofBytes(document, bytes, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.report.runnersCreated, 6);
    const Competition& c = document.competition();
    std::vector<int> bibs, heats;
    for (int s = 0; s < 6; ++s) {
        bibs.push_back(c.runners[s].bib);
        heats.push_back(static_cast<int>(c.runners[s].heat));
    }
    // A number is leg × 100 + team order, with 10000 added for the second person on a leg. For
    // example, team 1, leg 2, LegOrder 2 gives 10201. The heat is the leg number.
    EXPECT_EQ(bibs, (std::vector<int>{101, 201, 10201, 102, 202, 10202}));
    EXPECT_EQ(heats, (std::vector<int>{1, 2, 2, 1, 2, 2}));
    EXPECT_EQ(c.runners[0].cardNumber, 111u);
    // The team's club is given to each member, shown here by the second team's leg-2 runner.
    EXPECT_EQ(fieldText(c.findClub(c.runners[4].clubId)->name), "OK Lynx");
}

TEST(IofImport, RunnerTableOverflowStopsTheWholeImport) {
    Document document;
    Competition& c = document.competition();
    while (c.runners.occupied() < RunnerTable::kCapacity - 1) ASSERT_NE(c.runners.append(), nullptr);
    const std::string before = snapshot(c);
    const std::string bytes = std::string(kHead) + person("A", "A", "New club", "New class") +
                              person("B", "B", "New club", "New class") + "</EntryList>";
    test::CommitCounter commits(document);
    IofImportResult result = importIofBytes(document, bytes, false);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("runners"), std::string::npos) << result.error;
    EXPECT_EQ(commits.commits, 0);
    // The new club and class the first entry would have created are absent too: the import is all
    // or nothing.
    EXPECT_EQ(snapshot(c), before);
}

TEST(IofImport, DryRunReportsButChangesNothing) {
    Document document;
    test::CommitCounter commits(document);
    const std::string bytes = std::string(kHead) + person("A", "B", "C", "D") + "</EntryList>";
    // true asks for a dry run: the report counts what would be created, but applied stays false
    // and nothing is committed.
    IofImportResult result = importIofBytes(document, bytes, true);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.report.runnersCreated, 1);
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(document.competition().runners.occupied(), 0);
}

TEST(IofImport, StartListRoundTripChangesNothing) {
    Document document;
    ASSERT_TRUE(buildSampleCompetition(document.competition()));
    Document::rebuildAllDerived(document.competition());
    const std::string before = snapshot(document.competition());
    test::CommitCounter commits(document);
    // Exports the loaded competition's start list and imports it straight back.
    const std::string list = buildIofExport(document.competition(), IofListKind::StartList);
    IofImportResult result = importIofBytes(document, list, false);
    ASSERT_TRUE(result.ok) << result.error;
    // Every entry already matches its runner, so nothing is updated, skipped or committed, and the
    // tables stay byte for byte as they were.
    EXPECT_EQ(result.report.runnersUpdated, 0);
    EXPECT_TRUE(result.report.skipped.empty()) << result.report.skipped.front().reason;
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(snapshot(document.competition()), before);
}

}  // namespace
}  // namespace kestrelon
