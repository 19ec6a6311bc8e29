// The HTML skeleton of every list, compared byte for byte with reference files. After an
// intended change, regenerate them and review the difference:
//   KESTRELON_TEST_DATA=tests/data KESTRELON_REGENERATE=1 build/tests/reports_tests --gtest_filter='HtmlSkeleton*'

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "reports/HtmlReport.h"
#include "support/RecordingOperator.h"

namespace kestrelon {
namespace {

// Reads the whole file as bytes. A missing file yields an empty string, so a comparison reports a
// difference instead of throwing.
std::string readFile(const std::filesystem::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// Quotes, ampersands and angle brackets sit in the title, judge and secretary, converted to CP1251
// like every text the report writes; title[1] stays empty.
EventSettings eventWithHostileTexts() {
    EventSettings s{};
    setFieldText(s.title[0], utf8ToCp1251("Кубок \"Сокол\" & <друзья>"));
    setFieldText(s.title[2], "Sprint");  // the empty line between is skipped
    setFieldText(s.date, "18.05.2025");
    setFieldText(s.venue, utf8ToCp1251("Соколиная гора"));
    setFieldText(s.chiefJudge, utf8ToCp1251("Соколов <b>"));
    setFieldText(s.chiefSecretary, utf8ToCp1251("Белова & Ко"));
    return s;
}

// Drives the report through its calls in document order: head, heading, group index, one anchor
// and h2 per group, signatures, finish. The second group name carries a quote and brackets, so
// both the index href and the anchor name must escape it.
std::string skeleton(HtmlForm form) {
    const EventSettings settings = eventWithHostileTexts();
    HtmlReport html(form);
    html.writeHead("Result list", true);
    html.writeEventHeading(settings, utf8ToCp1251("ПРОТОКОЛ РЕЗУЛЬТАТОВ"));
    const std::vector<std::string> groups = {"M21", utf8ToCp1251("Ж\"21<x>")};
    html.writeGroupIndex(groups);
    for (const std::string& group : groups) {
        html.writeGroupAnchor(group);
        html.write("<h2>" + escapeHtml(group) + "</h2>\r\n");
    }
    html.writeSignatures(settings);
    html.finish();
    return html.text();
}

// With KESTRELON_REGENERATE set, the reference is overwritten and the test is skipped, so a
// regenerating run never counts as a pass. The ASSERT only returns from this helper, which is its
// last step anyway.
void compareWithReference(const std::string& text, const char* name) {
    const char* data = std::getenv("KESTRELON_TEST_DATA");
    ASSERT_NE(data, nullptr) << "KESTRELON_TEST_DATA is not set (ctest sets it)";
    const std::filesystem::path reference = std::filesystem::path(data) / "reports" / name;
    if (std::getenv("KESTRELON_REGENERATE")) {
        std::ofstream(reference, std::ios::binary) << text;
        GTEST_SKIP() << "regenerated " << reference;
    }
    EXPECT_EQ(text, readFile(reference)) << "differs from " << reference;
}

TEST(HtmlSkeleton, TextFormMatchesItsReference) { compareWithReference(skeleton(HtmlForm::Text), "skeleton-text.htm"); }

TEST(HtmlSkeleton, TableFormMatchesItsReference) {
    compareWithReference(skeleton(HtmlForm::Table), "skeleton-table.htm");
}

TEST(HtmlSkeleton, UserTextsCannotAddMarkup) {
    // The report is CP1251; converting back to UTF-8 lets the Cyrillic literals below match.
    const std::string text = cp1251ToUtf8(skeleton(HtmlForm::Text));
    EXPECT_NE(text.find("Кубок &quot;Сокол&quot; &amp; &lt;друзья&gt;<br>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<a href=\"#Ж&quot;21&lt;x&gt;\">Ж&quot;21&lt;x&gt;</a> "), std::string::npos);
    EXPECT_NE(text.find("<a name=\"Ж&quot;21&lt;x&gt;\"></a>\r\n"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);  // the judge's "<b>" stays text
    // The single quote is left as it is; only &, <, > and " are replaced.
    EXPECT_EQ(escapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
}

// Only title[3] is set: empty title lines, date and venue add nothing, so the heading is that
// line, one <br> and the list name. A venue adds exactly one "Venue<br>" line.
TEST(HtmlSkeleton, EmptyHeadingFieldsLeaveNoBlankLines) {
    EventSettings settings{};
    setFieldText(settings.title[3], "Only line");
    HtmlReport html;
    html.writeEventHeading(settings, "LIST");
    EXPECT_EQ(html.text(), "<h1>Only line<br>\r\n<br>LIST\r\n</h1>\r\n");
    HtmlReport venueOnly;
    setFieldText(settings.venue, "Venue");
    venueOnly.writeEventHeading(settings, "LIST");
    EXPECT_EQ(venueOnly.text(), "<h1>Only line<br>\r\nVenue<br>\r\n<br>LIST\r\n</h1>\r\n");
}

// Records each path instead of opening it, so the test can count how often saving leads to an
// open.
class CountingOpener : public ReportOpener {
public:
    void open(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> opened;
};

TEST(HtmlSave, WritesTheWholeFileThenOpensIt) {
    // The folder name carries the process id so parallel runs do not share it. The old file is
    // longer than the new text, so the "new" check proves the file is truncated, not overwritten
    // in place.
    const auto folder = std::filesystem::temp_directory_path() / ("kestrelon-html-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ResultList.htm").string();
    std::ofstream(path) << "old content that is longer than the new one";
    HtmlReport html;
    html.write("new");
    test::RecordingOperator op;
    CountingOpener opener;
    ASSERT_TRUE(saveHtmlReport(html, path, op, opener));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(opener.opened, std::vector<std::string>{path});

    // The parent folder "missing" is never created, so this write fails.
    const std::string blocked = (folder / "missing" / "x.htm").string();
    EXPECT_FALSE(saveHtmlReport(html, blocked, op, opener));
    EXPECT_EQ(opener.opened.size(), 1u);  // nothing opened after a failure
    ASSERT_FALSE(op.messages.empty());
    EXPECT_EQ(op.messages.back(), "Не могу записать в файл!");
    std::filesystem::remove_all(folder);
}

TEST(HtmlSave, CancelledChoiceWritesNothing) {
    test::RecordingOperator op;
    // A RecordingOperator with no queued file choice acts as a cancelled dialog; once a path is
    // queued, that path is returned.
    EXPECT_EQ(chooseHtmlFile(op, "ResultList", "HTML-files (*.htm)"), std::nullopt);
    op.fileChoices.push_back("/tmp/list.htm");
    EXPECT_EQ(chooseHtmlFile(op, "ResultList", "HTML-files (*.htm)"), "/tmp/list.htm");
}

}  // namespace
}  // namespace kestrelon
