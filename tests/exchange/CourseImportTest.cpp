/*
 * Tests course import from the semicolon-separated line format (parseOcad8Line, parseOcad8Text,
 * importOcad8File) and from XML (parseOcad9Xml, importOcad9File). Single-line cases cover names,
 * relay numbers, lengths and the pairs of leg length and control. File imports go into a Document
 * watched by a CommitCounter, with a RecordingOperator collecting messages. A good import must
 * commit once and mark the document modified, while a malformed or missing file must change
 * nothing and be reported through the operator.
 */
#include <gtest/gtest.h>

#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "exchange/CourseImport.h"
#include "exchange/ExchangeTestSupport.h"
#include "support/RecordingOperator.h"

namespace kestrelon {
namespace {

using test::exchangeFixture;

// Copies the fixed-size name field into a std::string for comparison.
std::string courseName(const CourseRecord& c) {
    return std::string(fieldText(c.name));
}

TEST(Ocad8Import, LineWithRelayNumberMarkersAndLegs) {
    // Relay number 2.1 with factor hundred gives 1 × 100 + 2 = 102, and 5.200 km becomes 5200 m.
    // After the x field come pairs of leg length and marker; S1 and F1 are not stored as controls.
    const auto course =
        parseOcad8Line("A;B;2.1;5.200;120;x;100;S1;350;31;420;32;90;F1", kRelayFactorHundred);
    ASSERT_TRUE(course);
    EXPECT_EQ(courseName(*course), "102");
    EXPECT_EQ(course->lengthM, 5200);
    EXPECT_EQ(course->climbM, 120);
    EXPECT_EQ(course->controlCount, 2);
    EXPECT_EQ(course->controls[0], 31);
    EXPECT_EQ(course->controls[1], 32);
    EXPECT_EQ(course->controls[2], 0);
    EXPECT_EQ(course->controlValue[0], 450);  // 100 to the start marker joins the next leg
    EXPECT_EQ(course->controlValue[1], 420);
    EXPECT_EQ(course->controlValue[2], 0);  // the 90 m to the finish is dropped
    EXPECT_EQ(course->timeLimitMin, 120);

    // The same relay number with factor thousand gives 1 × 1000 + 2 = 1002.
    const auto thousand = parseOcad8Line("A;B;2.1;0;0;x", kRelayFactorThousand);
    ASSERT_TRUE(thousand);
    EXPECT_EQ(courseName(*thousand), "1002");
}

TEST(Ocad8Import, NamesAndSpoiledPairs) {
    struct Case {
        const char* line;
        const char* name;
        int count;
        int firstCode;
    };
    const Case cases[] = {
        {";Short;0;0;0;;50;S1;200;45", "Short", 1, 45},     // leading ";": the second field alone
        {"Alpha;Beta;0;0;0;;10;31", "Alpha;Beta", 1, 31},   // the first two fields with their ";"
        {"VeryLongName;B;;;;;10;31", "VeryLongNa", 1, 31},  // cut to 10 characters
        {"A;B;7;;;;10;3x1;20;44", "7", 1, 44},  // a relay number alone; "3x1" is dropped
        {"A;B;0;;;;10;31;20", "A;B", 1, 31},    // a leg without a control is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto course = parseOcad8Line(c.line, kRelayFactorHundred);
        ASSERT_TRUE(course);
        EXPECT_EQ(courseName(*course), c.name);
        EXPECT_EQ(course->controlCount, c.count);
        EXPECT_EQ(course->controls[0], c.firstCode);
    }
    // A line with a single ';' yields no course.
    EXPECT_FALSE(parseOcad8Line("only;one", kRelayFactorHundred));
}

TEST(Ocad8Import, FileStopsAtTheFirstLineWithoutTwoSemicolonsAndCommitsOnce) {
    Document document;
    test::CommitCounter commits;
    document.addObserver(&commits);
    test::RecordingOperator op;
    // The fixture file must give two courses in one commit, with consecutive ids and no operator
    // message.
    const auto added =
        importOcad8File(document, exchangeFixture("ocad8_courses.txt"), kRelayFactorHundred, op);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 2);
    const Competition& c = document.competition();
    ASSERT_EQ(c.courses.count(), 2);
    EXPECT_EQ(courseName(c.courses[0]), "102");
    EXPECT_EQ(courseName(c.courses[1]), "Short");
    EXPECT_EQ(c.courses[1].controlValue[0], 250);
    EXPECT_EQ(c.courses[0].id + 1, c.courses[1].id);
    EXPECT_EQ(commits.commits, 1);
    EXPECT_TRUE(document.modified());
    EXPECT_TRUE(op.messages.empty());
    document.removeObserver(&commits);
}

TEST(Ocad8Import, LongLinesAreReadInPiecesAndCoursesStopAtHundredPositions) {
    // Repeated ';10;31' pairs make a line over 1500 bytes, far more than one course can hold.
    std::string line = "A;B;0;1;1;";
    while (line.size() < 1500) line += ";10;31";
    const CoursePlan plan = parseOcad8Text(line + "\r\n", kRelayFactorHundred);
    ASSERT_EQ(plan.courses.size(), 2u);  // 999 bytes, then the rest as a line of its own
    // The first piece fills the course up to kCourseMaxControls and stops there.
    EXPECT_EQ(plan.courses[0].controlCount, kCourseMaxControls);
    EXPECT_EQ(plan.courses[0].controls[kCourseMaxControls - 1], 31);
}

TEST(Ocad8Import, FirstLineWithoutSeparatorImportsNothing) {
    // The first line has no ';', which ends the import, so the valid second line is never reached.
    EXPECT_TRUE(parseOcad8Text("no separator\r\nA;B;0;1;1;;10;31\r\n", kRelayFactorHundred)
                    .courses.empty());
}

TEST(Ocad9Import, CoursesControlsStartAndFinish) {
    Document document;
    test::CommitCounter commits;
    document.addObserver(&commits);
    test::RecordingOperator op;
    const auto added = importOcad9File(document, exchangeFixture("ocad9_courses.xml"), op);
    ASSERT_TRUE(added) << (op.messages.empty() ? "" : op.messages.front());
    EXPECT_EQ(*added, 2);
    const Competition& c = document.competition();
    // Scale 15000: every coordinate times 15, integer part first.
    EXPECT_EQ(c.controlPoints[0].x, -12 * 15);
    EXPECT_EQ(c.controlPoints[0].y, 40 * 15);
    EXPECT_EQ(c.controlPoints[31].x, 100 * 15);
    EXPECT_EQ(c.controlPoints[31].y, -20 * 15);
    EXPECT_EQ(cp1251ToUtf8(fieldText(c.controlPoints[31].name)), "КП31");
    EXPECT_EQ(c.controlPoints[32].x, 105);
    // The finish placement in slot 256 gets coordinates but no name.
    EXPECT_EQ(c.controlPoints[256].x, 45);
    EXPECT_EQ(c.controlPoints[256].y, -60);
    EXPECT_TRUE(fieldText(c.controlPoints[256].name).empty());

    ASSERT_EQ(c.courses.count(), 2);
    const CourseRecord& a = c.courses[0];
    EXPECT_EQ(courseName(a), "Long course");  // 11 characters
    EXPECT_EQ(a.lengthM, 5200);
    EXPECT_EQ(a.climbM, 120);
    EXPECT_EQ(a.controlCount, 2);
    EXPECT_EQ(a.controls[0], 31);
    EXPECT_EQ(a.controls[1], 32);
    EXPECT_EQ(a.controlValue[0], 450);
    EXPECT_EQ(a.controlValue[1], 420);
    const CourseRecord& b = c.courses[1];
    EXPECT_EQ(courseName(b), "B & C");
    EXPECT_EQ(b.controls[0], 32);
    EXPECT_EQ(b.controls[1], 0);  // position 101 is out of the course
    EXPECT_EQ(commits.commits, 1);
    // The single commit covers both the courses and the control points.
    EXPECT_TRUE(commits.last.touches(TableKind::Courses));
    EXPECT_TRUE(commits.last.touches(TableKind::ControlPoints));
    document.removeObserver(&commits);
}

TEST(Ocad9Import, ScaleBelowThousandZeroesCoordinates) {
    // Scale 900 is below 1000, so the placement is kept with coordinates 0,0.
    const auto parsed = parseOcad9Xml(
        "<CourseData><Map><Scale>900</Scale></Map>"
        "<Control><ControlCode>40</ControlCode><ControlPosition x=\"55\" "
        "y=\"66\"/></Control></CourseData>");
    ASSERT_TRUE(parsed.plan);
    ASSERT_EQ(parsed.plan->placements.size(), 1u);
    EXPECT_EQ(parsed.plan->placements[0].x, 0);
    EXPECT_EQ(parsed.plan->placements[0].y, 0);
}

TEST(Ocad9Import, MalformedFileChangesNothingAndNamesTheLine) {
    test::TempDir dir;
    dir.write("bad.xml",
              "<CourseData>\n<Course>\n<CourseName>A</CourseName>\n</Curse>\n</CourseData>\n");
    Document document;
    test::CommitCounter commits;
    document.addObserver(&commits);
    test::RecordingOperator op;
    EXPECT_FALSE(importOcad9File(document, dir.file("bad.xml"), op));
    EXPECT_EQ(document.competition().courses.count(), 0);
    EXPECT_EQ(commits.commits, 0);
    EXPECT_FALSE(document.modified());
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_NE(op.messages[0].find("line 4"), std::string::npos) << op.messages[0];

    // A file that does not exist yields the cannot-read message.
    EXPECT_FALSE(importOcad9File(document, dir.file("missing.xml"), op));
    EXPECT_EQ(op.messages.back(), "Не могу читать файл!");
    document.removeObserver(&commits);
}

}  // namespace
}  // namespace kestrelon
