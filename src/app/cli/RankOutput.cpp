/*
 * Turns ranked sections into fixed-width text lines and writes them as a PDF, an HTML file, or
 * both. columnHeader and runnerLine share one set of column widths, so the heading sits over the
 * values; sectionLines numbers the runners of one section and footerOf adds its qualification
 * footer. The PDF path starts an offscreen Qt GUI and adds one group of pages per section. The
 * HTML path writes the head, the event heading, an index (text form only), every section and the
 * signatures. writeListOutputs runs each requested output and reports whether all of them
 * succeeded.
 */
#include "app/cli/RankOutput.h"

#include <cstdio>
#include <memory>

#include "core/text/LanguageRows.h"
#include "app/cli/OffscreenGui.h"
#include "core/services/Operator.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "platform/PagePainter.h"
#include "reports/HtmlReport.h"
#include "reports/PageFrame.h"

namespace kestrelon::cli {
namespace {


// Each title is cut and padded to the same width as its value in runnerLine (4, 25, 20, 5, 11, 6,
// 9, 10, then the rest), so the columns line up; change both formats together.
std::string columnHeader() {
    char text[200];
    std::snprintf(text, sizeof text, "%4s %-25.25s %-20.20s %5s %-11.11s %-6.6s %-9.9s %-10.10s %s",
                  lang(94).c_str(), lang(116).c_str(), lang(120).c_str(), lang(122).c_str(), lang(441).c_str(),
                  lang(495).c_str(), lang(348).c_str(), lang(56).c_str(), lang(215).c_str());
    return text;
}

// One line per listed runner; user texts escaped for HTML by the caller.
std::string runnerLine(const Competition& c, const SectionRunner& runner, int number) {
    const RunnerRecord& r = c.runners[runner.placed.slot];
    const ClubRecord* club = c.findClub(r.clubId);
    const std::string name(fieldText(r.name));
    const std::string clubName = club ? std::string(fieldText(club->name)) : std::string();
    char text[256];
    // A precision equal to the width (%-25.25s) pads short texts and cuts long ones, so a
    // 30-character name keeps its first 25 characters and the next column stays in place.
    std::snprintf(text, sizeof text, "%4d %-25.25s %-20.20s %5d %-11.11s %-6.6s %-9.9s %-10.10s %s", number,
                  name.c_str(), clubName.c_str(), r.bib, runner.resultText.c_str(), runner.placeText.c_str(),
                  runner.lagText.c_str(), (runner.qualification.rankText + runner.qualification.titleMark).c_str(),
                  runner.pointsText.c_str());
    return text;
}

std::vector<std::string> sectionLines(const Competition& c, const ResultSection& section) {
    std::vector<std::string> lines;
    int number = 0;
    // Counts from 1 within each section, so the first runner of every section is number 1.
    for (const SectionRunner& runner : section.runners) lines.push_back(runnerLine(c, runner, ++number));
    return lines;
}

std::vector<std::string> footerOf(const ResultSection& section) {
    // Sections without qualification data get no footer lines.
    return section.qualification ? section.qualification->footer : std::vector<std::string>{};
}

bool writePdfList(const Competition& c, const std::vector<ResultSection>& sections, const ListOutput& output) {
    // The returned object must outlive the drawing below; it is null when an application object
    // already exists, and that one is used instead.
    const auto gui = startOffscreenGui();
    PageDocument document;
    document.name = "ResultList";
    document.landscape = output.landscape;
    for (const ResultSection& section : sections) {
        addGroupPages(document, {section.name, columnHeader(), sectionLines(c, section), footerOf(section)}, c.settings);
    }
    std::string error;
    if (!writePdf(document, *output.pdf, error)) {
        std::fprintf(stderr, "kestrelon-cli rank: %s\n", error.c_str());
        return false;
    }
    return true;
}

void writeHtmlSection(HtmlReport& html, const Competition& c, const ResultSection& section) {
    // The table form puts each line in a row spanning 10 columns; the text form writes one pre
    // block in which every line starts with CRLF, after the underlined header.
    const bool table = html.form() == HtmlForm::Table;
    html.writeGroupAnchor(section.name);
    html.write(table ? "<tr><td colspan=10><h2>" : "<h2>");
    html.write(escapeHtml(section.name));
    html.write(table ? "</h2></td></tr>\r\n" : "</h2>\r\n<pre>\r\n");
    html.write(table ? "<tr><td colspan=10>" + escapeHtml(columnHeader()) + "</td></tr>\r\n"
                     : "<u><b>" + escapeHtml(columnHeader()) + "</b></u>");
    for (const std::string& line : sectionLines(c, section)) {
        html.write(table ? "<tr><td colspan=10>" + escapeHtml(line) + "</td></tr>\r\n" : "\r\n" + escapeHtml(line));
    }
    for (const std::string& line : footerOf(section)) {
        html.write(table ? "<tr><td colspan=10>" + escapeHtml(line) + "</td></tr>\r\n" : "\r\n" + escapeHtml(line));
    }
    // Only the text form opened a pre block, so only it closes one.
    if (!table) html.write("\r\n</pre>\r\n");
}

bool writeHtmlList(const Competition& c, const std::vector<ResultSection>& sections, const ListOutput& output,
                   Operator& op) {
    HtmlReport html(output.htmlTable ? HtmlForm::Table : HtmlForm::Text);
    html.writeHead("Result list", true);
    html.writeEventHeading(c.settings, lang(row::kResultList));
    std::vector<std::string> names;
    for (const ResultSection& section : sections) names.push_back(section.name);
    // The group index is written in the text form only.
    if (!output.htmlTable) html.writeGroupIndex(names);
    for (const ResultSection& section : sections) writeHtmlSection(html, c, section);
    html.writeSignatures(c.settings);
    html.finish();
    LeaveReportInPlace leave;  // no desktop to open it on
    return saveHtmlReport(html, *output.html, op, leave);
}

}  // namespace

bool writeListOutputs(const Competition& c, const std::vector<ResultSection>& sections, const ListOutput& output,
                      Operator& op) {
    bool ok = true;
    // The call comes before `&& ok`, so the HTML file is still written when the PDF failed; ok
    // stays false once any output fails.
    if (output.pdf) ok = writePdfList(c, sections, output) && ok;
    if (output.html) ok = writeHtmlList(c, sections, output, op) && ok;
    return ok;
}

}  // namespace kestrelon::cli
