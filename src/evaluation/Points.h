#pragma once
// The " Очки " column of a result list, held as points x 10: the formula from the winner time,
// a table of points per place read from a text file, or the number of finish passes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/Ranking.h"

namespace kestrelon {

class Operator;

// Points x 10 per place from a text file: line n holds the value of place n; places after the
// last line take the last value read.
class PointsTable {
public:
    static constexpr int kPlaces = 30000;
    // Each line is read like a decimal integer (leading blanks, a sign, digits; anything else 0).
    static PointsTable parse(std::string_view text);
    int forPlace(int place) const;
    bool empty() const { return m_values.empty(); }

private:
    std::vector<int> m_values;
};

// The table from a file; nullopt, after telling the operator, when the file cannot be read.
std::optional<PointsTable> readPointsTable(const std::string& path, Operator& op);

// A - ((result x B) / C) / winner, in integer steps, never below 10 (1 point).
int formulaPoints(std::uint32_t result, std::uint32_t winner, int a, int b, int c);

// " %3d,%d" with tenths, " %3d  " without.
std::string pointsText(int tenths);

struct PointsRule {
    PointsMode mode = PointsMode::None;
    ListKind kind = ListKind::Individual;
    int a = 2000, b = 1000, c = 1;
    const PointsTable* table = nullptr;  // mode File
};

PointsRule pointsRuleFrom(const RankOptions& options, const PointsTable* table);

// Points x 10 of one listed runner in the formula and file modes; 0 in the others, and for a
// runner with a status, out of competition (file) or running for himself (file, team lists).
int pointsTenths(const Competition& c, const PlacedRunner& placed, std::uint32_t winner, const PointsRule& rule);

// The column text of one listed runner; empty in mode None.
std::string points(const Competition& c, const PlacedRunner& placed, std::uint32_t winner, const PointsRule& rule);

}  // namespace kestrelon
