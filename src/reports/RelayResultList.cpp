/*
 * Builds the relay result list as an HTML report. relayResultListHtml writes the page head, the
 * event heading and an optional category index. For each section it then writes a heading, the
 * two-line column header from relayListHeader, every team's lines and the qualification footer.
 * relayTeamLines walks the members in leg order and carries each finish forward as the next leg's
 * start. memberLine joins fixed-width fields whose widths must stay in step with relayListHeader.
 * relayListOptionsFrom seeds the options from the stored individual result list settings.
 */
#include "reports/RelayResultList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/Ranking.h"
#include "reports/ResultListSettings.h"

namespace kestrelon {
namespace {

// snprintf returns the length it wanted to write, so anything past 255 characters is dropped by
// the clamp. A failed or empty format gives an empty string.
template <class... Args>
std::string textf(const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

// A user text cut to its column, then escaped: the column keeps its width on screen.
std::string column(std::string_view text, int width) {
    // "%-*.*s" pads and cuts to exactly width bytes. For example, a 30-character name in a 25
    // column keeps its first 25. Escaping comes after the cut, so entities never count against the
    // width.
    return escapeHtml(textf("%-*.*s", width, width, std::string(text).c_str()));
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Only the marked-route-loops kind has the penalty column. The header and each member line both
// ask here, so the two stay aligned.
bool penaltyLaps(const Competition& c) {
    return static_cast<EventKind>(c.settings.eventKind) == EventKind::MarkedRouteLoops;
}

// Width of a time in the event's precision: "hh:mm:ss", ",t" or ",hh" more.
int timeWidth(const Competition& c) {
    switch (c.settings.timePrecision) {
        case 0: return 8;
        case 1: return 10;
        // Any precision above 1 also takes 11 characters.
        default: return 11;
    }
}

bool qualificationShown(const RelaySection& section, const RelayListOptions& o) {
    // The " Вып" heading and the member's qualification text both depend on this same test.
    return o.relay.qualification && section.qualification && section.qualification->mode != QualificationMode::Off;
}

// Everything left of the " Квал" column: number, variant, name, club (and representative).
std::size_t leadingWidth(const RelayListOptions& o) { return 8 + (o.variants ? 4 : 0) + 26 + (o.representative ? 41 : 21); }

std::string relayNumberText(int bib, const RelayListOptions& o) {
    // The leg is held in the thousands of the bib. For example, bib 3012 prints as "   12.3 ".
    // Both forms are 8 characters wide, the width leadingWidth counts for the number.
    if (o.relay.numbering.legFactor == 1000) return textf("  %3d.%-2d", bib % 1000, bib / 1000);
    return textf("   %4d ", bib);
}

// The course a member ran: the one named by the start number (relay variants), else the
// category's.
const CourseRecord* memberCourse(const Competition& c, const RunnerRecord& r) {
    if (const CourseRecord* variant = courseNamedAsBib(c, r.bib, nullptr)) return variant;
    // Without a course named by the bib, the member's category course is used; either lookup may
    // give null.
    return categoryCourse(c, r, nullptr);
}

std::string placeField(const RelayTeam& team, bool first, const RelayListOptions& o) {
    // With points the field is 13 wide, otherwise 8. Only the team's first member line gets place,
    // points or "в/к"; later members get blanks of the same width.
    const std::size_t width = o.pointsFromFile ? 13 : 8;
    if (!first) return blanks(width);
    if (team.place > 0) {
        if (!o.pointsFromFile) return textf("   %3d  ", team.place);
        // Points are kept in tenths. For example, pointsTenths 125 and place 3 give "  12,5    3
        // ".
        return textf("%4d,%d  %3d  ", team.pointsTenths / 10, std::abs(team.pointsTenths % 10), team.place);
    }
    // The 8-character mark is right-aligned in the field by the width-8 leading blanks.
    if (team.outOfCompetition) return blanks(width - 8) + utf8ToCp1251("   в/к  ");
    return blanks(width);
}

// Time on the leg and team time, or the status name over both.
std::string timeFields(const Competition& c, const RunnerRecord& r, std::uint32_t legStart, std::uint32_t teamStart) {
    const int width = timeWidth(c);
    const int precision = c.settings.timePrecision;
    if (r.status != StatusOk) {
        // The status text covers both time columns and the 3-space gap between them. With the
        // leading space this is 2*width+4 characters, the same as a finished line. For example,
        // width 8 gives 20.
        const int both = 2 * width + 3;
        return " " + column(listResultText(c.settings, r), both);
    }
    if (r.finishTime == 0) return blanks(static_cast<std::size_t>(2 * width + 4));
    auto since = [&](std::uint32_t from) {
        // A finish not after the reference time leaves a blank field rather than a negative time.
        const std::string text = r.finishTime > from ? timeToText(r.finishTime - from, precision) : std::string();
        return textf("%*s", width, text.c_str());
    };
    return " " + since(legStart) + "   " + since(teamStart);
}

std::string remarks(const RunnerRecord& r) {
    // Out of competition wins over "лично"; every case is 7 characters wide.
    if (r.outOfCompetition) return utf8ToCp1251(" в/к   ");
    if (r.individual) return utf8ToCp1251(" лично ");
    return blanks(7);
}

std::string memberLine(const Competition& c, const RelaySection& section, const RelayTeam& team, std::size_t index,
                       std::uint32_t legStart, const RelayListOptions& o) {
    const RunnerRecord& r = c.runners[team.members[index]];
    const ClubRecord* club = c.findClub(r.clubId);
    std::string line = "\r\n" + relayNumberText(r.bib, o);
    if (o.variants) {
        const CourseRecord* course = memberCourse(c, r);
        line += " " + column(course ? fieldText(course->name) : std::string_view(), 3);
    }
    line += " " + column(fieldText(r.name), 25);
    line += " " + column(club ? fieldText(club->name) : std::string_view(), 20);
    if (o.representative) line += column(club ? fieldText(club->representative) : std::string_view(), 20);
    line += textf(" %-4.4s", std::string(qualificationName(r.rank)).c_str());
    if (penaltyLaps(c)) line += textf("   %2d  ", static_cast<int>(r.penalty));
    // The team time is always measured from the first member's start, with the same kTimeMask as
    // legStart.
    const std::uint32_t teamStart = c.runners[team.members.front()].startTime & kTimeMask;
    line += timeFields(c, r, legStart, teamStart);
    line += remarks(r);
    // Index 0 makes the first member's line carry the team place.
    line += placeField(team, index == 0, o);
    if (qualificationShown(section, o)) line += team.qualification.rankText + team.qualification.titleMark;
    // Extended HTML adds the leg's clock span, start at whole seconds and finish at the event
    // precision. It is only added for members who finished.
    if (o.extendedHtml && r.finishTime != 0) {
        line += " " + timeToText(legStart, 0) + "-" + timeToText(r.finishTime, c.settings.timePrecision);
    }
    if (o.comment) line += " " + escapeHtml(fieldText(r.comment));
    return line;
}

std::string sectionHeading(const Competition& c, const RelaySection& section, const RelayListOptions& o) {
    // The section name is escaped, and course details follow it when the category's course is
    // found.
    std::string h = "\r\n<h2>" + escapeHtml(section.name);
    const CategoryRecord* category = c.findCategory(section.categoryId);
    const CourseRecord* course = category ? c.findCourse(category->courseId) : nullptr;
    if (course) h += courseHeadingDetails(*course, o.courseTimeLimit);
    if (o.courseSetter) {
        h += ", " + lang(row::kDeputy) + ": " + escapeHtml(fieldText(c.settings.deputyJudgeCourses));
    }
    return h + "</h2>";
}

std::string signatures(const EventSettings& s) {
    const std::string judge = lang(row::kChiefJudge), secretary = lang(row::kChiefSecretary);
    const std::string judgeName = escapeHtml(fieldText(s.chiefJudge));
    const std::string secretaryName = escapeHtml(fieldText(s.chiefSecretary));
    // Each title is cut or padded to 18 characters, followed by 40 blanks and the name cut to 20.
    return "\r\n<pre>" + textf("\r\n\r\n%-18.18s%40.40s %-20.20s", judge.c_str(), "", judgeName.c_str()) +
           textf("\r\n%-18.18s%40.40s %-20.20s", secretary.c_str(), "", secretaryName.c_str()) + "</pre>\r\n";
}

}  // namespace

RelayListOptions relayListOptionsFrom(const EventSettings& settings) {
    const ResultListOptions stored = resultListOptionsFrom(settings);
    RelayListOptions o;
    // onlyMarked is taken over only when the stored list is not grouped by course. pointsFromFile,
    // courseSetter and variants keep their defaults.
    o.relay.onlyMarked = stored.rank.onlyMarked && !stored.rank.byCourse;
    o.relay.firstN = stored.rank.firstN;
    o.relay.qualification = stored.rank.qualification;
    o.relay.nonStarters = stored.rank.nonStarters;
    o.relay.numbering = relayNumbering(settings);
    o.splits = stored.splits;
    o.splitCodes = stored.splitCodes;
    o.courseTimeLimit = stored.courseTimeLimit;
    o.extendedHtml = stored.extendedHtml;
    o.comment = stored.comment;
    o.representative = stored.representative;
    o.groupIndex = stored.groupIndex;
    return o;
}

std::string relayListHeader(const Competition& c, const RelaySection& section, const RelayListOptions& o) {
    // pad is the extra width of a time beyond "hh:mm:ss"; it goes before each "Время" heading.
    const std::string pad = blanks(static_cast<std::size_t>(timeWidth(c) - 8));
    std::string h = "\r\n<pre><b>" + utf8ToCp1251("     №  ");
    if (o.variants) h += utf8ToCp1251(" ВАР");
    h += textf(" %-25.25s", lang(row::kFullName).c_str());
    h += textf(o.representative ? " %-40.40s" : " %-20.20s", lang(row::kClub).c_str());
    h += utf8ToCp1251(" Квал");
    if (penaltyLaps(c)) h += utf8ToCp1251(" Штраф ");
    h += pad + utf8ToCp1251("    Время") + pad + utf8ToCp1251("      Время   Прим");
    h += utf8ToCp1251(o.pointsFromFile ? "  Очки Место " : "  Место ");
    if (qualificationShown(section, o)) h += utf8ToCp1251(" Вып");
    // The second line puts "на этапе" under the first "Время" (and "кругов" under " Штраф ").
    const std::size_t beforeTimes = leadingWidth(o) + pad.size();
    h += "\r\n";
    h += penaltyLaps(c) ? blanks(beforeTimes) + utf8ToCp1251("      кругов на этапе   команды       </b>")
                        : blanks(beforeTimes - 2) + utf8ToCp1251("        на этапе   команды       </b>");
    return h;
}

std::string relayTeamLines(const Competition& c, const RelaySection& section, const RelayTeam& team, int position,
                           const RelayListOptions& o) {
    // The position sits on its own bold line, because each member line starts with its own CR LF.
    // Positions count teams in list order, not places.
    std::string text = textf("\r\n<b>%-3d</b>", position);
    // Only the split mode and codes are passed on; the other split settings keep ResultListOptions
    // defaults.
    ResultListOptions splitOptions;
    splitOptions.splits = o.splits;
    splitOptions.splitCodes = o.splitCodes;
    // Zero for the first leg, so its legStart is simply its own start.
    std::uint32_t previousFinish = 0;
    for (std::size_t i = 0; i < team.members.size(); ++i) {
        const RunnerRecord& r = c.runners[team.members[i]];
        // A leg starts at the handover (the previous leg's finish), or at its own start when
        // that is later (a mass start of the remaining legs) or nobody handed over.
        const std::uint32_t legStart = std::max(previousFinish, r.startTime & kTimeMask);
        text += memberLine(c, section, team, i, legStart, o);
        if (o.splits != SplitMode::None) {
            // The split lines are built without the section's splits, so they show no split places
            // or bold best splits.
            for (const std::string& split : runnerSplitLines(c, r, memberCourse(c, r), splitOptions, ResultLineForm::Text)) {
                text += "\r\n" + split;
            }
        }
        // An unfinished member leaves 0 here, so the next leg falls back to its own start.
        previousFinish = r.finishTime;
    }
    return text;
}

HtmlReport relayResultListHtml(const Competition& c, const std::vector<RelaySection>& sections,
                               const RelayListOptions& o) {
    const std::string title = lang(row::kRelayResultList);
    HtmlReport head;
    head.writeHead(title, false);
    HtmlReport html;
    // The head is built separately so extendedHtmlHead can edit its text before it is written.
    html.write(o.extendedHtml ? extendedHtmlHead(head.text()) : head.text());
    html.writeEventHeading(c.settings, title);
    if (o.groupIndex) {
        std::vector<std::string> names;
        for (const RelaySection& section : sections) names.push_back(section.name);
        html.writeGroupIndex(names);
    }
    for (const RelaySection& section : sections) {
        if (o.groupIndex) html.writeGroupAnchor(section.name);
        html.write(sectionHeading(c, section, o));
        html.write(relayListHeader(c, section, o));
        int position = 0;
        // position starts at 1 for each section.
        for (const RelayTeam& team : section.teams) html.write(relayTeamLines(c, section, team, ++position, o));
        if (o.relay.qualification && section.qualification) {
            // Footer lines are escaped, one per CR LF line.
            for (const std::string& line : section.qualification->footer) html.write("\r\n" + escapeHtml(line));
        }
        html.write("\r\n</pre>\r\n");
    }
    // The signatures come once, after all sections, and finish() closes the report.
    html.write(signatures(c.settings));
    html.finish();
    return html;
}

}  // namespace kestrelon
