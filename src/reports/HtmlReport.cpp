/*
 * Builds an HTML report by appending to one string: the head and style, the event heading,
 * optional group links and anchors, the signatures and the closing tags, in the order the caller
 * writes them. The form chosen at construction decides whether the heading opens a bordered table
 * that writeSignatures later closes, or whether the signatures go into a pre block. saveHtmlReport
 * writes the finished text through an AtomicFileWriter and only then hands the path to the opener.
 */
#include "reports/HtmlReport.h"

#include <cstdio>

#include "core/text/LanguageRows.h"
#include "core/file/AtomicFile.h"
#include "core/services/Operator.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"

namespace kestrelon {
namespace {

constexpr std::size_t kTitleLines = 10;

// Fills a pattern with three %s: a, one space and b. The first snprintf only measures; the string
// gets one extra byte for the terminator, which pop_back removes.
std::string format(const char* pattern, std::string_view a, std::string_view b) {
    const std::string first(a), second(b);
    const int size = std::snprintf(nullptr, 0, pattern, first.c_str(), " ", second.c_str());
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, first.c_str(), " ", second.c_str());
    text.pop_back();
    return text;
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Works byte by byte, so cp1251 letters pass through unchanged.
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

void HtmlReport::writeHead(std::string_view title, bool paragraphStyle) {
    m_text += "<html><head>\r\n";
    m_text += "<meta content=\"text/html; charset=windows-1251\" http-equiv=\"Content-Type\">\r\n";
    m_text += "<title>Kestrelon - " + escapeHtml(title) + "</title>\r\n";
    m_text += "<style type=\"text/css\">\r\n";
    m_text += "<!--\r\n";
    m_text += "body {\t\tmargin-left:10;margin-top:10;}\r\n";
    m_text += "A:hover {color:#FF0000;}\r\n";
    m_text += "H1  {font-family: Arial, Helvetica, sans-serif;font-size: 12pt;font-weight: bold;color: #333366;"
              "text-align: center;}\r\n";
    m_text += "H2  {font-family: Arial, Helvetica, sans-serif;font-size: 12pt;font-weight: bold;color: #FF0000;"
              "text-align: left;  }\r\n";
    if (paragraphStyle) {
        m_text += "p, .text  {font-family: Arial, Helvetica, sans-serif;font-size: 9pt;font-weight: regular;"
                  "color: #000000;text-align: justify;}\r\n";
    }
    m_text += "-->\r\n</style>\r\n</head><body link=\"#00A5DE\" vlink=\"#00A5DE\">\r\n";
}

void HtmlReport::writeEventHeading(const EventSettings& settings, std::string_view listTitle) {
    // In table form the heading is one cell spanning ten columns; the table stays open for the
    // rows that follow.
    if (m_form == HtmlForm::Table) m_text += "<table border=1><tr><td colspan=10>";
    m_text += "<h1>";
    for (std::size_t i = 0; i < kTitleLines; ++i) {
        const std::string_view line = fieldText(settings.title[i]);
        // Empty title lines add nothing, not even a break.
        if (!line.empty()) m_text += escapeHtml(line) + "<br>\r\n";
    }
    const std::string_view date = fieldText(settings.date);
    const std::string_view venue = fieldText(settings.venue);
    if (!date.empty()) m_text += escapeHtml(date) + ", ";
    if (!venue.empty()) m_text += escapeHtml(venue) + "<br>\r\n";
    m_text += "<br>" + escapeHtml(listTitle) + "\r\n";
    m_text += "</h1>\r\n";
    if (m_form == HtmlForm::Table) m_text += "</td></tr>\r\n";
}

void HtmlReport::writeGroupIndex(const std::vector<std::string>& groupNames) {
    m_text += "\r\n<hr><p>";
    for (const std::string& name : groupNames) {
        const std::string escaped = escapeHtml(name);
        // Link and anchor use the same escaped name, so the href matches what writeGroupAnchor
        // writes.
        m_text += "<a href=\"#" + escaped + "\">" + escaped + "</a> ";
    }
    m_text += "</p><hr>\r\n";
}

void HtmlReport::writeGroupAnchor(std::string_view groupName) {
    m_text += "<a name=\"" + escapeHtml(groupName) + "\"></a>\r\n";
}

void HtmlReport::writeSignatures(const EventSettings& settings) {
    const std::string judge = escapeHtml(fieldText(settings.chiefJudge));
    const std::string secretary = escapeHtml(fieldText(settings.chiefSecretary));
    if (m_form == HtmlForm::Text) {
        m_text += format("\r\n<pre>%-18.18s%30s%s", lang(row::kChiefJudge), judge);
        m_text += format("\r\n%-18.18s%30s%s</pre>", lang(row::kChiefSecretary), secretary);
        return;
    }
    // Each signature becomes a row, with the label cut to 18 characters and the name, five columns
    // each. After both rows the table opened by writeEventHeading is closed.
    for (const auto& [label, name] : {std::pair{lang(row::kChiefJudge), judge}, {lang(row::kChiefSecretary), secretary}}) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%-18.18s", label.c_str());
        m_text += "<tr><td colspan=5>" + std::string(cell) + "</td><td colspan=5>" + name + "</td></tr>\r\n";
    }
    m_text += "</table>\r\n";
}

void HtmlReport::finish() { m_text += "\r\n</body>\r\n</html>\r\n"; }

std::optional<std::string> chooseHtmlFile(Operator& op, std::string_view defaultName, std::string_view filter) {
    return op.chooseSaveFile({}, std::string(defaultName) + ".htm", filter);
}

bool saveHtmlReport(const HtmlReport& report, const std::string& path, Operator& op, ReportOpener& opener) {
    AtomicFileWriter file(path);
    // The chain stops at the first failure: nothing is written to an unopened file and no commit
    // follows a failed write. The old file is therefore replaced only by a complete report, and
    // the opener runs only after that.
    const bool written = file.isOpen() && file.write(report.text().data(), report.text().size()) && file.commit();
    if (!written) {
        op.message(lang(row::kCannotWrite));
        return false;
    }
    opener.open(path);
    return true;
}

}  // namespace kestrelon
