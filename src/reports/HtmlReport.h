#pragma once
// The HTML form of every list: Windows-1251 text with CR LF line ends, a fixed head and style
// block, the event heading, the index bar of the groups with their anchors, the signatures and
// the closing tags. Texts typed by users (names, clubs, categories, titles) are escaped, so a
// name can never add markup. The report is built in memory and saved at once.
//
//   HtmlReport html(HtmlForm::Text);
//   html.writeHead("Result list", true);
//   html.writeEventHeading(settings, lang(568));
//   ... html.writeGroupAnchor(name); html.write(escapeHtml(line) + "\r\n"); ...
//   html.writeSignatures(settings);
//   html.finish();
//   saveHtmlReport(html, path, op, opener);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {

class Operator;

// Text: preformatted lines in `pre` blocks. Table: the result list laid out as a table.
enum class HtmlForm { Text, Table };

// &, <, > and " as entities; everything else unchanged.
std::string escapeHtml(std::string_view cp1251);

class HtmlReport {
public:
    explicit HtmlReport(HtmlForm form = HtmlForm::Text) : m_form(form) {}

    HtmlForm form() const { return m_form; }

    // The head up to the opening body tag; title goes into "<title>Kestrelon - title</title>".
    // paragraphStyle adds the "p, .text" style of the result lists.
    void writeHead(std::string_view title, bool paragraphStyle);
    // The title lines, date and venue of the event and the list title, as the h1 heading.
    void writeEventHeading(const EventSettings& settings, std::string_view listTitle);
    // The bar of links to every group that gets a section.
    void writeGroupIndex(const std::vector<std::string>& groupNames);
    // The target of a group's index link, written before its section.
    void writeGroupAnchor(std::string_view groupName);
    // The chief judge and the chief secretary; in table form also the end of the table.
    void writeSignatures(const EventSettings& settings);
    // The closing tags.
    void finish();

    // Report lines as they are: the caller escapes user texts in them.
    void write(std::string_view text) { m_text += text; }
    const std::string& text() const { return m_text; }

private:
    HtmlForm m_form;
    std::string m_text;
};

// Where a finished report goes: the desktop's open action in the program, nothing in scripts.
class ReportOpener {
public:
    virtual ~ReportOpener() = default;
    virtual void open(const std::string& path) = 0;
};

class LeaveReportInPlace : public ReportOpener {
public:
    void open(const std::string&) override {}
};

// The save dialog of an HTML report: the report's default name ("ResultList", "StartList") with
// ".htm" and its filter ("HTML-files (*.htm)"). nullopt when cancelled: nothing is written.
std::optional<std::string> chooseHtmlFile(Operator& op, std::string_view defaultName, std::string_view filter);

// Writes the report to path as a whole (an old file is replaced) and opens it. A file that
// cannot be written shows "Не могу записать в файл!" and leaves any old file as it was.
bool saveHtmlReport(const HtmlReport& report, const std::string& path, Operator& op, ReportOpener& opener);

}  // namespace kestrelon
