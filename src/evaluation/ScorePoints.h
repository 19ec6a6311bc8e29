#pragma once
// Score events (rogaine, adventure): the runner visits controls in any order and collects their
// points; the control-point records carry the rules (fixed points, points that fall with the
// time since a stopwatch start, points from a table file, a basket that waits for a confirming
// control, groups that must be visited in order). Over the race time the total is reduced.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/PointsTables.h"

namespace kestrelon {

using ControlPoints = std::array<ControlPointRecord, kControlPointCount>;

// What one punch did, as the breakdown report shows it.
struct ScoreStep {
    int code = 0;
    std::uint32_t time = 0;
    std::string note;  // Windows-1251, the last rule that applied ("повтор", "%6d", ...)
    int basketAfter = 0;
    bool startsStopwatch = false;
};

struct CardScore {
    int total = 0;
    std::vector<ScoreStep> steps;
    // Set when a points table could not be read: the punch it stopped at.
    std::optional<int> missingTableCode;
    std::string missingTableFile;
};

// The points of one card. currentGroup carries over from card to card, as the group switch of a
// control stays in force until another one changes it.
CardScore scoreCard(const ReadoutRecord& card, const ControlPoints& controls, int& currentGroup,
                    PointsTableSource& tables);

// Ideal-time points: twice the ideal points at elapsed 0, the ideal points at the ideal time, 0 at
// twice the ideal time, never below the minimum. Computed in single precision, truncated.
int idealTimePoints(int elapsedHundredths, const ControlPointRecord& control);

struct RaceTimeRules {
    std::uint32_t raceTime = 0;   // T, hundredths
    std::uint32_t extraTime = 0;  // W, penalised time after T
    int pointsPerMinute = 0;      // P, per started minute over T
    static RaceTimeRules of(const EventSettings& settings);
};

struct FinalScore {
    int points = 0;
    int penalty = 0;
    bool overRaceTime = false;   // T < d
    bool overExtraTime = false;  // d > T + W: everything is lost
};

// total points and the running time d (nullopt: no finish).
FinalScore applyRaceTime(int total, std::optional<std::uint32_t> runningTime,
                         const RaceTimeRules& rules);

// One scored runner, in the order of the computation.
struct ScoredRunner {
    RunnerRecord& runner;
    const ReadoutRecord& card;
    const CardScore& score;
    const FinalScore& final;
    std::optional<std::uint32_t> runningTime;
};

struct ScoreRun {
    int scoredRunners = 0;
    // Set when a points table was missing: the computation stopped there.
    std::optional<int> missingTableCode;
    std::string missingTableFile;
    // "Ошибка - нет файла '%s', КП%d" for the operator; empty when nothing was missing.
    std::string message() const;
};

// Sets scorePoints and penaltyPoints (0 first for everybody) and the result of every runner with
// a card after refreshing the results. The caller commits the runners as changed.
ScoreRun computeScores(Competition& competition, const BonusLegs& legs, PointsTableSource& tables,
                       const std::function<void(const ScoredRunner&)>& visit = {});

}  // namespace kestrelon
