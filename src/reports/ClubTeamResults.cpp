/*
 * Builds the club-team HTML report in one pass: head, event heading, a table whose header and club
 * rows follow the same column rules, one preformatted section per category, the signatures and the
 * closing tags. ClubTeamOptions chooses the columns: showCounts adds a count column after each
 * points column, and acrossCategories replaces the per-category columns with a single count before
 * the total.
 */
#include "reports/ClubTeamResults.h"

#include <cstdio>
#include <cstdlib>

#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "evaluation/Ranking.h"

namespace kestrelon {
namespace {

template <class... Args>
std::string textf(const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the untruncated length, so it is clamped to the 255 characters the buffer
    // holds; a failed or empty format gives an empty string.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

// Tenths as a decimal with a comma: 125 gives "<td>12,5</td>".
std::string tenthsCell(int tenths) { return textf("<td>%d,%d</td>", tenths / 10, std::abs(tenths % 10)); }

std::string clubCell(const ClubRecord& club, bool representative) {
    std::string text = escapeHtml(fieldText(club.name));
    const std::string_view leader = fieldText(club.representative);
    if (representative && !leader.empty()) text += " / " + escapeHtml(leader);
    return "<tr><td>" + text + "</td>";
}

std::string headerRow(const ClubScoreTable& table, const ClubTeamOptions& o) {
    std::string h = "<table>\r\n<tr><td>" + lang(row::kClub) + "</td>";
    const std::string count = o.showCounts ? "<td>(" + lang(row::kN) + ")</td>" : std::string();
    if (!o.acrossCategories) {
        for (const ClubTeamCategory& category : table.categories) h += "<td>" + escapeHtml(category.name) + "</td>" + count;
    } else {
        h += count;
    }
    return h + "<td>" + lang(row::kTotal) + "</td></tr>\r\n";
}

std::string clubRow(const ClubRecord& club, const ClubTeamRow& row, const ClubTeamOptions& o) {
    std::string text = clubCell(club, o.representative);
    for (const ClubTeamCell& cell : row.cells) {
        if (!cell.hasRunners) {
            // An empty cell still fills as many columns as a scored one, so later columns stay
            // under their headers.
            text += o.showCounts ? "<td>&nbsp;</td><td>&nbsp;</td>" : "<td>&nbsp;</td>";
            continue;
        }
        text += tenthsCell(cell.pointsTenths);
        if (o.showCounts) text += textf("<td>(%d)</td>", cell.counted);
    }
    if (o.acrossCategories && o.showCounts) text += textf("<td>(%d)</td>", row.counted);
    return text + tenthsCell(row.totalTenths) + "</tr>\r\n";
}

// The ranked runners of a category: number, name, places as the list kind asks, points, club.
std::string categorySection(const Competition& c, const ClubTeamCategory& category, const ClubTeamOptions& o) {
    std::string text = "<h2>" + escapeHtml(category.name) + "</h2>\r\n<pre>\r\n";
    int number = 0;
    for (const ClubTeamRunner& runner : category.runners) {
        const RunnerRecord& r = c.runners[runner.placed.slot];
        const ClubRecord* club = c.findClub(r.clubId);
        // The name is padded or cut to 25 characters before escaping, so an entity is never cut in
        // half.
        text += textf("%4d ", ++number) + escapeHtml(textf("%-25.25s", std::string(fieldText(r.name)).c_str()));
        text += placeText(r, runner.placed, o.kind);
        // Any status but StatusOk shows a fixed zero instead of the runner's points.
        text += r.status == StatusOk ? pointsText(runner.pointsTenths) : std::string("   0  ");
        if (club) text += " " + escapeHtml(fieldText(club->name));
        text += "\r\n";
    }
    return text + "</pre>\r\n";
}

}  // namespace

HtmlReport clubTeamResultsHtml(const Competition& c, const ClubScoreTable& table, const ClubTeamOptions& o) {
    const std::string title = lang(row::kTEAMRESULTLIST);
    HtmlReport html;
    html.writeHead(title, false);
    html.writeEventHeading(c.settings, title);
    html.write(headerRow(table, o));
    std::size_t i = 0;
    for (const ClubRecord& club : c.clubs) {
        // i counts clubs, not rows: a club gets a line only when the row at its own index carries
        // its id, so table.rows must follow c.clubs one for one. A club whose row is elsewhere is
        // left out.
        if (i < table.rows.size() && table.rows[i].clubId == club.id) html.write(clubRow(club, table.rows[i], o));
        ++i;
    }
    html.write("</table>\r\n");
    for (const ClubTeamCategory& category : table.categories) html.write(categorySection(c, category, o));
    html.writeSignatures(c.settings);
    html.finish();
    return html;
}

}  // namespace kestrelon
