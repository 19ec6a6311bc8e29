/*
 * Derives a category's qualification level and its rank time limits from the valid finishers, then
 * the rank and title each listed runner earns. qualify counts ranks, or takes counts made
 * beforehand by countRanksByCategory. qualificationLevel sums the points of the ten highest-ranked
 * finishers, and qualificationRow picks the table row that holds that level. qualificationOutcome
 * scales the winner's time by the row's percentages into three limits and builds the footer.
 * resultQualification compares each result with those limits and with the category's title places,
 * and all text is produced in cp1251.
 */
#include "evaluation/Qualification.h"

#include <algorithm>
#include <cstdio>

#include "core/text/Cp1251.h"
#include "core/text/QualificationNames.h"

namespace kestrelon {
namespace {

constexpr int I = RankAdult1, II = RankAdult2, III = RankAdult3;
constexpr int Y1 = RankYouth1, Y2 = RankYouth2;
// Only the ten best-ranked finishers make up the level; with fewer than ten, the ranking is
// switched off.
constexpr int kRankedRunners = 10;
constexpr int kLowestLevel = 700;

// From the highest merit down: ЗМС, МСМК, МС, КМС, I, II, III, Iю, IIю, IIIю, none.
constexpr std::array<int, 11> kMeritOrder = {RankZms, RankMsmk, RankMs, RankKms, RankAdult1, RankAdult2,
                                             RankAdult3, RankYouth1, RankYouth2, RankYouth3, RankNone};

bool isYouth(int rank) { return rank >= RankYouth1 && rank <= RankYouth3; }
bool isAdult(int rank) { return rank >= RankAdult1 && rank <= RankAdult3; }

bool hiddenByMode(QualificationMode mode, int rank) {
    return (mode == QualificationMode::AdultOnly && isYouth(rank)) ||
           (mode == QualificationMode::YouthOnly && isAdult(rank));
}

// The format is converted to cp1251 before snprintf so that Cyrillic literals match cp1251
// arguments; output longer than 159 bytes is cut.
std::string format(const char* utf8Format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, utf8ToCp1251(utf8Format).c_str(), values...);
    return text;
}

std::string rankText(int rank) { return " " + std::string(qualificationName(rank)); }

bool countsForLevel(const RunnerRecord& r) { return r.result != 0 && r.bib != 0 && r.status == StatusOk; }

// A rank outside the counts array is counted at index 0.
void countRank(RankCounts& counts, const RunnerRecord& r) { ++counts[r.rank < counts.size() ? r.rank : 0u]; }

RankCounts countRanks(const Competition& c, int categoryId) {
    RankCounts counts{};
    for (const RunnerRecord& r : c.runners) {
        if (r.categoryId == categoryId && countsForLevel(r)) countRank(counts, r);
    }
    return counts;
}

std::string timeLine(int rank, int percent, std::uint32_t seconds) {
    char text[80];
    // Seconds print as h:mm:ss, so 4032 gives 1:07:12; the rank name is cut or padded to four
    // characters.
    std::snprintf(text, sizeof text, "%-4.4s   - %3u%%  -   %u:%02u:%02u", std::string(qualificationName(rank)).c_str(),
                  static_cast<unsigned>(percent), seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::vector<std::string> footerLines(const CategoryRecord& category, const QualificationOutcome& q) {
    if (q.mode == QualificationMode::Off) return {utf8ToCp1251("Ранг не определялся")};
    std::vector<std::string> lines;
    std::string courseClass(qualificationName(q.ranks[0]));
    if (category.msPlaces != 0) {
        courseClass = utf8ToCp1251("МС");
    } else if (category.kmsPlaces != 0) {
        courseClass = utf8ToCp1251("КМС");
    }
    lines.push_back(format("Класс дистанции   - %-4.4s", courseClass.c_str()));
    lines.push_back(format("Квалификационный уровень - %d.%d баллов", q.level / 100, q.level % 100));
    if (category.msPlaces == 1) lines.push_back(utf8ToCp1251("МС     - 1 место"));
    if (category.msPlaces > 1) lines.push_back(format("МС     - 1 - %d место", category.msPlaces));
    if (category.kmsPlaces != 0) {
        lines.push_back(format("КМС    - %d - %d место", category.msPlaces + 1, category.kmsPlaces));
    }
    const QualificationRow& row = qualificationTable()[static_cast<std::size_t>(q.row)];
    for (int k = 0; k < 3; ++k) {
        // Equal percentages print once, so a row of 136, 136, 136 gives a single limit line; a
        // limit hidden by the mode still leaves an empty line.
        if (k > 0 && row.percent[k] == row.percent[k - 1]) continue;
        lines.push_back(hiddenByMode(q.mode, q.ranks[k]) ? std::string()
                                                          : timeLine(q.ranks[k], row.percent[k], q.seconds[k]));
    }
    return lines;
}

}  // namespace

const std::array<QualificationRow, kQualificationRows>& qualificationTable() {
    // Each row holds a level range, three percentages of the winner's time from strictest to
    // loosest, and the rank each percentage earns. The ranges follow each other without gaps from
    // 700 to 100001.
    static const std::array<QualificationRow, kQualificationRows> table = {{
        {100000, 100001, {136, 136, 136}, {I, I, I}},  {85000, 99999, {133, 133, 133}, {I, I, I}},
        {75000, 84999, {130, 130, 130}, {I, I, I}},    {65000, 74999, {127, 142, 142}, {I, II, II}},
        {50000, 64999, {124, 139, 139}, {I, II, II}},  {42500, 49999, {121, 136, 136}, {I, II, II}},
        {37500, 42499, {118, 133, 151}, {I, II, III}}, {32500, 37499, {115, 130, 148}, {I, II, III}},
        {25000, 32499, {112, 127, 145}, {I, II, III}}, {21100, 24999, {109, 124, 142}, {I, II, III}},
        {18500, 21099, {106, 121, 139}, {I, II, III}}, {15900, 18499, {103, 118, 136}, {I, II, III}},
        {12000, 15899, {100, 115, 133}, {I, II, III}}, {10200, 11999, {112, 130, 156}, {II, III, Y1}},
        {9000, 10199, {109, 127, 152}, {II, III, Y1}}, {7800, 8999, {106, 124, 148}, {II, III, Y1}},
        {6000, 7799, {103, 121, 144}, {II, III, Y1}},  {5100, 5999, {100, 118, 140}, {II, III, Y1}},
        {4500, 5099, {115, 136, 160}, {III, Y1, Y2}},  {3900, 4499, {112, 132, 155}, {III, Y1, Y2}},
        {3000, 3899, {109, 128, 150}, {III, Y1, Y2}},  {2700, 2999, {106, 124, 145}, {III, Y1, Y2}},
        {2500, 2699, {103, 120, 140}, {III, Y1, Y2}},  {2300, 2499, {100, 116, 135}, {III, Y1, Y2}},
        {2000, 2299, {112, 130, 130}, {Y1, Y2, Y2}},   {1700, 1999, {108, 125, 125}, {Y1, Y2, Y2}},
        {1500, 1699, {104, 120, 120}, {Y1, Y2, Y2}},   {1300, 1499, {100, 115, 115}, {Y1, Y2, Y2}},
        {1100, 1299, {110, 110, 110}, {Y2, Y2, Y2}},   {1000, 1099, {105, 105, 105}, {Y2, Y2, Y2}},
        {700, 999, {100, 100, 100}, {Y2, Y2, Y2}},
    }};
    return table;
}

int rankPoints(int rank) {
    // Indexed by the rank value itself; any rank outside 0 to 10 scores 0.
    static constexpr std::array<int, 11> points = {0, 300, 200, 100, 2500, 1200, 600, 5000, 10000, 10000, 10000};
    return rank >= 0 && rank < 11 ? points[static_cast<std::size_t>(rank)] : 0;
}

int qualificationLevel(const std::array<int, 11>& counts, int& taken) {
    int level = 0;
    taken = 0;
    for (const int rank : kMeritOrder) {
        // Takes runners from the highest merit down until ten are taken. With 3 runners at the top
        // rank present and 20 at the next, 3 and then 7 are counted, and taken ends at 10.
        const int count = std::min(counts[static_cast<std::size_t>(rank)], kRankedRunners - taken);
        level += count * rankPoints(rank);
        taken += count;
        if (taken == kRankedRunners) break;
    }
    return level;
}

int qualificationRow(int level) {
    const auto& table = qualificationTable();
    for (int i = 0; i < kQualificationRows; ++i) {
        if (table[i].levelFrom <= level && level <= table[i].levelTo) return i;
    }
    // Returns -1 for a level outside every row, which switches the outcome off.
    return -1;
}

std::unordered_map<int, RankCounts> countRanksByCategory(const Competition& c) {
    std::unordered_map<int, RankCounts> counts;
    for (const RunnerRecord& r : c.runners) {
        if (countsForLevel(r)) countRank(counts[r.categoryId], r);
    }
    return counts;
}

QualificationMode qualificationMode(const CategoryRecord& category) {
    // The mode sits in the category flags above bit 0, and values above 3 are read as 3.
    return static_cast<QualificationMode>(std::min(category.flags >> 1, 3));
}

QualificationOutcome qualificationOutcome(const CategoryRecord& category, QualificationMode mode,
                                          const RankCounts& counts, std::uint32_t winnerTime) {
    QualificationOutcome q;
    q.mode = mode;
    int taken = 0;
    q.level = qualificationLevel(counts, taken);
    // Too few ranked runners, or a level below 700 or outside the table, switch the outcome off
    // before any limit is computed; the footer then has only its single off line.
    if (taken < kRankedRunners) q.mode = QualificationMode::Off;
    q.row = qualificationRow(q.level);
    if (q.level < kLowestLevel || q.row < 0) q.mode = QualificationMode::Off;
    if (q.mode != QualificationMode::Off) {
        const QualificationRow& row = qualificationTable()[static_cast<std::size_t>(q.row)];
        for (int k = 0; k < 3; ++k) {
            // winnerTime is in hundredths, and the percentage keeps hundredths until the second
            // division gives seconds. For example, 360000 (one hour) at 112 percent gives 403200,
            // which is 4032 seconds.
            const std::uint64_t scaled = static_cast<std::uint64_t>(winnerTime) * row.percent[k] / 100;
            q.seconds[k] = static_cast<std::uint32_t>(scaled / 100);
            q.ranks[k] = q.mode == QualificationMode::YouthOnly && isAdult(row.rank[k]) ? RankYouth1 : row.rank[k];
        }
    }
    q.footer = footerLines(category, q);
    return q;
}

RunnerQualification resultQualification(std::uint32_t result, int place, const CategoryRecord& category,
                                        const QualificationOutcome& q) {
    RunnerQualification out;
    out.rankText = std::string(5, ' ');
    if (q.mode != QualificationMode::Off) {
        const std::uint32_t seconds = result / 100;
        int fulfilled = RankNone;
        // Limits run from strictest to loosest, so the first one met is the highest rank earned:
        // with limits of 3600, 4032 and 4500 seconds, a 4000-second run earns the second rank.
        for (int k = 0; k < 3 && fulfilled == RankNone; ++k) {
            if (seconds <= q.seconds[k]) fulfilled = q.ranks[k];
        }
        if (!hiddenByMode(q.mode, fulfilled) && fulfilled != RankNone) {
            out.fulfilledRank = fulfilled;
            out.rankText = rankText(fulfilled);
        }
    }
    // Titles go by place; a runner out of competition has none and earns none.
    if (place > 0 && place <= category.msPlaces) {
        out.titleMark = utf8ToCp1251(" МС  ");
    } else if (place > category.msPlaces && place <= category.kmsPlaces) {
        // kmsPlaces is the last place of the KMS range, not a count: msPlaces 3 and kmsPlaces 8
        // give MS to places 1 to 3 and KMS to places 4 to 8.
        out.titleMark = " K" + utf8ToCp1251("МС ");
    }
    return out;
}

QualificationOutcome qualify(const Competition& c, const CategoryRecord& category, const RankedGroup& group,
                             const RankCounts* counts) {
    // Rankings by course, and groups with fewer than ten ranked runners, get no qualification.
    // Counts passed in spare a recount of the whole runner table for each category.
    QualificationMode mode = group.byCourse ? QualificationMode::Off : qualificationMode(category);
    if (group.order.size() < static_cast<std::size_t>(kRankedRunners)) mode = QualificationMode::Off;
    QualificationOutcome q =
        qualificationOutcome(category, mode, counts ? *counts : countRanks(c, category.id), group.winnerTime);
    for (const PlacedRunner& placed : group.listed) {
        const RunnerRecord& r = c.runners[placed.slot];
        // Runners with a status get a blank five-character rank and no title.
        q.runners.push_back(r.status == StatusOk ? resultQualification(r.result, placed.place, category, q)
                                                 : RunnerQualification{RankNone, std::string(5, ' '), {}});
    }
    return q;
}

}  // namespace kestrelon
