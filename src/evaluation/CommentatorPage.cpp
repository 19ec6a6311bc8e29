/*
 * Builds the commentator page. buildCommentatorPage opens a column for each marked category and
 * gives every runner of those categories a state through runnerState and a sort key through keyOf.
 * fillColumn orders each column by state and then key, numbers the ranked runners and counts the
 * finished and running ones. lineOf turns each entry into display text according to its state. The
 * time now drives both the running times and the split between running and waiting runners, so the
 * page reflects a single moment.
 */
#include "evaluation/CommentatorPage.h"

#include <algorithm>
#include <unordered_map>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"
#include "evaluation/ListRows.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

// Times are times of day in hundredths, and the start is masked to its time bits first. Example:
// start 10:00:00,00 (3600000) and now 10:05:00,00 (3630000) give 30000, which is five minutes. A
// start of 0 or a start after now gives 0.
std::uint32_t runningTime(std::uint32_t start, std::uint32_t now) {
    start &= kTimeMask;
    return start != 0 && start <= now ? now - start : 0;
}

CommentatorLineKind runnerState(const RunnerRecord& r, std::uint32_t now) {
    if (r.status != StatusOk) return CommentatorLineKind::Status;
    // A finish without a result, or a result without a finish, does not count as finished: such a
    // runner falls through to running or waiting.
    if (r.finishTime != 0 && r.result != 0) {
        return r.outOfCompetition ? CommentatorLineKind::Outside : CommentatorLineKind::Ranked;
    }
    return runningTime(r.startTime, now) != 0 ? CommentatorLineKind::Running : CommentatorLineKind::Waiting;
}

namespace {

struct Entry {
    const RunnerRecord* runner;
    CommentatorLineKind kind;
    std::uint32_t key;  // result, running time or start time, by kind
};

std::uint32_t keyOf(const RunnerRecord& r, CommentatorLineKind kind, std::uint32_t now) {
    switch (kind) {
        case CommentatorLineKind::Ranked:
        case CommentatorLineKind::Outside: return r.result;
        // Complementing the running time turns the ascending sort into longest running first.
        case CommentatorLineKind::Running: return ~runningTime(r.startTime, now);  // longest out first
        case CommentatorLineKind::Waiting: return r.startTime & kTimeMask;
        // Status lines group by status code, then by start number within each code.
        case CommentatorLineKind::Status: return r.status * 100000u + r.bib;
    }
    return 0;
}

std::string courseTitle(const Competition& c, const CategoryRecord& category) {
    std::string title(fieldText(category.name));
    if (const CourseRecord* course = c.findCourse(category.courseId)) {
        title += "  " + std::string(fieldText(course->name));
        if (course->lengthM > 0) {
            // Metres are shown as kilometres with one decimal, cut rather than rounded: 12345 m
            // gives 12.3 km.
            title += "  " + std::to_string(course->lengthM / 1000) + "." + std::to_string(course->lengthM % 1000 / 100) + " km";
        }
    }
    return title;
}

CommentatorLine lineOf(const Competition& c, const Entry& e, std::uint32_t now, int precision) {
    const RunnerRecord& r = *e.runner;
    CommentatorLine line;
    line.kind = e.kind;
    line.bib = r.bib;
    line.name = std::string(fieldText(r.name));
    if (const ClubRecord* club = c.findClub(r.clubId)) line.club = std::string(fieldText(club->name));
    switch (e.kind) {
        case CommentatorLineKind::Ranked:
        case CommentatorLineKind::Status: line.time = resultText(r, precision); break;
        case CommentatorLineKind::Outside:
            line.time = resultText(r, precision);
            line.place = lang(row::kOutOfCompetitionPlace);
            break;
        case CommentatorLineKind::Running: line.time = timeToText(runningTime(r.startTime, now), 0); break;
        case CommentatorLineKind::Waiting:
            if (r.startTime != 0) line.time = timeToText(r.startTime, 0);
            break;
    }
    return line;
}

void fillColumn(const Competition& c, CommentatorColumn& column, std::vector<Entry>& entries, std::uint32_t now) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Ranked comes before every other kind in the enum order, so i + 1 is a ranked runner's
        // place within the column. The stable sort keeps table order among equal keys.
        return a.kind != b.kind ? a.kind < b.kind : a.key < b.key;
    });
    // Precisions above 2 fall back to 0.
    const int precision = c.settings.timePrecision <= 2 ? c.settings.timePrecision : 0;
    std::uint32_t leader = 0;
    int place = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        CommentatorLine line = lineOf(c, e, now, precision);
        if (e.kind == CommentatorLineKind::Ranked) {
            // Equal results share a place.
            if (place == 0 || e.key != previous) place = static_cast<int>(i) + 1;
            previous = e.key;
            if (place == 1) leader = e.key;
            line.place = std::to_string(place);
            // The leader's key is the lowest result, so behind is the gap to it; runners tied with
            // the leader show no gap.
            if (e.key > leader) {
                const std::string gap = behindText(e.key - leader);
                // The leading blanks of the padded gap text are dropped before the plus sign is
                // added.
                line.behind = "+" + gap.substr(gap.find_first_not_of(' '));
            }
        }
        if (e.kind == CommentatorLineKind::Ranked || e.kind == CommentatorLineKind::Outside) ++column.finished;
        if (e.kind == CommentatorLineKind::Running) ++column.running;
        column.lines.push_back(std::move(line));
    }
    // The runners count includes every line, status and waiting ones as well.
    column.runners = static_cast<int>(entries.size());
}

}  // namespace

std::vector<CommentatorColumn> buildCommentatorPage(const Competition& c, std::uint32_t now) {
    std::vector<CommentatorColumn> columns;
    std::unordered_map<int, std::size_t> columnOf;
    for (const CategoryRecord& category : c.categories) {
        // A category id that appears twice keeps only its first column.
        if (!(category.flags & kCategoryMarked) || columnOf.count(category.id)) continue;
        columnOf.emplace(category.id, columns.size());
        CommentatorColumn column;
        column.categoryId = category.id;
        column.title = courseTitle(c, category);
        columns.push_back(std::move(column));
    }
    std::vector<std::vector<Entry>> entries(columns.size());
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) {
        const auto it = columnOf.find(r.categoryId);
        if (it == columnOf.end()) return;
        const CommentatorLineKind kind = runnerState(r, now);
        entries[it->second].push_back(Entry{&r, kind, keyOf(r, kind, now)});
    });
    for (std::size_t i = 0; i < columns.size(); ++i) fillColumn(c, columns[i], entries[i], now);
    return columns;
}

}  // namespace kestrelon
