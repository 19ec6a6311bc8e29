/*
 * Builds the text of the start chessboard. It collects the runners that have a number, with their
 * start time and the corridor of their course, and sorts them by time and then by number. A first
 * pass finds how many columns each corridor needs. A second pass prints one line per start time,
 * fills each corridor's columns with numbers and pads the rest with blanks.
 */
#include "core/start/Chessboard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/tables/Competition.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {
namespace {

constexpr int kCorridors = 100;

struct Starter {
    std::uint32_t time;
    unsigned bib;
    int corridor;
};

// A runner without a category or course, or whose course corridor lies outside 0..99, falls into
// corridor 0.
int corridorOf(const Competition& c, const RunnerRecord& r) {
    const CategoryRecord* category = c.findCategory(r.categoryId);
    const CourseRecord* course = category ? c.findCourse(category->courseId) : nullptr;
    if (!course || course->startCorridor < 0 || course->startCorridor >= kCorridors) return 0;
    return course->startCorridor;
}

template <class... Args>
void appendf(std::string& out, const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    out += buffer;
}

}  // namespace

std::string startChessboard(const Competition& c, bool onlyMarked) {
    std::string text = onlyMarked ? lang(row::kMarkedOnly)
                                  : lang(row::kAllMarksIgnored);
    text += "\r\n";
    std::vector<Starter> starters;
    for (const RunnerRecord& r : c.runners) {
        if (r.bib == 0 || (onlyMarked && !r.marked)) continue;
        // Only the low 24 bits of the start time are kept as the time.
        starters.push_back({r.startTime & 0xFFFFFF, r.bib, corridorOf(c, r)});
    }
    std::stable_sort(starters.begin(), starters.end(), [](const Starter& a, const Starter& b) {
        return a.time != b.time ? a.time < b.time : a.bib < b.bib;
    });
    // Columns per corridor: the most runners of one start time in it.
    std::array<int, kCorridors> columns{};
    // For example, corridor 3 with two starters at 10:00 and one at 10:01 gets two columns, and
    // the 10:01 line pads its second column with five spaces.
    for (std::size_t i = 0; i < starters.size();) {
        std::array<int, kCorridors> atTime{};
        std::size_t j = i;
        for (; j < starters.size() && starters[j].time == starters[i].time; ++j)
            ++atTime[starters[j].corridor];
        for (int k = 0; k < kCorridors; ++k) columns[k] = std::max(columns[k], atTime[k]);
        i = j;
    }
    text += lang(row::kCorridorLabel);
    for (int k = 0; k < kCorridors; ++k) {
        // The corridor number is printed once per column, so a corridor with two columns shows its
        // number twice.
        for (int col = 0; col < columns[k]; ++col) appendf(text, " %3u ", static_cast<unsigned>(k));
    }
    text += "\r\n" + lang(row::kTime);
    for (std::size_t i = 0; i < starters.size();) {
        const std::uint32_t t = starters[i].time;
        // Hundredths are split into hours, minutes and seconds: 3780000 prints 10:30:00.
        appendf(text, "\r\n%02d:%02d:%02d  ", static_cast<int>(t / 360000),
                static_cast<int>(t / 6000 % 60), static_cast<int>(t / 100 % 60));
        std::size_t end = i;
        while (end < starters.size() && starters[end].time == t) ++end;
        for (int k = 0; k < kCorridors; ++k) {
            int used = 0;
            for (std::size_t j = i; j < end; ++j) {
                if (starters[j].corridor != k) continue;
                // Numbers of one time and one corridor come out in ascending order, because of the
                // sort above.
                appendf(text, "%4u ", starters[j].bib);
                ++used;
            }
            for (; used < columns[k]; ++used) text += "     ";
        }
        i = end;
    }
    return text;
}

}  // namespace kestrelon
