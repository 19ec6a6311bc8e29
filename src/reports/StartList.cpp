/*
 * Builds the start list, from the same sections, as printed pages or as HTML text.
 * startListSections filters and groups the runners by category or course and orders each group by
 * start time and bib. startListPages and startListHtml then format each runner through appendRow,
 * whose fixed-width fields line up under the columns of startListHeader. A Lookup built once per
 * list resolves the club and category ids of every row. With extended HTML the head gains a
 * viewport and a table style, and a table of all runners by start time follows the sections.
 */
#include "reports/StartList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "core/text/LanguageRows.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"
#include "reports/PageFrame.h"

namespace kestrelon {
namespace {

// Positions in millimetres of the page heading, its rule, the page number, the column header and
// the left edge of the rows.
constexpr double kHeadingXMm = 1, kHeadingYMm = 10, kRuleYMm = 18;
constexpr double kPageNumberXMm = 170, kPageNumberYMm = 1, kColumnHeaderYMm = 20, kRowXMm = 1;

std::string text(std::string_view value) {
    return std::string(value);
}

// Appends only what snprintf wrote. Output longer than 159 characters is cut, and an error (n < 0)
// appends nothing.
template <class... Args>
void appendf(std::string& out, const char* format, Args... args) {
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Clubs and categories by id, found once per list instead of once per row.
struct Lookup {
    // emplace keeps the first record when two records share an id.
    explicit Lookup(const Competition& c) {
        for (const ClubRecord& club : c.clubs) clubs.emplace(club.id, &club);
        for (const CategoryRecord& category : c.categories)
            categories.emplace(category.id, &category);
    }
    const ClubRecord* club(int id) const {
        const auto found = clubs.find(id);
        return found == clubs.end() ? nullptr : found->second;
    }
    const CategoryRecord* category(int id) const {
        const auto found = categories.find(id);
        return found == categories.end() ? nullptr : found->second;
    }
    std::unordered_map<int, const ClubRecord*> clubs;
    std::unordered_map<int, const CategoryRecord*> categories;
};

std::string rowText(const Lookup& lookup, const RunnerRecord& r, int number,
                    const StartListOptions& o, bool html);

bool categoryMarked(const CategoryRecord& c) {
    return (c.flags & kCategoryMarked) != 0;
}

// Only the low 24 bits of a start time are the time.
std::string startTimeText(std::uint32_t time) {
    return timeToText(time & 0xFFFFFF);
}

// The page frame of a printed list: the section name and date, a rule, the page number and the
// column header. The start list ends each section with a rule and no signatures.
Page framedPage(const std::string& name, const EventSettings& settings, const std::string& header,
                int number, int count) {
    Page page;
    std::string heading;
    // The section name is cut or padded to 10 characters, followed by the event date.
    appendf(heading, "%-10.10s %s", name.c_str(), text(fieldText(settings.date)).c_str());
    page.textAtMm(kHeadingXMm, kHeadingYMm, heading, PageFont::Heading);
    page.ruleAtMm(kRuleYMm);
    std::string pageText;
    // number and count are 1-based within the section, e.g. "Page 2/3".
    appendf(pageText, "Page %d/%d", number, count);
    page.textAtMm(kPageNumberXMm, kPageNumberYMm, pageText);
    page.textAtMm(kRowXMm, kColumnHeaderYMm, header);
    return page;
}

// The start officials' view: every runner of the list by start minute, in a narrow table.
void writeStartMinutes(HtmlReport& html, const Lookup& lookup,
                       const std::vector<StartSection>& sections) {
    // Each entry keeps a pointer to its section's name, which stays valid while the sections
    // vector lives.
    std::vector<std::pair<const RunnerRecord*, const std::string*>> all;
    for (const StartSection& section : sections) {
        for (const RunnerRecord* r : section.runners) all.emplace_back(r, &section.name);
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        const std::uint32_t ta = a.first->startTime & 0xFFFFFF, tb = b.first->startTime & 0xFFFFFF;
        return ta != tb ? ta < tb : a.first->bib < b.first->bib;
    });
    const std::string title = lang(row::kStartByMinute);
    html.writeGroupAnchor(title);
    html.write("<h2>" + escapeHtml(title) + "</h2>\r\n<table class=\"start\">");
    // A masked time never exceeds 0xFFFFFF, so the first runner always gets a time header row.
    // After that, a header row appears once for each distinct start time.
    std::uint32_t shown = 0xFFFFFFFF;
    for (const auto& [r, section] : all) {
        const std::uint32_t t = r->startTime & 0xFFFFFF;
        if (t != shown) {
            shown = t;
            html.write("\r\n<tr><th colspan=4>" + startTimeText(t) + "</th></tr>");
        }
        const ClubRecord* club = lookup.club(r->clubId);
        std::string row = "\r\n<tr><td>" + std::to_string(r->bib) + "</td><td>" +
                          escapeHtml(fieldText(r->name)) + "</td><td>" + escapeHtml(*section) +
                          "</td><td>" + (club ? escapeHtml(fieldText(club->name)) : std::string()) +
                          "</td></tr>";
        html.write(row);
    }
    html.write("\r\n</table>\r\n");
}

// The head of the report, with the phone's viewport and a compact table style when extended.
void writeHead(HtmlReport& html, bool extended) {
    // Builds the standard head in a scratch report so the text can be edited before it is written.
    HtmlReport head;
    head.writeHead("Start list", false);
    std::string headText = head.text();
    if (extended) {
        // The viewport goes before the first "<style". The table and pre rules go before the first
        // "-->". If either marker is missing, that insertion is skipped and the head stays as
        // built.
        const std::size_t at = headText.find("<style");
        if (at != std::string::npos) {
            headText.insert(
                at, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n");
        }
        const std::size_t end = headText.find("-->");
        if (end != std::string::npos) {
            headText.insert(
                end,
                "table.start {border-collapse: collapse;font-family: Arial, Helvetica, sans-serif;"
                "font-size: 14pt;}\r\n"
                "table.start th {text-align: left;background: #333366;color: #FFFFFF;padding: "
                "4px;}\r\n"
                "table.start td {border-bottom: 1px solid #CCCCCC;padding: 4px;}\r\n"
                "pre {overflow-x: auto;}\r\n");
        }
    }
    html.write(headText);
}

}  // namespace

// Runners of ids that are not in the category or course table are dropped. With byCourse, a runner
// whose category is not found is dropped too.
std::vector<StartSection> startListSections(const Competition& c, const StartListOptions& o) {
    const Lookup lookup(c);
    // The runners of every category (or course) id once, then the sections in table order.
    std::unordered_map<int, std::vector<const RunnerRecord*>> byGroup;
    for (const RunnerRecord& r : c.runners) {
        if (o.onlyMarkedRunners && !r.marked) continue;
        int group = r.categoryId;
        if (o.byCourse) {
            const CategoryRecord* category = lookup.category(r.categoryId);
            if (!category) continue;
            group = category->courseId;
        }
        byGroup[group].push_back(&r);
    }
    std::vector<StartSection> sections;
    auto add = [&](int id, std::string_view name) {
        // Sections with no runners are skipped.
        const auto found = byGroup.find(id);
        if (found == byGroup.end() || found->second.empty()) return;
        StartSection section{std::string(name), std::move(found->second)};
        // Erasing the taken group means an id repeated in the table yields one section only.
        byGroup.erase(found);
        // Orders by start time, then bib, so runners with the same start time appear in number
        // order.
        std::stable_sort(section.runners.begin(), section.runners.end(),
                         [](const RunnerRecord* a, const RunnerRecord* b) {
                             const std::uint32_t ta = a->startTime & 0xFFFFFF,
                                                 tb = b->startTime & 0xFFFFFF;
                             return ta != tb ? ta < tb : a->bib < b->bib;
                         });
        sections.push_back(std::move(section));
    };
    // Sections follow the order of the course or category table, not the order of the runners.
    if (o.byCourse) {
        for (const CourseRecord& course : c.courses) {
            if (!o.onlyMarkedGroups || course.marked) add(course.id, fieldText(course.name));
        }
    } else {
        for (const CategoryRecord& category : c.categories) {
            if (!o.onlyMarkedGroups || categoryMarked(category))
                add(category.id, fieldText(category.name));
        }
    }
    return sections;
}

std::string startListHeader(const StartListOptions& o, bool html) {
    std::string h;
    appendf(h, "%4s ", lang(row::kNumberColumn).c_str());
    appendf(h, "%-25.25s ", lang(row::kFullName).c_str());
    // In HTML with the representative, the club column is 40 wide, because appendRow writes the
    // club and the representative, 20 characters each.
    appendf(h, html && o.representative ? "%-40.40s " : "%-20.20s ", lang(row::kClub).c_str());
    appendf(h, "%-4.4s ", lang(row::kQualification).c_str());
    appendf(h, "%-5.5s ", lang(row::kBib122).c_str());
    appendf(h, "%-4.4s ", lang(row::kYear).c_str());
    appendf(h, "%-8.8s ", lang(row::kStart).c_str());
    if (o.cardNumbers) appendf(h, "%-7.7s ", lang(row::kCard).c_str());
    if (o.byCourse) appendf(h, "%-6.6s ", lang(row::kCategory).c_str());
    h += lang(row::kRemarks);
    return h;
}

// Builds a new Lookup on every call. The page and HTML builders build one per list and call
// appendRow directly.
std::string startListRow(const Competition& c, const RunnerRecord& r, int number,
                         const StartListOptions& o, bool html) {
    return rowText(Lookup(c), r, number, o, html);
}

namespace {

// "%-W.Ws": cut to width, blanks after.
void appendField(std::string& out, std::string_view text, std::size_t width) {
    // Longer text is cut at width bytes. For cp1251 text that is one byte per character.
    const std::size_t n = std::min(text.size(), width);
    out.append(text.data(), n);
    out.append(width - n, ' ');
}

// "%Wd" for a number that is not negative.
void appendNumber(std::string& out, unsigned long value, std::size_t width) {
    // Right-aligns in width columns but never cuts. Width 0 means no padding.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::size_t n = static_cast<std::size_t>(end - digits);
    if (n < width) out.append(width - n, ' ');
    out.append(digits, n);
}

// "%02d:%02d:%02d" of the low 24 bits, as the time text shows whole seconds.
void appendStartTime(std::string& out, std::uint32_t time) {
    const std::uint32_t t = time & 0xFFFFFF;
    // The time is in hundredths of a second. For 3723450: 3723450 / 360000 = 10 hours, 3723450 /
    // 6000 % 60 = 20, and 3723450 / 100 % 60 = 34, giving "10:20:34".
    const unsigned parts[3] = {t / 360000, t / 6000 % 60, t / 100 % 60};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) out += ':';
        if (parts[i] < 10) out += '0';
        appendNumber(out, parts[i], 0);
    }
}

void appendRow(std::string& row, const Lookup& lookup, const RunnerRecord& r, int number,
               const StartListOptions& o, bool html) {
    const ClubRecord* club = lookup.club(r.clubId);
    appendNumber(row, static_cast<unsigned long>(number), 4);
    row += ' ';
    appendField(row, fieldText(r.name), 25);
    row += ' ';
    // Without a club record the field is 20 blanks, so the later columns stay in place.
    appendField(row, club ? fieldText(club->name) : std::string_view(), 20);
    if (html && o.representative)
        appendField(row, club ? fieldText(club->representative) : std::string_view(), 20);
    row += ' ';
    appendField(row, qualificationName(r.rank), 4);
    row += ' ';
    // The bib field is 4 wide in HTML and 5 wide on pages.
    appendNumber(row, r.bib, html ? 4 : 5);
    row += ' ';
    // Five blanks replace a year of 0, the width of "%4d ".
    if (r.birthYear != 0) {
        appendNumber(row, r.birthYear, 4);
        row += ' ';
    } else {
        row += "     ";
    }
    const std::size_t timeStart = row.size();
    appendStartTime(row, r.startTime);
    // Pads the time to 8 characters. Hours of 100 or more make it 9 characters, and then nothing
    // is added.
    row.append(8 - std::min<std::size_t>(8, row.size() - timeStart), ' ');
    row += ' ';
    if (o.cardNumbers) {
        if (r.cardNumber != 0) {
            row += ' ';
            appendNumber(row, r.cardNumber, 7);
            row += ' ';
        } else {
            row += "        ";
        }
    }
    if (o.byCourse) {
        const CategoryRecord* category = lookup.category(r.categoryId);
        appendField(row, category ? fieldText(category->name) : std::string_view(), 6);
        row += ' ';
    }
    // Converted to cp1251 once. Each text takes as many bytes as the blanks written in its place,
    // so the columns stay aligned.
    static const std::string outOfCompetition = utf8ToCp1251("в/к ");
    static const std::string individual = utf8ToCp1251("лично ");
    row += r.outOfCompetition ? outOfCompetition : "    ";
    row += r.individual ? individual : "      ";
    // The comment is appended raw; the HTML path escapes the whole row afterwards.
    if (o.comment) row += fieldText(r.comment);
}

std::string rowText(const Lookup& lookup, const RunnerRecord& r, int number,
                    const StartListOptions& o, bool html) {
    std::string row;
    appendRow(row, lookup, r, number, o, html);
    return row;
}

// Appends text with its markup characters escaped; most rows have none.
void appendEscaped(std::string& out, std::string_view text) {
    // Skips the escaping call and its copy when the row has none of the markup characters.
    if (text.find_first_of("&<>\"") == std::string_view::npos)
        out += text;
    else
        out += escapeHtml(text);
}

}  // namespace

PageDocument startListPages(const Competition& c, const StartListOptions& o) {
    PageDocument document;
    document.name = "StartList";
    document.landscape = o.landscape;
    // The layout gives the rows per page, the first row's position and the row step for the chosen
    // orientation.
    const PageLayout layout = PageLayout::of(o.landscape);
    const std::string header = startListHeader(o, false);
    const Lookup lookup(c);
    for (const StartSection& section : startListSections(c, o)) {
        const int rows = static_cast<int>(section.runners.size());
        // The page total for "Page n/count" is known before the section's first page is framed.
        const int count = pagesForRows(rows, layout);
        double y = layout.firstRowMm;
        // Every section has at least one runner, so a page exists before the first row is written
        // and before the closing rule.
        for (int row = 0; row < rows; ++row) {
            if (row % layout.rowsPerPage == 0) {
                document.pages.push_back(framedPage(section.name, c.settings, header,
                                                    row / layout.rowsPerPage + 1, count));
                y = layout.firstRowMm;
            }
            document.pages.back().textAtMm(
                kRowXMm, y,
                rowText(lookup, *section.runners[static_cast<std::size_t>(row)], row + 1, o,
                        false));
            y += layout.rowStepMm;
        }
        // The section's last page ends with a rule below the last row.
        document.pages.back().ruleAtMm(y);
    }
    return document;
}

HtmlReport startListHtml(const Competition& c, const StartListOptions& o) {
    const std::vector<StartSection> sections = startListSections(c, o);
    HtmlReport html(HtmlForm::Text);
    writeHead(html, o.extendedHtml);
    html.writeEventHeading(c.settings, lang(row::kStartList569));
    if (o.groupIndex) {
        std::vector<std::string> names;
        for (const StartSection& section : sections) names.push_back(section.name);
        // The extra index entry points to the anchor that writeStartMinutes writes under the same
        // title.
        if (o.extendedHtml) names.push_back(lang(row::kStartByMinute));
        html.writeGroupIndex(names);
    }
    // The header is escaped once and reused under every section heading.
    const std::string header = escapeHtml(startListHeader(o, true));
    const Lookup lookup(c);
    // out and row are cleared and reused for each section and row, keeping their allocated memory.
    std::string out, row;
    for (const StartSection& section : sections) {
        if (o.groupIndex) html.writeGroupAnchor(section.name);
        out.clear();
        std::string heading;
        // The heading is the section name cut or padded to 10 characters, as on the printed pages.
        appendf(heading, "%-10.10s", section.name.c_str());
        out += "<h2>" + escapeHtml(heading) + "</h2>\r\n<pre>";
        out += "\r\n<b><u>" + header + "</u></b>";
        int number = 0;
        for (const RunnerRecord* r : section.runners) {
            row.clear();
            appendRow(row, lookup, *r, ++number, o, true);
            out += "\r\n";
            appendEscaped(out, row);
        }
        out += "\r\n</pre>\r\n";
        html.write(out);
    }
    // The table by start time comes after every section and uses the same sections and Lookup.
    if (o.extendedHtml) writeStartMinutes(html, lookup, sections);
    html.finish();
    return html;
}

}  // namespace kestrelon
