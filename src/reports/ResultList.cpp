/*
 * Builds individual result lists in three forms: fixed-width text inside HTML pre blocks, HTML
 * table rows, and printer pages. ListData indexes card readouts and finish passes once per list.
 * For each section, sectionLines matches every runner's punches to the course, sorts the splits
 * per position for split places, and joins leadingFields and resultFields into one line before
 * adding the split lines. resultListHeader produces the matching headings, so its optional columns
 * must follow the order of resultFields. resultListHtml and resultListPages feed the sections
 * through writeHtmlSection or the page frame. runnerSplitLines and courseHeadingDetails also serve
 * callers outside this file.
 */
#include "reports/ResultList.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"
#include "reports/PageFrame.h"

namespace kestrelon {
namespace {

template <class... Args>
void appendf(std::string& out, const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf reports the untruncated length, so output over 255 characters is cut to what the
    // buffer holds. Errors append nothing.
    if (n > 0) out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

template <class... Args>
std::string textf(const char* format, Args... args) {
    std::string out;
    appendf(out, format, args...);
    return out;
}

// Any non-zero precision widens the time headings by two characters.
bool finePrecision(const Competition& c) { return c.settings.timePrecision != 0; }
EventKind kindOf(const Competition& c) { return static_cast<EventKind>(c.settings.eventKind); }
bool hasPenalty(EventKind k) {
    return k == EventKind::MarkedRouteLoops || k == EventKind::MarkedRouteMinutes ||
           k == EventKind::MarkedRouteNoPins;
}

bool qualificationActive(const ResultSection& section, const ResultListOptions& o) {
    // Sections grouped by course never show the qualification column. The option, the section's
    // data and a mode other than Off are all required.
    return o.rank.qualification && !section.byCourse && section.qualification &&
           section.qualification->mode != QualificationMode::Off;
}

const CourseRecord* sectionCourse(const Competition& c, const ResultSection& section) {
    // groupId names a course for course sections and a category otherwise. The result is null when
    // either lookup fails.
    if (section.byCourse) return c.findCourse(section.groupId);
    const CategoryRecord* category = c.findCategory(section.groupId);
    return category ? c.findCourse(category->courseId) : nullptr;
}

int courseControls(const CourseRecord* course) {
    if (!course) return 0;
    int n = 0;
    while (n < kCourseMaxControls && course->controls[n] != 0) ++n;
    return n;
}

// A user text cut to its column, then escaped for HTML: the column keeps its width on screen.
std::string column(std::string_view text, int width, ResultLineForm form) {
    std::string cut = textf("%-*.*s", width, width, std::string(text).c_str());
    // Printer lines are plain text, so only HTML forms are escaped.
    return form == ResultLineForm::Printer ? cut : escapeHtml(cut);
}

// "%d:%02d" minutes or "%02d:%02d:%02d", of hundredths.
std::string splitTime(std::uint32_t hundredths, bool clock) {
    // Hundredths are truncated to whole seconds. For example, 754321 gives " 02:05:43" as a clock,
    // or " 125:43" as minutes.
    const unsigned s = hundredths / 100;
    return clock ? textf(" %02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60) : textf(" %3u:%02u", s / 60, s % 60);
}

// Per list: cards to readouts and start numbers to finish passes, found once.
struct ListData {
    ListData(const Competition& c, const ResultListOptions& o) {
        // Readouts are indexed only when splits are printed. Card 0 is skipped, and a later
        // readout with the same card replaces an earlier one.
        if (o.splits != SplitMode::None) {
            readouts.reserve(static_cast<std::size_t>(c.readouts.count()));
            for (const ReadoutRecord& r : c.readouts) {
                if (r.cardNumber != 0) readouts[r.cardNumber] = &r;
            }
        }
        if (o.allFinishPasses) {
            for (const FinishRecord& f : c.finish) {
                // The bib is the low 15 bits. Records with bit 0x8000 set are left out, and passes
                // keep finish-table order per bib.
                const int bib = f.bib & 0x7FFF;
                if (bib != 0 && (f.bib & 0x8000) == 0) passes[bib].push_back(f.time & 0xFFFFFF);
            }
        }
    }
    const ReadoutRecord* readout(std::uint32_t card) const {
        const auto found = readouts.find(static_cast<std::int32_t>(card));
        return found == readouts.end() ? nullptr : found->second;
    }
    std::unordered_map<std::int32_t, const ReadoutRecord*> readouts;
    std::unordered_map<int, std::vector<std::uint32_t>> passes;
};

// Gives 0 instead of wrapping when to is not after from.
std::uint32_t elapsed(std::uint32_t from, std::uint32_t to) { return to > from ? to - from : 0; }

// The splits of a runner along the course: one per matched control, then the last to the finish.
// A control missing from the remaining punches ends the controls.
struct RunnerSplits {
    std::vector<std::uint32_t> splits;
    std::vector<std::uint8_t> codes;  // control code per split; 0 for the finish
};

// Matching is greedy: each course control is searched for only after the previous matched punch.
// The first control not found ends the controls. For example, course 31,45,52 with punches
// 31,52,45 yields splits for 31 and 45 only, then the finish. The first split runs from
// runner.startTime. The finish split is added only when a finish time exists.
RunnerSplits correctSplits(const RunnerRecord& runner, const ReadoutRecord* readout, const CourseRecord* course) {
    RunnerSplits out;
    if (!readout || !course) return out;
    // Counts outside 0..kReadoutMaxPunches are clamped before any punch is read.
    const int punches = std::clamp(readout->punchCount, 0, kReadoutMaxPunches);
    std::uint32_t previous = runner.startTime;
    int from = 0;
    for (int i = 0; i < kCourseMaxControls && course->controls[i] != 0; ++i) {
        int j = from;
        while (j < punches && readout->punches[j].code != course->controls[i]) ++j;
        if (j >= punches) break;
        const std::uint32_t time = readout->punches[j].time & 0xFFFFFF;
        out.splits.push_back(elapsed(previous, time));
        out.codes.push_back(course->controls[i]);
        previous = time;
        from = j + 1;
    }
    if (runner.finishTime != 0) {
        out.splits.push_back(elapsed(previous, runner.finishTime));
        out.codes.push_back(0);
    }
    return out;
}

// Per split position, the sorted non-zero splits of the section: a place is a binary search.
using SplitRanks = std::vector<std::vector<std::uint32_t>>;

// Zero splits are left out of the rankings. The outer vector grows to the longest runner's split
// count.
SplitRanks rankSplits(const std::vector<RunnerSplits>& all) {
    SplitRanks ranks;
    for (const RunnerSplits& r : all) {
        if (ranks.size() < r.splits.size()) ranks.resize(r.splits.size());
        for (std::size_t i = 0; i < r.splits.size(); ++i) {
            if (r.splits[i] != 0) ranks[i].push_back(r.splits[i]);
        }
    }
    for (auto& position : ranks) std::sort(position.begin(), position.end());
    return ranks;
}

int splitPlace(const SplitRanks& ranks, std::size_t position, std::uint32_t split) {
    const auto& sorted = ranks[position];
    // lower_bound counts the strictly smaller splits, so equal splits share a place. For example,
    // in {5000, 5200, 5200, 6000} the split 5200 is place 2.
    return 1 + static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), split) - sorted.begin());
}

const std::string kSplitIndent = "     ";

// The split line of "только правильные отметки", and with the second line the running times
// under each split, in the same widths.
std::vector<std::string> correctSplitLines(const RunnerSplits& r, const SplitRanks& ranks, const ResultListOptions& o,
                                           ResultLineForm form) {
    // The second line builds the running total under each split.
    std::string line = kSplitIndent, second = kSplitIndent;
    std::uint32_t running = 0;
    for (std::size_t i = 0; i < r.splits.size(); ++i) {
        std::string entry = splitTime(r.splits[i], o.splitClock);
        // The finish split has code 0, so it gets five blanks in place of a code.
        if (o.splitCodes) entry += r.codes[i] != 0 ? textf("(%3d)", r.codes[i]) : std::string("     ");
        std::string placeText;
        // Without the section's splits (a single runner's lines) there are no split places.
        const int place = r.splits[i] != 0 && i < ranks.size() ? splitPlace(ranks, i, r.splits[i]) : 0;
        if (o.splitPlaces) placeText = place > 0 ? textf("(%3d) ", place) : std::string("      ");
        running += r.splits[i];
        std::string runningText = splitTime(running, o.splitClock);
        // The running time is padded or cut to the entry's width, so both lines stay in columns.
        runningText.resize(entry.size() + placeText.size(), ' ');
        // The bold tags are added after the width was taken, so they do not shift the second line.
        if (place == 1 && form != ResultLineForm::Printer) entry = "<b>" + entry + "</b>";
        line += entry + placeText;
        second += runningText;
    }
    // Without splitSecondLine only the split line is returned.
    if (!o.splitSecondLine) return {line};
    return {line, second};
}

// "все отметки": every punch of the card with the time since the previous one.
std::vector<std::string> allPunchLines(const RunnerRecord& runner, const ReadoutRecord* readout,
                                       const ResultListOptions& o) {
    // Every punch is listed in card order, with no course matching. Each shows the time since the
    // previous punch (the first since the start) and its code; the second line gives the total
    // since the start, at the same width.
    std::string line = kSplitIndent, second = kSplitIndent;
    if (readout) {
        const int punches = std::clamp(readout->punchCount, 0, kReadoutMaxPunches);
        std::uint32_t previous = runner.startTime;
        for (int i = 0; i < punches; ++i) {
            const std::uint32_t time = readout->punches[i].time & 0xFFFFFF;
            const unsigned s = elapsed(previous, time) / 100;
            const std::size_t before = line.size();
            appendf(line, "%02u:%02u:%02u(%3d) ", s / 3600, s / 60 % 60, s % 60, readout->punches[i].code);
            const unsigned total = elapsed(runner.startTime, time) / 100;
            std::string runningText = textf("%02u:%02u:%02u", total / 3600, total / 60 % 60, total % 60);
            runningText.resize(line.size() - before, ' ');
            second += runningText;
            previous = time;
        }
    }
    if (!o.splitSecondLine) return {line};
    return {line, second};
}

// The fields of a runner line after the number, name, club, qualification and bib.
std::vector<std::string> resultFields(const Competition& c, const ResultSection& section, const SectionRunner& sr,
                                      const ResultListOptions& o, const ListData& data, ResultLineForm form) {
    // The field order must match the optional columns of resultListHeader.
    const RunnerRecord& r = c.runners[sr.placed.slot];
    const EventKind kind = kindOf(c);
    const bool table = form == ResultLineForm::Table;
    std::vector<std::string> fields;
    // A zero birth year leaves five blanks.
    fields.push_back(r.birthYear ? textf("%4d ", r.birthYear) : std::string("     "));
    if (kind == EventKind::Ardf) fields.push_back(textf("  %-2d ", static_cast<int>(r.foxCount)));
    if (o.allFinishPasses) {
        std::string text;
        if (const auto found = data.passes.find(r.bib); found != data.passes.end()) {
            for (const std::uint32_t time : found->second) {
                const std::uint32_t t = elapsed(r.startTime, time);
                const unsigned s = t / 100;
                // Each pass is shown as elapsed from the start with tenths. For example, t =
                // 754321 gives "02:05:43,2 ".
                appendf(text, "%02u:%02u:%02u,%01u ", s / 3600, s / 60 % 60, s % 60, t % 100 / 10);
            }
        }
        fields.push_back(text);
    }
    if (hasPenalty(kind)) fields.push_back(textf("   %2d  ", static_cast<int>(r.penalty)));
    if (r.status != StatusOk) {
        // A non-OK status shows its result text padded to 11 plus 4 spaces. Table rows also get
        // the elapsed time in a cell of their own.
        fields.push_back(column(sr.resultText, 11, form) + "    ");
        if (table) fields.push_back(timeToText(elapsed(r.startTime, r.finishTime), c.settings.timePrecision));
    } else {
        fields.push_back(textf("%-11.11s", sr.resultText.c_str()));
    }
    if (kind == EventKind::Handicap) {
        fields.push_back(textf(" %-11.11s", timeToText(r.finishTime, c.settings.timePrecision).c_str()));
    }
    if (o.rank.timeLag) fields.push_back(textf("%-9.9s", sr.lagText.c_str()));
    // The place field takes the full length of its own text, so it is only escaped where needed.
    fields.push_back(column(sr.placeText, static_cast<int>(sr.placeText.size()), form));
    if (qualificationActive(section, o)) {
        // Only OK runners show the qualification text; others get five blanks.
        fields.push_back(r.status == StatusOk ? sr.qualification.rankText + sr.qualification.titleMark
                                              : std::string("     "));
    }
    if (o.rank.pointsMode != PointsMode::None) fields.push_back(sr.pointsText);
    if (section.byCourse) {
        const CategoryRecord* category = c.findCategory(r.categoryId);
        // Course lists name each runner's category in an 8-wide column.
        fields.push_back(" " + column(category ? fieldText(category->name) : std::string_view(), 8, form) + " ");
    }
    // Printer pages never show the comment.
    if (o.comment && form != ResultLineForm::Printer) fields.push_back(" " + escapeHtml(fieldText(r.comment)));
    return fields;
}

// Number, name, club (and representative), qualification and bib.
std::string leadingFields(const Competition& c, const SectionRunner& sr, int number, const ResultListOptions& o,
                          ResultLineForm form) {
    // In table form the row is left inside an open cell. The first result field lands there, and
    // sectionLines puts the cell breaks between the rest.
    const RunnerRecord& r = c.runners[sr.placed.slot];
    const ClubRecord* club = c.findClub(r.clubId);
    const std::string name = column(fieldText(r.name), 25, form);
    const std::string clubName = column(club ? fieldText(club->name) : std::string_view(), 20, form);
    const std::string representative =
        column(club ? fieldText(club->representative) : std::string_view(), 20, form);
    const std::string rank = textf("%-4.4s", std::string(qualificationName(r.rank)).c_str());
    if (form == ResultLineForm::Table) {
        std::string out = textf("<tr><td>%4d</td><td>", number) + name + "</td><td>" + clubName + "</td><td>";
        if (o.representative) out += representative + "</td><td>";
        return out + rank + textf("</td><td>%4d</td><td>", r.bib);
    }
    std::string out = textf("%4d ", number) + name + " " + clubName;
    // The representative follows the club with no space between, which makes the 40-wide column of
    // the header.
    if (o.representative) out += representative;
    return out + " " + rank + textf(" %4d ", r.bib);
}

}  // namespace

std::string resultListHeader(const Competition& c, const ResultSection& section, const ResultListOptions& o,
                             ResultLineForm form) {
    const bool table = form == ResultLineForm::Table;
    const char* clubFormat = o.representative ? "%-40.40s" : "%-20.20s";
    std::string h;
    // These six base columns head the fields from leadingFields and the birth year.
    const std::vector<std::string> base = {textf("%4s", lang(row::kNumberColumn).c_str()),
                                           textf("%-25.25s", lang(row::kFullName).c_str()),
                                           textf(clubFormat, lang(row::kClub).c_str()),
                                           textf("%-4.4s", lang(row::kQualification).c_str()),
                                           textf("%5s", lang(row::kBib122).c_str()),
                                           textf("%-4.4s", lang(row::kYear).c_str())};
    for (std::size_t i = 0; i < base.size(); ++i) h += table ? "<td>" + base[i] + "</td>" : base[i] + " ";
    if (table) h = "<tr>" + h;
    std::vector<std::string> extra;
    const EventKind kind = kindOf(c);
    const std::string fine = finePrecision(c) ? "  " : "";
    if (kind == EventKind::Ardf) extra.push_back(utf8ToCp1251("ЛИС "));
    if (kind == EventKind::MarkedRouteNoPins) extra.push_back(utf8ToCp1251(" ВСЕГО  ОК "));
    if (hasPenalty(kind)) extra.push_back(utf8ToCp1251(" ШТРАФ "));
    extra.push_back(lang(row::kResult) + " " + fine);
    if (kind == EventKind::Handicap) extra.push_back(textf("    %-8.8s ", lang(row::kFinishColumn).c_str()) + fine);
    if (o.rank.timeLag) extra.push_back(textf("%-10.10s ", lang(row::kLagShort).c_str()) + fine);
    // Lists of individual and team places get two place headings.
    extra.push_back(" " + lang(row::kPlaceColumn) + (o.rank.kind == ListKind::IndividualAndTeam ? " " + lang(row::kPlaceColumn) : ""));
    if (qualificationActive(section, o)) extra.push_back(utf8ToCp1251(" Вып "));
    if (section.byCourse) extra.push_back(lang(row::kCategory));
    if (o.rank.pointsMode != PointsMode::None) extra.push_back(utf8ToCp1251(" Очки "));
    extra.push_back(utf8ToCp1251(" Прим "));
    if (o.splits != SplitMode::None) {
        std::string controls;
        const CourseRecord* course = sectionCourse(c, section);
        // Each control gets its order number and code, one heading per course control.
        for (int i = 0; i < courseControls(course); ++i) appendf(controls, "   %2d(%3d)   ", i + 1, course->controls[i]);
        extra.push_back(controls);
    }
    for (const std::string& e : extra) h += table ? "<td>" + e + "</td>" : e;
    if (o.rank.kind == ListKind::IndividualAndTeam) {
        // The second heading line is indented to sit under the place columns. For example, a
        // penalty kind with fine precision and time lag gives 82 + 2 + 12 = 96 blanks.
        int width = hasPenalty(kind) ? 82 : 75;
        if (finePrecision(c)) width += 2;
        if (kind == EventKind::Handicap) width += finePrecision(c) ? 15 : 13;
        if (o.rank.timeLag) width += finePrecision(c) ? 12 : 10;
        const std::string pattern = utf8ToCp1251(o.rank.pointsMode != PointsMode::None
                                                     ? "%*s  лич   ком   ком        "
                                                     : "%*s  лич   ком         ");
        const std::string second = textf(pattern.c_str(), width, "");
        // Table form closes the first header row and puts the second line in a row of its own.
        h += table ? "</tr>\r\n<tr><td colspan=6></td><td colspan=10>" + second + "</td>" : "\r\n" + second;
    }
    if (table) h += "</tr>\r\n";
    return h;
}

namespace {

std::vector<std::string> sectionLines(const Competition& c, const ResultSection& section, const ResultListOptions& o,
                                      const ListData& data, ResultLineForm form) {
    std::vector<std::string> lines;
    const CourseRecord* course = sectionCourse(c, section);
    std::vector<RunnerSplits> splits;
    // Splits are computed for every runner up front, because split places need the whole section.
    // splits[i] belongs to section.runners[i].
    if (o.splits == SplitMode::CorrectPunches) {
        splits.reserve(section.runners.size());
        for (const SectionRunner& sr : section.runners) {
            const RunnerRecord& r = c.runners[sr.placed.slot];
            splits.push_back(correctSplits(r, data.readout(r.cardNumber), course));
        }
    }
    const SplitRanks ranks = rankSplits(splits);
    const bool table = form == ResultLineForm::Table;
    int number = 0;
    for (std::size_t i = 0; i < section.runners.size(); ++i) {
        const SectionRunner& sr = section.runners[i];
        const RunnerRecord& r = c.runners[sr.placed.slot];
        // The line number counts runners from 1 in section order.
        std::string line = leadingFields(c, sr, ++number, o, form);
        const std::vector<std::string> fields = resultFields(c, section, sr, o, data, form);
        // Only table form joins fields with cell breaks; text fields already carry their own
        // spacing.
        for (std::size_t f = 0; f < fields.size(); ++f) line += (table && f > 0 ? "</td><td>" : "") + fields[f];
        if (table) line += "</td></tr>";
        lines.push_back(std::move(line));
        std::vector<std::string> splitLines;
        if (o.splits == SplitMode::CorrectPunches) splitLines = correctSplitLines(splits[i], ranks, o, form);
        const ReadoutRecord* readout = data.readout(r.cardNumber);
        if (o.splits == SplitMode::AllPunches && readout) splitLines = allPunchLines(r, readout, o);
        // Runners with no matched controls and no finish get no split lines.
        if (o.splits == SplitMode::CorrectPunches && splits[i].splits.empty()) splitLines.clear();
        for (std::string& s : splitLines) {
            // In table form each split line becomes a row with a pre cell; text lines are moved as
            // they are.
            lines.push_back(table ? "<tr><td></td><td colspan=15><pre>" + s + "</pre></td></tr>" : std::move(s));
        }
    }
    return lines;
}

}  // namespace

std::string courseHeadingDetails(const CourseRecord& course, bool timeLimit) {
    std::string h;
    // Zero counts, lengths and climbs are left out. For example, lengthM 5250 prints as ", 5.250"
    // with the metres word.
    if (course.controlCount != 0) appendf(h, ", %d %s", course.controlCount, lang(row::kControlsCount).c_str());
    if (course.lengthM != 0) {
        appendf(h, ", %d.%03d %s", course.lengthM / 1000, course.lengthM % 1000, lang(row::kMetres).c_str());
    }
    if (course.climbM != 0) {
        appendf(h, ", %s %d %s", lang(row::kClimbMetres).c_str(), course.climbM, lang(row::kMetres).c_str());
    }
    // The time limit is printed whenever it is asked for, even when it is 0.
    if (timeLimit) appendf(h, ", %s: %d", lang(row::kTimeLimit).c_str(), course.timeLimitMin);
    return h;
}

std::vector<std::string> runnerSplitLines(const Competition& c, const RunnerRecord& runner, const CourseRecord* course,
                                          const ResultListOptions& o, ResultLineForm form) {
    const ReadoutRecord* readout = nullptr;
    // A linear scan where the last matching readout wins, like ListData.
    for (const ReadoutRecord& r : c.readouts) {
        if (r.cardNumber != 0 && static_cast<std::uint32_t>(r.cardNumber) == runner.cardNumber) readout = &r;
    }
    if (o.splits == SplitMode::AllPunches) return readout ? allPunchLines(runner, readout, o) : std::vector<std::string>{};
    if (o.splits != SplitMode::CorrectPunches) return {};
    const RunnerSplits splits = correctSplits(runner, readout, course);
    if (splits.splits.empty()) return {};
    // The empty rankings mean a single runner's lines show no split places.
    return correctSplitLines(splits, {}, o, form);
}

std::vector<std::string> resultListLines(const Competition& c, const ResultSection& section,
                                         const ResultListOptions& o, ResultLineForm form) {
    // Each call builds its own ListData, scanning the readouts and finish passes again.
    return sectionLines(c, section, o, ListData(c, o), form);
}

namespace {

std::string sectionHeading(const Competition& c, const ResultSection& section, const ResultListOptions& o) {
    const CourseRecord* course = sectionCourse(c, section);
    return escapeHtml(section.name) + (course ? courseHeadingDetails(*course, o.courseTimeLimit) : std::string());
}

void writeHtmlSection(HtmlReport& html, const Competition& c, const ResultSection& section,
                      const ResultListOptions& o, const ListData& data) {
    const bool table = html.form() == HtmlForm::Table;
    const ResultLineForm form = table ? ResultLineForm::Table : ResultLineForm::Text;
    // Anchors and the pre block are used only in text form; table form writes rows.
    if (!table && o.groupIndex) html.writeGroupAnchor(section.name);
    html.write(table ? "<tr><td colspan=10><h2>" : "<h2>");
    html.write(sectionHeading(c, section, o));
    html.write(table ? "</h2></td></tr>\r\n" : "</h2>\r\n<pre>\r\n");
    const std::string header = resultListHeader(c, section, o, form);
    html.write(table ? header : "<u><b>" + header + "</b></u>");
    for (const std::string& line : sectionLines(c, section, o, data, form)) {
        html.write(table ? line + "\r\n" : "\r\n" + line);
    }
    // The footer is written only when the qualification option is on and the section has
    // qualification data.
    if (o.rank.qualification && section.qualification) {
        for (const std::string& line : section.qualification->footer) {
            html.write(table ? "<tr><td colspan=10>" + escapeHtml(line) + "</td></tr>\r\n" : "\r\n" + escapeHtml(line));
        }
    }
    if (!table) html.write("\r\n</pre>\r\n");
}

}  // namespace

std::string extendedHtmlHead(std::string head) {
    // The viewport meta tag goes before the first "<style", and the CSS rules go before the first
    // "-->". Each insertion is skipped when its marker is missing.
    const std::size_t at = head.find("<style");
    if (at != std::string::npos) {
        head.insert(at, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n");
    }
    // This search runs after the first insertion, so it finds the position already shifted by it.
    const std::size_t end = head.find("-->");
    if (end != std::string::npos) {
        head.insert(end,
                    "pre {font-family: \"DejaVu Sans Mono\", \"Courier New\", monospace;font-size: 9pt;"
                    "white-space: pre;overflow-x: auto;-webkit-text-size-adjust: none;}\r\n"
                    "pre b {background: #FFF2A8;}\r\n"
                    "table {border-collapse: collapse;font-size: 9pt;}\r\n"
                    "td {white-space: pre;font-family: \"DejaVu Sans Mono\", monospace;padding: 1px 4px;}\r\n");
    }
    return head;
}

HtmlReport resultListHtml(const Competition& c, const std::vector<ResultSection>& sections,
                          const ResultListOptions& o) {
    HtmlReport head;
    head.writeHead("Result list", true);
    // The table target switches the report and every line to table form.
    HtmlReport html(o.target == ResultListTarget::HtmlTable ? HtmlForm::Table : HtmlForm::Text);
    html.write(o.extendedHtml ? extendedHtmlHead(head.text()) : head.text());
    html.writeEventHeading(c.settings, lang(row::kResultList));
    // The category index is written only in text form, matching the anchors writeHtmlSection
    // writes.
    if (html.form() == HtmlForm::Text && o.groupIndex) {
        std::vector<std::string> names;
        for (const ResultSection& section : sections) names.push_back(section.name);
        html.writeGroupIndex(names);
    }
    // One ListData is shared by all sections of the list.
    const ListData data(c, o);
    for (const ResultSection& section : sections) writeHtmlSection(html, c, section, o, data);
    html.writeSignatures(c.settings);
    html.finish();
    return html;
}

PageDocument resultListPages(const Competition& c, const std::vector<ResultSection>& sections,
                             const ResultListOptions& o) {
    PageDocument document;
    document.name = "ResultList";
    document.landscape = o.landscape;
    const ListData data(c, o);
    for (const ResultSection& section : sections) {
        std::string header = resultListHeader(c, section, o, ResultLineForm::Printer);
        header = header.substr(0, header.find("\r\n"));  // the page frame has one header line
        // Each section becomes one page group, with its name, header line, printer lines and an
        // optional footer.
        PageGroup group{section.name, header, sectionLines(c, section, o, data, ResultLineForm::Printer), {}};
        if (o.rank.qualification && section.qualification) group.footer = section.qualification->footer;
        addGroupPages(document, group, c.settings);
    }
    return document;
}

}  // namespace kestrelon
