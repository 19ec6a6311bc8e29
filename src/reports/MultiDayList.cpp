/*
 * Turns multi-day standings into one HTML report. The head is built in a separate report so its
 * text can be passed through extendedHtmlHead; then come the event heading, an optional group
 * index and a single pre block holding every section. Each section writes its anchor, name, header
 * and runner lines in either the standard or the second form. Layout carries the competition and
 * options and decides which columns appear, so the header and row builders must agree on those
 * columns and their widths. handicapStartText turns the same sections into the next day's start
 * lines.
 */
#include "reports/MultiDayList.h"

#include <algorithm>
#include <cstdio>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"
#include "evaluation/Points.h"
#include "reports/ResultList.h"

namespace kestrelon {
namespace {

template <class... Args>
std::string textf(const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

// A user text cut to its column, then escaped: the column keeps its width on screen.
std::string column(std::string_view text, int width) {
    // The width is given twice, to pad and to cut: "Ivanov" in width 4 gives "Ivan". Escaping
    // comes after the cut so an entity is never split.
    return escapeHtml(textf("%-*.*s", width, width, std::string(text).c_str()));
}

// Literals in this file are UTF-8; the report is cp1251.
std::string fixed(const char* utf8) { return utf8ToCp1251(utf8); }

std::string clockText(std::uint32_t hundredths) {
    const unsigned s = hundredths / 100;
    // Hundredths are dropped and hours do not wrap: 372550 gives 3725 s, shown as "01:02:05".
    return textf("%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
}

// A day as the list shows it: the time, or "СНЯТ" / "Н.СТАРТ".
std::string dayText(std::uint32_t stage) {
    if (stageValid(stage)) return clockText(stageTime(stage));
    // A stage time from kStageNotValid up to, but not including, kNoStageResult counts as
    // disqualified; any other invalid stage counts as not started.
    if (stageTime(stage) >= kStageNotValid && stageTime(stage) < kNoStageResult) return lang(row::kDisqualified);
    return lang(row::kDidNotStart);
}

struct Layout {
    const Competition& c;
    const MultiDayListOptions& o;
    bool ardf() const { return o.standings.ardf; }
    // Points columns appear when asked for or when the order is by points, never in an ARDF list.
    bool points() const { return (o.points || o.standings.order == MultiDayOrder::Points) && !ardf(); }
    bool chosen(int day) const { return o.standings.days[static_cast<std::size_t>(day)]; }
};

std::string standardHeader(const Layout& l) {
    // These widths (4, 25, 4, 4, 4, 20) match leadingFields, so the titles stand over their
    // columns.
    std::string h = "\r\n<u>" + textf("%-4.4s %-25.25s %-4.4s %-4.4s %-4.4s %-20.20s", fixed("№п/п").c_str(),
                                      fixed("Фамилия, имя").c_str(), fixed(" ГР ").c_str(), fixed("Ном").c_str(),
                                      fixed("Квал").c_str(), fixed("Коллектив").c_str());
    for (int day = 0; day < kMultiDayCount; ++day) {
        if (!l.chosen(day)) continue;
        // For each chosen day: the day title, then foxes, place and points when shown, in the
        // order standardRow uses.
        h += textf(" %d %5s", day + 1, lang(row::kDay).c_str());
        if (l.ardf()) h += fixed(" ЛИС");
        if (l.o.places) h += textf(" %-5.5s", lang(row::kPlace).c_str());
        if (l.points()) h += textf(" %-5.5s", lang(row::kPts).c_str());
    }
    if (l.ardf()) h += fixed(" ЛИС");
    h += textf(" %-8.8s", lang(row::kSumColumn).c_str());
    if (l.o.places) h += textf(" %-5.5s", lang(row::kPl).c_str());
    if (l.points()) h += textf(" %-5.5s", lang(row::kPts).c_str());
    if (l.o.extendedHtml) h += textf(" %-9.9s", lang(row::kLagShort).c_str());
    return h + textf(" %-5.5s", lang(row::kPlace2).c_str()) + "</u>";
}

// Number, name, birth year, start number, qualification and club.
std::string leadingFields(const RunnerRecord& r, const ClubRecord* club, int number, bool secondForm) {
    std::string line = textf("\r\n%4d ", number) + column(fieldText(r.name), 25);
    // The second form leaves out the birth year.
    line += secondForm ? textf(" %4d", r.bib) : textf(" %4d %4d", r.birthYear, r.bib);
    line += " " + textf("%-4.4s", std::string(qualificationName(r.rank)).c_str());
    return line + " " + column(club ? fieldText(club->name) : std::string_view(), 20);
}

std::string standardRow(const Layout& l, const MultiDaySection& section, const MultiDayRunner& m, int number) {
    const RunnerRecord& r = l.c.runners[m.slot];
    std::string line = leadingFields(r, l.c.findClub(r.clubId), number, false);
    for (int day = 0; day < kMultiDayCount; ++day) {
        if (!l.chosen(day)) continue;
        const std::uint32_t stage = r.stageResults[day];
        line += textf(" %8.8s", dayText(stage).c_str());
        if (l.ardf()) line += stageValid(stage) ? textf(" %4d", stageFoxes(stage)) : std::string(5, ' ');
        // An invalid day gets blanks as wide as a value: five for foxes and five for the place.
        if (l.o.places) line += stageValid(stage) ? textf(" %-3d ", static_cast<int>(m.dayPlace[day])) : textf(" %3s ", "");
        if (l.points()) line += pointsText(m.dayPoints[day]);
    }
    // A runner without a total has no further columns, except his points in the points order.
    if (!m.complete && m.position == 0) return line;
    // A runner without a total but with a position keeps these columns, filled with blanks of the
    // same widths.
    if (l.ardf()) line += m.complete ? textf(" %4d", m.foxes) : std::string(5, ' ');
    line += m.complete ? textf(" %-8.8s", clockText(m.total).c_str()) : std::string(9, ' ');
    if (l.o.places) line += m.complete ? textf(" %-3d ", static_cast<int>(m.placeSum)) : std::string(5, ' ');
    if (l.points()) line += pointsText(m.points);
    if (l.o.extendedHtml) {
        // The gap behind the section leader: a total of 372550 against a leader of 360000 gives
        // "+00:02:05".
        line += m.complete ? textf(" %-9.9s", ("+" + clockText(m.total - section.leaderTotal)).c_str())
                           : std::string(10, ' ');
    }
    return line + textf(" %4d", m.position);
}

std::string secondHeader(const Layout& l) {
    std::string h = fixed("<b>№ п/п Фамилия, имя           номер квал Коллектив            ");
    for (int day = 0; day < kMultiDayCount; ++day) {
        // The pattern is converted before formatting; its %d is ASCII and survives the conversion.
        if (l.chosen(day)) h += textf(fixed("%d день (место) ").c_str(), day + 1);
    }
    return h + fixed("Сумма(сумма мест)</b>\r\n");
}

std::string secondRow(const Layout& l, const MultiDayRunner& m, int number) {
    const RunnerRecord& r = l.c.runners[m.slot];
    std::string line = leadingFields(r, l.c.findClub(r.clubId), number, true);
    for (int day = 0; day < kMultiDayCount; ++day) {
        if (!l.chosen(day)) continue;
        const std::uint32_t stage = r.stageResults[day];
        line += textf(" %-9.9s", dayText(stage).c_str());
        line += stageValid(stage) ? textf("(%3d) ", static_cast<int>(m.dayPlace[day])) : std::string("(   ) ");
    }
    // An incomplete runner's line ends after the days.
    if (m.complete) line += textf("%-9.9s(%d)", clockText(m.total).c_str(), static_cast<int>(m.placeSum));
    return line;
}

// Written as plain lines, since the whole list sits inside the pre block that the caller closes.
void writeSignatureLines(HtmlReport& html, const EventSettings& s) {
    html.write(textf("\r\n\r\n%-18.18s%30s%s", lang(row::kChiefJudge).c_str(), " ",
                     escapeHtml(fieldText(s.chiefJudge)).c_str()));
    html.write(textf("\r\n%-18.18s%30s%s", lang(row::kChiefSecretary).c_str(), " ",
                     escapeHtml(fieldText(s.chiefSecretary)).c_str()));
}

}  // namespace

HtmlReport multiDayListHtml(const Competition& c, const std::vector<MultiDaySection>& sections,
                            const MultiDayListOptions& o) {
    HtmlReport head;
    head.writeHead(fixed("Протокол многодневки"), true);
    HtmlReport html;
    // html keeps the text form, so writeEventHeading opens no table.
    html.write(o.extendedHtml ? extendedHtmlHead(head.text()) : head.text());
    html.writeEventHeading(c.settings, lang(row::kMultiDayResults));
    if (o.groupIndex) {
        std::vector<std::string> names;
        for (const MultiDaySection& section : sections) names.push_back(section.name);
        html.writeGroupIndex(names);
    }
    html.write("<pre>");
    const Layout layout{c, o};
    for (const MultiDaySection& section : sections) {
        html.write("\r\n");
        if (o.groupIndex) html.writeGroupAnchor(section.name);
        html.write("<h2>" + escapeHtml(section.name) + "</h2>");
        html.write(o.secondForm ? secondHeader(layout) : standardHeader(layout));
        // Numbering starts again at 1 in each section.
        int number = 0;
        for (const MultiDayRunner& m : section.runners) {
            ++number;
            html.write(o.secondForm ? secondRow(layout, m, number) : standardRow(layout, section, m, number));
        }
    }
    writeSignatureLines(html, c.settings);
    // Closes the pre block and the document directly, in place of finish().
    html.write("\r\n</pre></body></html>\r\n");
    return html;
}

std::string handicapStartText(const Competition& c, const std::vector<MultiDaySection>& sections) {
    std::string text;
    for (const MultiDaySection& section : sections) {
        for (const MultiDayRunner& m : section.runners) {
            const int bib = c.runners[m.slot].bib;
            if (!m.complete) {
                // A runner without a total gets the fixed 23:59:59.99 line.
                text += textf("%d 23:59:59.99\r\n", bib);
                continue;
            }
            // Behind the best total, which the time order puts first: never a negative gap.
            const std::string gap = timeToText(m.total - section.leaderTotal, c.settings.timePrecision);
            text += textf("%d %s\r\n", bib, gap.c_str());
        }
    }
    return text;
}

}  // namespace kestrelon
