/*
 * Builds the club extracts, the runners' punching cards and the relay start list from the
 * competition tables. Extracts are made in two steps. clubExtracts groups and numbers the runners
 * and totals the fees and rented cards into ClubExtract records. extractPages then lays each
 * extract onto pages of at most 55 rows, each with a heading and column header, and adds a footer
 * after the last row. The punching cards follow each other down the page, each as tall as its
 * lines of 10 mm cells need. The relay list is HTML text in one pre block, one section per team.
 */
#include "reports/StartDocuments.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"

namespace kestrelon {
namespace {

// Rows per extract page. Row 0, 55, 110 and so on of a club start a new page.
constexpr int kExtractRowsPerPage = 55;
// Vertical distance between text lines on the extract pages, also used for the footer lines.
constexpr double kRowStepMm = 4;

// Formats into a 256-byte buffer; snprintf cuts any longer output to fit.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

std::string str(std::string_view text) {
    return std::string(text);
}

// Orders by the low 24 bits of the start time, then by bib, so runners starting together are
// listed by number.
bool startsBefore(const RunnerRecord* a, const RunnerRecord* b) {
    const std::uint32_t ta = a->startTime & 0xFFFFFF, tb = b->startTime & 0xFFFFFF;
    return ta != tb ? ta < tb : a->bib < b->bib;
}

// The widths here match the fields of extractRow, with a blank 4-wide column over the row numbers.
// The card column is included only when extractRow also prints it.
std::string extractHeader(const ExtractOptions& o) {
    std::string h = format("%4s %-25.25s %-4.4s %-5.5s %-4.4s %-8.8s ", "", lang(row::kFullName).c_str(),
                           lang(row::kQualification).c_str(), lang(row::kBib122).c_str(),
                           lang(row::kYear).c_str(), lang(row::kStart).c_str());
    if (o.cardNumbers) h += format("%-8.8s ", lang(row::kCard).c_str());
    h += format("%-6.6s ", lang(row::kCategory).c_str());
    return h;
}

// Also adds to the extract's totals: each rented card counts once, and with fees the runner's fee
// is added. So the totals are complete only after every row has been built.
std::string extractRow(const Competition& c, const RunnerRecord& r, int number,
                       const ExtractOptions& o, ClubExtract& extract) {
    // With relay numbers, 1234 shows as "234.1". Otherwise the bib is right-aligned in 5.
    const std::string bib =
        o.relayNumbers ? relayNumber(r.bib) : format("%5d", static_cast<int>(r.bib));
    // A birth year of 0 becomes four blanks, keeping the start column in place.
    const std::string year =
        r.birthYear ? format("%4d", static_cast<int>(r.birthYear)) : std::string("    ");
    std::string row = format("%4d %-25.25s %-4.4s %5s %s %-8.8s ", number,
                             str(fieldText(r.name)).c_str(), str(qualificationName(r.rank)).c_str(),
                             bib.c_str(), year.c_str(), timeToText(r.startTime & 0xFFFFFF).c_str());
    // Nine blanks when there is no card number, the width of "%8lu ".
    if (o.cardNumbers)
        row +=
            r.cardNumber ? format("%8lu ", static_cast<unsigned long>(r.cardNumber)) : "         ";
    const CategoryRecord* category = c.findCategory(r.categoryId);
    row += format("%-6.6s ", category ? str(fieldText(category->name)).c_str() : "");
    // A runner without the own-card flag is counted as renting a card and marked in the row.
    if ((r.feeFlags & kFeeOwnCard) == 0) {
        row += lang(row::kRent) + " ";
        ++extract.rentedCards;
    }
    // A runner with no category gets no fee, even when fees are asked for.
    if (o.fees && category) {
        const int fee = runnerFee(*category, r);
        row += format("%5d", fee);
        extract.fees += fee;
    }
    return row;
}

std::string signatureText(const ClubExtract& extract) {
    // The representative's name is printed after 30 blanks, between slashes and cut to 22
    // characters, giving a line to sign on.
    return format("%s %30s/%-22.22s/",
                  lang(row::kClubRepresentative).c_str(), " ",
                  extract.representative.c_str());
}

// Starts a page for an extract and leaves y just below the column header, where the caller writes
// the first row. The signature goes at the top only on the club's first page.
Page extractPage(const ClubExtract& extract, const std::string& header, const ExtractOptions& o,
                 bool first, double& y) {
    Page page;
    page.textAtMm(1, 1, lang(row::kStartExtractsHeading), PageFont::Heading);
    page.textAtMm(1, 12, extract.clubName);
    y = 18;
    if (first && o.signature && o.representativeTop) {
        page.textAtMm(1, y, signatureText(extract));
        y += kRowStepMm;
    }
    page.ruleAtMm(y + 1);
    page.textAtMm(1, y + 2, header);
    // Moves past the rule and header. Without the signature y ends at 18 + 7 = 25 mm; with it, at
    // 29 mm.
    y += 2 + kRowStepMm + 1;
    return page;
}

}  // namespace

std::string relayNumber(int bib) {
    // bib / 1000 has no upper width, so 12345 gives "345.12" and 56 gives " 56.0".
    return format("%3d.%1d", bib % 1000, bib / 1000);
}

int runnerFee(const CategoryRecord& category, const RunnerRecord& runner) {
    // Bit 1 picks own card over rented and bit 0 picks reduced over normal. For example, 3 gives
    // feeOwnReduced.
    switch (runner.feeFlags & 0x03) {
        case 0:
            return category.feeRentNormal;
        case 1:
            return category.feeRentReduced;
        case 2:
            return category.feeOwnNormal;
        default:
            return category.feeOwnReduced;
    }
}

std::string nothingToPrintMessage() {
    return lang(row::kCancelled) + "\n" + lang(row::kNothing);
}

// Runners whose club is not in the club table appear in no extract unless currentRunners puts
// every runner into a single extract under key 0.
std::vector<ClubExtract> clubExtracts(const Competition& c, const ExtractOptions& o) {
    std::map<int, std::vector<const RunnerRecord*>> byClub;
    for (const RunnerRecord& r : c.runners) {
        if (o.onlyMarkedRunners && !r.marked) continue;
        byClub[o.currentRunners ? 0 : r.clubId].push_back(&r);
    }
    std::vector<ClubExtract> extracts;
    // Skips clubs without runners, so every extract has at least one row. extractPages relies on
    // this when it writes to the last page.
    auto add = [&](int id, std::string name, std::string representative) {
        auto found = byClub.find(id);
        if (found == byClub.end() || found->second.empty()) return;
        std::stable_sort(found->second.begin(), found->second.end(), startsBefore);
        // Rows are numbered from 1 in start order.
        ClubExtract extract{std::move(name), std::move(representative), {}, 0, 0};
        int number = 0;
        for (const RunnerRecord* r : found->second)
            extract.rows.push_back(extractRow(c, *r, ++number, o, extract));
        extracts.push_back(std::move(extract));
    };
    if (o.currentRunners) {
        add(0, lang(row::kCurrent), {});
        return extracts;
    }
    // Extracts follow the order of the club table.
    for (const ClubRecord& club : c.clubs) {
        if (o.onlyMarkedClubs && !club.marked) continue;
        add(club.id, str(fieldText(club.name)), str(fieldText(club.representative)));
    }
    return extracts;
}

// No extracts means no pages.
PageDocument extractPages(const Competition& c, const ExtractOptions& o) {
    PageDocument document;
    document.name = "Extracts";
    const std::string header = extractHeader(o);
    for (const ClubExtract& extract : clubExtracts(c, o)) {
        // extractPage sets y when row 0 starts the first page, so the 0 here is always
        // overwritten.
        double y = 0;
        for (std::size_t row = 0; row < extract.rows.size(); ++row) {
            if (row % kExtractRowsPerPage == 0)
                document.pages.push_back(extractPage(extract, header, o, row == 0, y));
            document.pages.back().textAtMm(1, y, extract.rows[row]);
            y += kRowStepMm;
        }
        // The footer follows the last row on that club's last page. Its order is: rule, fee total
        // (with fees), rented cards, free text, then the signature when it is not at the top.
        Page& last = document.pages.back();
        last.ruleAtMm(y);
        y += 2;
        std::vector<std::string> footer;
        if (o.fees)
            footer.push_back(
                format(lang(row::kStartFeeD).c_str(), extract.fees));
        footer.push_back(format(lang(row::kRentedSICards).c_str(),
                                extract.rentedCards));
        if (!o.textAfter.empty()) footer.push_back(o.textAfter);
        if (o.signature && !o.representativeTop) footer.push_back(signatureText(extract));
        for (const std::string& line : footer) {
            last.textAtMm(1, y, line);
            y += kRowStepMm;
        }
    }
    return document;
}

PageDocument runnerCardPages(const Competition& c, const RunnerCardOptions& o) {
    // Sizes in millimetres: the card height with one line of cells, the cell side, the usable page
    // height and the number of cells per line.
    constexpr double kCardHeightMm = 34, kCellMm = 10, kPageHeightMm = 270, kCellsPerLine = 19;
    PageDocument document;
    document.name = "RunnerCards";
    std::vector<const RunnerRecord*> runners;
    for (const RunnerRecord& r : c.runners) {
        if (!o.onlyMarkedRunners || r.marked) runners.push_back(&r);
    }
    // Stable sort by club table position keeps start order within each club. Runners whose club is
    // missing from the table get position i, one past the last, and go to the end.
    if (o.newSheetPerClub) {
        std::map<int, int> clubOrder;
        int i = 0;
        for (const ClubRecord& club : c.clubs) clubOrder.emplace(club.id, i++);
        std::stable_sort(
            runners.begin(), runners.end(), [&](const RunnerRecord* a, const RunnerRecord* b) {
                const auto ca = clubOrder.find(a->clubId), cb = clubOrder.find(b->clubId);
                return (ca == clubOrder.end() ? i : ca->second) <
                       (cb == clubOrder.end() ? i : cb->second);
            });
    }
    // y starts at the page height, so the first card never fits and always opens the first page.
    double y = kPageHeightMm;
    int lastClub = -1;
    for (const RunnerRecord* r : runners) {
        const CategoryRecord* category = c.findCategory(r->categoryId);
        const CourseRecord* course = category ? c.findCourse(category->courseId) : nullptr;
        // Either the course's control count, clamped to the controls array, or the asked count
        // plus two unlabelled reserve cells. A runner without a course gets no cells when counting
        // from the course.
        const int cells =
            o.cellsFromCourse
                ? (course ? std::clamp(course->controlCount, 0, kCourseMaxControls) : 0)
                : o.cellCount + 2;
        // Lines of cells, rounded up and never fewer than one. With 25 cells there are 2 lines, so
        // the card is 34 + 10 = 44 mm.
        const int lines = std::max(
            1, (cells + static_cast<int>(kCellsPerLine) - 1) / static_cast<int>(kCellsPerLine));
        const double height = kCardHeightMm + (lines - 1) * kCellMm;
        // The lastClub != -1 test keeps the first card from counting as a club change.
        const bool newClub = o.newSheetPerClub && r->clubId != lastClub && lastClub != -1;
        if (y + height > kPageHeightMm || newClub) {
            document.pages.emplace_back();
            y = 5;
        }
        lastClub = r->clubId;
        Page& page = document.pages.back();
        const ClubRecord* club = c.findClub(r->clubId);
        const std::string clubText = club ? " " + str(fieldText(club->name)) : std::string();
        const std::string categoryText =
            category ? " " + str(fieldText(category->name)) : std::string();
        page.textAtMm(
            2, y,
            format("\xB9 %4d %-25.25s%s%s ", static_cast<int>(r->bib),
                   str(fieldText(r->name)).c_str(), clubText.c_str(), categoryText.c_str()));
        for (int cell = 0; cell < cells; ++cell) {
            // The cell's column and line within a grid of 19 per line, starting at x = 2 mm and 6
            // mm below the card's text line.
            const double x = 2 + (cell % static_cast<int>(kCellsPerLine)) * kCellMm;
            const double top = y + 6 + (cell / static_cast<int>(kCellsPerLine)) * kCellMm;
            page.moveToMm(x, top);
            page.lineToMm(x + kCellMm, top);
            page.lineToMm(x + kCellMm, top + kCellMm);
            page.lineToMm(x, top + kCellMm);
            page.lineToMm(x, top);
            // Reserve cells are the two past cellCount and stay unlabelled.
            const bool reserve = !o.cellsFromCourse && cell >= o.cellCount;
            // The cell < kCourseMaxControls test keeps a large cellCount from reading past the
            // controls array. Such cells get code 0.
            const int code = course && cell < kCourseMaxControls ? course->controls[cell] : 0;
            std::string label;
            // Position gives "3"; ControlCode gives "31", or nothing for code 0; Both gives
            // "3(31)".
            if (reserve)
                label = "";
            else if (o.label == CellLabel::Position)
                label = std::to_string(cell + 1);
            else if (o.label == CellLabel::ControlCode)
                label = code ? std::to_string(code) : std::string();
            else
                label = format("%d(%d)", cell + 1, code);
            page.textAtMm(x + 0.5, top + 0.5, label);
        }
        // The frame of the card.
        page.moveToMm(1, y - 1);
        page.lineToMm(200, y - 1);
        y += height;
    }
    return document;
}

// Lists every runner, with no marked filter, grouped by clubId as teams. Clubs come in table
// order, then ids without a club record in ascending order.
HtmlReport relayStartListHtml(const Competition& c, bool representative, bool cardNumbers) {
    HtmlReport html(HtmlForm::Text);
    html.writeHead("Relay start list", false);
    html.writeEventHeading(c.settings, lang(row::kRelayStart));
    std::map<int, std::vector<const RunnerRecord*>> teams;
    for (const RunnerRecord& r : c.runners) teams[r.clubId].push_back(&r);
    html.write("<pre>");
    const std::string team = lang(row::kTeamHeading);
    auto teamSection = [&](int id, const ClubRecord* club) {
        auto found = teams.find(id);
        if (found == teams.end()) return;
        // Puts each team's legs in heat order. Runners with the same heat keep their table order.
        std::stable_sort(
            found->second.begin(), found->second.end(),
            [](const RunnerRecord* a, const RunnerRecord* b) { return a->heat < b->heat; });
        const std::string name = club ? str(fieldText(club->name)) : std::string();
        // A team without a name is anchored and titled by its id.
        html.writeGroupAnchor(name.empty() ? std::to_string(id) : name);
        html.write(name.empty() ? format("\r\n<h2>%s (ID): %d</h2>", escapeHtml(team).c_str(), id)
                                : format("\r\n<h2>%s: %s</h2>", escapeHtml(team).c_str(),
                                         escapeHtml(name).c_str()));
        std::string header = "\r\n<b>      \xB9   " + format("%-25.25s", lang(row::kFullName).c_str()) +
                             " " + lang(row::kQualification) + "  " + lang(row::kYear) + "  ";
        // With the representative column the club field is widened to 40, to cover the name and
        // representative columns written below.
        header += format(representative ? "%-40.40s" : "%-20.20s", lang(120).c_str());
        if (cardNumbers) header += " " + lang(row::kCard) + " ";
        html.write(escapeHtml(header) + "</b>");
        for (const RunnerRecord* r : found->second) {
            const std::string year = r->birthYear ? std::to_string(r->birthYear) : std::string();
            const std::string card =
                cardNumbers && r->cardNumber ? std::to_string(r->cardNumber) : std::string();
            std::string line =
                format("   %6s %-25.25s %-4.4s %-4.4s %-20.20s", relayNumber(r->bib).c_str(),
                       str(fieldText(r->name)).c_str(), str(qualificationName(r->rank)).c_str(),
                       year.c_str(), name.c_str());
            if (representative)
                line +=
                    format("%-20.20s", club ? str(fieldText(club->representative)).c_str() : "");
            line += format(" %-7.7s ", card.c_str());
            html.write("\r\n" + escapeHtml(line));
        }
        // Erasing the printed team shows each team once and lets the loop over the remaining ids
        // end.
        teams.erase(found);
    };
    for (const ClubRecord& club : c.clubs) teamSection(club.id, &club);
    while (!teams.empty()) teamSection(teams.begin()->first, nullptr);
    // The closing lines name the chief judge and chief secretary, each after a fixed-width label
    // and 30 blanks.
    html.write(format("\r\n%-18.18s %30s%s", lang(row::kChiefJudge).c_str(), " ",
                      escapeHtml(fieldText(c.settings.chiefJudge)).c_str()));
    html.write(format("\r\n%-18.18s %30s%s", lang(row::kChiefSecretary).c_str(), " ",
                      escapeHtml(fieldText(c.settings.chiefSecretary)).c_str()));
    html.write("\r\n</pre></body></html>\r\n");
    return html;
}

}  // namespace kestrelon
