/*
 * Lays a group's rows onto pages of the document. pagesForRows fixes the page count, and every
 * rowsPerPage rows a new framed page starts with the heading, the rule, the page number and the
 * column header. The rows step down from the layout's first row. The footer lines and both
 * signatures follow on the last page, from where the last row left off.
 */
#include "reports/PageFrame.h"

#include <cstdio>

#include "core/text/LanguageRows.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"

namespace kestrelon {
namespace {

constexpr double kHeadingXMm = 1, kHeadingYMm = 10;
constexpr double kRuleYMm = 18;
constexpr double kPageNumberXMm = 170, kPageNumberYMm = 1;
constexpr double kColumnHeaderYMm = 20;
constexpr double kRowXMm = 1;
constexpr double kFooterStepMm = 4;

std::string headingText(std::string_view name, std::string_view date) {
    char text[128];
    // The name is padded or cut to 10 columns; the date goes in with %.*s because a string_view
    // need not end in a terminator.
    std::snprintf(text, sizeof text, "%-10.10s %.*s", std::string(name).c_str(), static_cast<int>(date.size()),
                  date.data());
    return text;
}

Page framedPage(const PageGroup& group, const EventSettings& settings, int number, int count) {
    Page page;
    page.textAtMm(kHeadingXMm, kHeadingYMm, headingText(group.name, fieldText(settings.date)), PageFont::Heading);
    page.ruleAtMm(kRuleYMm);
    char pageText[32];
    std::snprintf(pageText, sizeof pageText, "Page %d/%d", number, count);
    page.textAtMm(kPageNumberXMm, kPageNumberYMm, pageText);
    page.textAtMm(kRowXMm, kColumnHeaderYMm, group.columnHeader);
    return page;
}

}  // namespace

int pagesForRows(int rows, const PageLayout& layout) {
    // Rounds up: 61 portrait rows give (61 + 59) / 60 = 2 pages, and no rows still give one page.
    return rows <= 0 ? 1 : (rows + layout.rowsPerPage - 1) / layout.rowsPerPage;
}

std::string signatureLine(std::string_view label, std::string_view name) {
    char text[128];
    std::snprintf(text, sizeof text, "%-18.18s%30s%.*s", std::string(label).c_str(), " ", static_cast<int>(name.size()),
                  name.data());
    return text;
}

void addGroupPages(PageDocument& document, const PageGroup& group, const EventSettings& settings) {
    const PageLayout layout = PageLayout::of(document.landscape);
    const int rows = static_cast<int>(group.rows.size());
    const int count = pagesForRows(rows, layout);
    double y = layout.firstRowMm;
    for (int row = 0; row < rows; ++row) {
        // In portrait, rows 0, 60, 120 and so on start a page, numbered row / rowsPerPage + 1.
        if (row % layout.rowsPerPage == 0) {
            document.pages.push_back(framedPage(group, settings, row / layout.rowsPerPage + 1, count));
            y = layout.firstRowMm;
        }
        document.pages.back().textAtMm(kRowXMm, y, group.rows[static_cast<std::size_t>(row)]);
        y += layout.rowStepMm;
    }
    // An empty group still gets one page to carry its footer.
    if (rows == 0) document.pages.push_back(framedPage(group, settings, 1, count));
    Page& last = document.pages.back();
    // A copy, so the signatures can be appended without changing the group.
    std::vector<std::string> closing = group.footer;
    closing.push_back(signatureLine(lang(row::kChiefJudge), fieldText(settings.chiefJudge)));
    closing.push_back(signatureLine(lang(row::kChiefSecretary), fieldText(settings.chiefSecretary)));
    for (std::string& line : closing) {
        last.textAtMm(kRowXMm, y, std::move(line));
        y += kFooterStepMm;
    }
}

}  // namespace kestrelon
