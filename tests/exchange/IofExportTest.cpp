/*
 * Checks the IOF XML 3.0 export. Each list kind is built from the sample competition after a
 * result refresh, written to a temporary file, and validated against the schema when the schema
 * files are present. A deliberately misordered list shows the validator does reject. Further tests
 * confirm the result list content and that names with control bytes and markup read back. They
 * also confirm that both event date forms are understood.
 */
#include <gtest/gtest.h>

#include "core/document/SampleCompetition.h"
#include "core/settings/BonusLegs.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/IofExport.h"
#include "exchange/IofTestSupport.h"
#include "exchange/XmlReader.h"

namespace kestrelon {
namespace {

struct Kind {
    IofListKind kind;
    const char* root;
};

// Each parameter pairs a list kind with the root element its output must start with.
class IofExportKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(IofExportKinds, SampleCompetitionValidatesAgainstTheSchema) {
    // Schema checks need the reference files, so the test is skipped rather than failed when they
    // are absent.
    if (!test::haveIofSchema()) GTEST_SKIP() << "IOF.xsd not found";
    auto competition = std::make_unique<Competition>();
    ASSERT_TRUE(buildSampleCompetition(*competition));
    refreshResults(*competition, BonusLegs{});
    test::TempDir dir;
    const std::string path = dir.file("out.xml");
    // The last argument supplies a fixed creator name and creation time, so the output does not
    // depend on when the test runs.
    ASSERT_TRUE(writeIofExport(*competition, GetParam().kind, path, {"Kestrelon test", "2026-12-13T06:45:00Z"}));
    const std::string text = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The root element must be followed directly by its namespace attribute.
    EXPECT_NE(text.find(std::string("<") + GetParam().root + " xmlns="), std::string::npos);
    EXPECT_NE(text.find("iofVersion=\"3.0\""), std::string::npos);
    // On failure, the first 3000 characters of the file are shown to locate the bad element.
    EXPECT_TRUE(test::validatesAgainstIofSchema(path)) << text.substr(0, 3000);
}

TEST(IofExport, SchemaCheckRefusesAnElementOutOfOrder) {
    if (!test::haveIofSchema()) GTEST_SKIP() << "IOF.xsd not found";
    test::TempDir dir;
    // Event placed after ClassStart breaks the schema's element order, so validation must fail.
    dir.write("bad.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartList "
              "xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">"
              "<ClassStart><Class><Name>A</Name></Class></ClassStart><Event><Name>E</Name></Event>"
              "</StartList>");
    EXPECT_FALSE(test::validatesAgainstIofSchema(dir.file("bad.xml")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, IofExportKinds,
                         ::testing::Values(Kind{IofListKind::StartList, "StartList"},
                                           Kind{IofListKind::ResultList, "ResultList"},
                                           Kind{IofListKind::CourseData, "CourseData"}));

TEST(IofExport, ResultListCarriesStatusesSplitsAndMissingPunches) {
    auto competition = std::make_unique<Competition>();
    ASSERT_TRUE(buildSampleCompetition(*competition));
    refreshResults(*competition, BonusLegs{});
    // The date is given as dd.mm.yyyy, and the start times must come out in ISO form beginning
    // 2026-12-13T.
    setFieldText(competition->settings.date, "13.12.2026");
    const std::string text = buildIofExport(*competition, IofListKind::ResultList);
    EXPECT_NE(text.find("<SplitTime>"), std::string::npos);
    EXPECT_NE(text.find("<Status>OK</Status>"), std::string::npos);
    EXPECT_NE(text.find("<Position>1</Position>"), std::string::npos);
    EXPECT_NE(text.find("<StartTime>2026-12-13T"), std::string::npos);
}

TEST(IofExport, NamesWithControlCharactersAndMarkupStayReadable) {
    auto competition = std::make_unique<Competition>();
    CategoryRecord* category = competition->categories.append();
    category->id = 1;
    setFieldText(category->name, "M<21>&");
    RunnerRecord* runner = competition->runners.append();
    runner->categoryId = 1;
    // A control byte, quotes and a space inside a name. Family reads back as A "B", with the
    // control byte turned into a space and the final word C kept out of it.
    setFieldText(runner->name, "A\x01\"B\" C");
    XmlParse parsed = parseXmlBytes(buildIofExport(*competition, IofListKind::StartList));
    ASSERT_TRUE(parsed.document) << parsed.error.text();
    const auto names = parsed.document->root().descendants("Family");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text(), "A \"B\"");
    // The markup characters in the class name are escaped on write and come back unchanged from
    // the parser.
    EXPECT_EQ(parsed.document->root().descendants("Class")[0].firstChild("Name")->text(), "M<21>&");
}

TEST(IofExport, EventDateReadsBothForms) {
    auto competition = std::make_unique<Competition>();
    setFieldText(competition->settings.date, "05.06.2025");
    // dd.mm.yyyy is reordered to yyyy-mm-dd; a date already in ISO form passes through unchanged.
    EXPECT_EQ(iofEventDate(*competition), "2025-06-05");
    setFieldText(competition->settings.date, "2024-01-31");
    EXPECT_EQ(iofEventDate(*competition), "2024-01-31");
}

}  // namespace
}  // namespace kestrelon
