/*
 * Turns one listed runner into points, held in tenths, and into the text of the points column.
 * pointsRuleFrom bundles the list options with an optional PointsTable. pointsTenths scores a
 * runner with status OK in one of two ways: by formulaPoints from the winner's result, or by the
 * table's value for his place or team place. points formats that value with pointsText, or prints
 * the runner's lap count in the finish-pass mode.
 */
#include "evaluation/Points.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/services/Operator.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"

namespace kestrelon {
namespace {

constexpr int kLowestPoints = 10;
// Only the first 99 characters of a line are read, and strtol stops at the first character that
// cannot continue a number, so a trailing carriage return is ignored.
constexpr std::size_t kLineLimit = 99;
const std::string kZeroPoints = "   0  ";

int readInteger(std::string_view line) {
    const std::string text(line.substr(0, std::min(line.size(), kLineLimit)));
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

std::optional<PointsTable> readPointsTable(const std::string& path, Operator& op) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // The content is pulled through rdbuf, which leaves the state of in as the open set it, so
    // only a failed open is reported; an empty file yields an empty table.
    if (!in) {
        op.message(lang(row::kCannotRead));
        return std::nullopt;
    }
    return PointsTable::parse(text.str());
}

PointsTable PointsTable::parse(std::string_view text) {
    PointsTable table;
    while (!text.empty() && static_cast<int>(table.m_values.size()) < kPlaces) {
        const std::size_t end = text.find('\n');
        table.m_values.push_back(readInteger(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return table;
}

int PointsTable::forPlace(int place) const {
    if (m_values.empty() || place < 1) return 0;
    // Places past the last value take the last one: with values 100, 90, 80, place 5 reads index 2
    // and gives 80.
    return m_values[static_cast<std::size_t>(std::min<int>(place, static_cast<int>(m_values.size())) - 1)];
}

int formulaPoints(std::uint32_t result, std::uint32_t winner, int a, int b, int c) {
    // 64-bit steps: result x B leaves 32 bits for long results.
    const std::int64_t divisor = c == 0 ? 1 : c;
    const std::int64_t scaled = static_cast<std::int64_t>(result) * b / divisor;
    const std::int64_t value = winner == 0 ? a : a - scaled / static_cast<std::int64_t>(winner);
    return static_cast<int>(std::max<std::int64_t>(value, kLowestPoints));
}

std::string pointsText(int tenths) {
    const int whole = tenths / 10, tenth = tenths % 10;
    // The fast path fills four characters right to left from index 3 with index 0 left blank: 1234
    // tenths gives " 123,4" and 50 gives "   5  ". Negative values and values of 1000 points and
    // up go through snprintf.
    if (tenths >= 0 && whole < 1000) {
        // " %3d,%d" / " %3d  " by hand: one per line of a list.
        std::string text(4, ' ');
        int n = whole, i = 3;
        do {
            text[static_cast<std::size_t>(i--)] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && i >= 1);
        if (tenth != 0) return text + ',' + static_cast<char>('0' + tenth);
        return text + "  ";
    }
    char text[32];
    if (tenth != 0) {
        std::snprintf(text, sizeof text, " %3d,%d", whole, std::abs(tenth));
    } else {
        std::snprintf(text, sizeof text, " %3d  ", whole);
    }
    return text;
}

PointsRule pointsRuleFrom(const RankOptions& options, const PointsTable* table) {
    return {options.pointsMode, options.kind, options.formulaA, options.formulaB, options.formulaC, table};
}

int pointsTenths(const Competition& c, const PlacedRunner& placed, std::uint32_t winner, const PointsRule& rule) {
    const RunnerRecord& r = c.runners[placed.slot];
    if (r.status != StatusOk) return 0;
    if (rule.mode == PointsMode::Formula) return formulaPoints(r.result, winner, rule.a, rule.b, rule.c);
    if (rule.mode != PointsMode::File) return 0;
    const bool teamCount = rule.kind != ListKind::Individual;
    if (r.outOfCompetition || (teamCount && r.individual) || !rule.table) return 0;
    return rule.table->forPlace(teamCount ? placed.teamPlace : placed.place);
}

std::string points(const Competition& c, const PlacedRunner& placed, std::uint32_t winner, const PointsRule& rule) {
    switch (rule.mode) {
        case PointsMode::None:
            return {};
        case PointsMode::Formula:
        case PointsMode::File: {
            const RunnerRecord& r = c.runners[placed.slot];
            if (r.status != StatusOk) return kZeroPoints;
            return pointsText(pointsTenths(c, placed, winner, rule));
        }
        case PointsMode::FinishPasses: {
            const RunnerRecord& r = c.runners[placed.slot];
            char text[16];
            std::snprintf(text, sizeof text, "(%d)", r.bib < kMaxBib ? c.lapCount[r.bib] : 0);
            return text;
        }
    }
    return {};
}

}  // namespace kestrelon
