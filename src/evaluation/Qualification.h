#pragma once
// Sport qualification of one category under the Russian classification rules: the
// competition level from the ranks of the ten best-ranked runners, the row of the
// qualification table, three qualifying times from the winner time, the rank each runner
// fulfilled, the МС/КМС marks by place and the footer lines of the category.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "evaluation/Ranking.h"

namespace kestrelon {

// Rank indices of RunnerRecord::rank (display texts in core/text/QualificationNames.h).
enum QualificationRank : int {
    RankNone = 0,
    RankYouth1 = 1,
    RankYouth2 = 2,
    RankYouth3 = 3,
    RankAdult1 = 4,
    RankAdult2 = 5,
    RankAdult3 = 6,
    RankKms = 7,
    RankMs = 8,
    RankMsmk = 9,
    RankZms = 10,
};

// Category qualification modes (CategoryRecord::flags bits 1 and up).
enum class QualificationMode : int { Off = 0, YouthOnly = 1, AdultOnly = 2, Any = 3 };

struct QualificationRow {
    int levelFrom;
    int levelTo;
    std::array<int, 3> percent;  // of the winner time
    std::array<int, 3> rank;
};

inline constexpr int kQualificationRows = 31;
const std::array<QualificationRow, kQualificationRows>& qualificationTable();

// Merit of a rank in points x 100 (МС, МСМК, ЗМС 10000 ... IIIю 100, none 0).
int rankPoints(int rank);

// The level (points x 100) of the ten best ranks among counts[rank]; taken is set to how many
// runners were counted (at most 10).
int qualificationLevel(const std::array<int, 11>& counts, int& taken);

// The first row whose range holds the level; -1 when none (levels below 700).
int qualificationRow(int level);

struct RunnerQualification {
    int fulfilledRank = RankNone;  // as shown: 0 when none or hidden by the mode
    std::string rankText;          // " %-4.4s" of the fulfilled rank, or five blanks
    std::string titleMark;         // " МС  ", " KМС " (Latin K) or empty
};

struct QualificationOutcome {
    QualificationMode mode = QualificationMode::Off;
    int level = 0;
    int row = -1;
    std::array<std::uint32_t, 3> seconds{};  // qualifying times, whole seconds
    std::array<int, 3> ranks{};              // ranks of the row, after the youth-only change
    std::vector<RunnerQualification> runners;  // parallel to RankedGroup::listed
    std::vector<std::string> footer;           // cp1251 lines, without line ends
};

// How many valid runners with a result and a start number hold each rank, per category id: one
// walk for a whole list.
using RankCounts = std::array<int, 11>;
std::unordered_map<int, RankCounts> countRanksByCategory(const Competition& c);

// The mode a category asks for (flags bits 1 and up).
QualificationMode qualificationMode(const CategoryRecord& category);

// The outcome of a category without its runners: the level of the counted ranks, the table row
// and the qualifying times from the winner (reference) time, and the footer. The mode drops to
// Off with fewer than ten ranked runners or a level below 7 points.
QualificationOutcome qualificationOutcome(const CategoryRecord& category, QualificationMode mode,
                                          const RankCounts& counts, std::uint32_t winnerTime);

// What a valid result (hundredths) fulfils under the outcome, and the title its place earns
// (place 0: none).
RunnerQualification resultQualification(std::uint32_t result, int place, const CategoryRecord& category,
                                        const QualificationOutcome& q);

// Qualification of a ranked category (a list by course has mode 0 for everybody). counts: the
// category's entry of countRanksByCategory, or nullptr to count here.
QualificationOutcome qualify(const Competition& c, const CategoryRecord& category, const RankedGroup& group,
                             const RankCounts* counts = nullptr);

}  // namespace kestrelon
