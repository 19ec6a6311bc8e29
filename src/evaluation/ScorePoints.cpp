/*
 * Scores score-event cards. Each readout with a card number is scored once for every runner
 * holding that card. CardWalk walks the card punch by punch, applying the control-point rules and
 * recording one step per punch. applyRaceTime then cuts the card total against the runner's
 * running time, and the points, penalty and result are written to the runner. The group switch
 * carries across all cards through currentGroup, so the order of readouts matters; a missing
 * points table stops the whole computation.
 */
#include "evaluation/ScorePoints.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "core/text/Cp1251.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon {
namespace {

// printf into Windows-1251: the format is UTF-8 source text, the arguments are numbers.
std::string note(const char* formatUtf8, ...) {
    // Formats in UTF-8 and converts afterwards, which works because every argument passed here is
    // a number.
    char buffer[160];
    va_list args;
    va_start(args, formatUtf8);
    std::vsnprintf(buffer, sizeof buffer, formatUtf8, args);
    va_end(args);
    return utf8ToCp1251(buffer);
}

// Only punches before k are compared, so the first visit of a code scores and each later one is a
// repeat.
bool punchedBefore(const ReadoutRecord& card, int k) {
    for (int j = 0; j < k; ++j) {
        if (card.punches[j].code == card.punches[k].code) return true;
    }
    return false;
}

// Walks one card; the state the rules share between punches.
class CardWalk {
public:
    CardWalk(const ControlPoints& controls, int& currentGroup, PointsTableSource& tables)
        : m_controls(controls), m_group(currentGroup), m_tables(tables) {}

    CardScore run(const ReadoutRecord& card) {
        // A punch count outside 0..kReadoutMaxPunches is clamped, so a negative count scores
        // nothing.
        const int count = std::clamp(card.punchCount, 0, kReadoutMaxPunches);
        for (int k = 0; k < count; ++k) {
            if (!punch(card, k)) break;
        }
        // Only m_total becomes the card total: basket points not confirmed by a stopping control
        // before the card ends are dropped.
        m_score.total = m_total;
        return std::move(m_score);
    }

private:
    // pointsTarget 1 sends points to the basket, any other value straight to the total.
    void add(int points, const ControlPointRecord& c) {
        (c.pointsTarget == 1 ? m_basket : m_total) += points;
    }

    // false when a points table was missing: the computation stops there.
    bool punch(const ReadoutRecord& card, int k) {
        // Each rule below may overwrite step.note, so the note shows the last rule that applied,
        // and the order of checks decides both points and text.
        const int code = card.punches[k].code;
        const std::uint32_t t = card.punches[k].time & kTimeMask;
        const ControlPointRecord& c = m_controls[static_cast<std::size_t>(code)];
        ScoreStep step;
        step.code = code;
        step.time = t;
        step.startsStopwatch = c.startsStopwatch != 0;

        // Example: a control with 3 fixed points and group 2, punched while m_group is 1, scores 0
        // and its note becomes the violation text.
        int points = c.fixedPoints;
        step.note = note("%5d ", points);
        // The switch happens before the group check, so a mode-1 control never violates its own
        // group.
        if (c.mode == 1) m_group = c.group;
        const bool repeat = punchedBefore(card, k);
        if (repeat) {
            points = 0;
            step.note = note("повтор");
        }
        if (c.group != 0 && c.group != m_group) {
            points = 0;
            step.note = note("наруш ");
        }
        add(points, c);
        if (c.pointsTarget == 1 && points != 0) step.note = note("     +%d в корзину,", points);

        // A control that starts but does not stop the stopwatch restarts it here, so its own
        // ideal-time and table points count from zero. One that also stops it is measured from the
        // earlier start and restarts only after its basket is settled.
        if (c.startsStopwatch && !c.stopsStopwatch) restartStopwatch(t);
        // Hundredths since the last stopwatch start; before any start m_stopwatchStart is 0, so
        // this is the punch time itself.
        const int elapsed = static_cast<int>(t - m_stopwatchStart);
        if (c.idealTimeS != 0) {
            const int p = idealTimePoints(elapsed, c);
            add(p, c);
            step.note = note("%6d", p);
        }
        if (c.stopsStopwatch) {
            // Whole seconds are compared: with limit 300, an elapsed of 30099 gives 300 and the
            // basket is still paid. Either way the basket empties.
            if (elapsed / 100 <= c.stopwatchLimitS) {
                step.note = note("%d из корзины ", m_basket);
                m_total += m_basket;
            } else {
                step.note = note("%d (превышен лимит) ", m_basket);
            }
            m_basket = 0;
        }
        // Table points go straight to the total, never to the basket, and only on a first visit. A
        // missing table stops the walk before this step is recorded.
        if (c.pointsTable != 0) {
            if (repeat) {
                step.note = note(" повтор!!!");
            } else {
                const PointsTable* table = m_tables.table(c.pointsTable);
                if (!table) {
                    m_score.missingTableCode = code;
                    m_score.missingTableFile = m_tables.fileName(c.pointsTable);
                    return false;
                }
                const int p = pointsFor(*table, elapsed / 100);
                m_total += p;
                step.note = note("%6d (для %d секунд в табл%d)", p, elapsed / 100, c.pointsTable);
            }
        }
        if (c.startsStopwatch) restartStopwatch(t);
        step.basketAfter = m_basket;
        m_score.steps.push_back(std::move(step));
        return true;
    }

    void restartStopwatch(std::uint32_t t) {
        m_basket = 0;
        m_stopwatchStart = t;
    }

    const ControlPoints& m_controls;
    int& m_group;
    PointsTableSource& m_tables;
    CardScore m_score;
    int m_total = 0;
    int m_basket = 0;
    std::uint32_t m_stopwatchStart = 0;
};

// A finish of 0 means no finish. A finish earlier than the start is taken as past midnight and
// gets kDayLength added.
std::optional<std::uint32_t> runningTime(const RunnerRecord& runner) {
    const std::uint32_t finish = runner.finishTime & kTimeMask;
    const std::uint32_t start = runner.startTime & kTimeMask;
    if (finish == 0) return std::nullopt;
    return finish >= start ? finish - start : finish + kDayLength - start;
}

}  // namespace

// Example: idealTimeS 600, idealPoints 10, elapsed 90000: 2 - 900/600 = 0.5, giving 5 points. Past
// twice the ideal time the value goes negative and minPoints is the floor.
int idealTimePoints(int elapsedHundredths, const ControlPointRecord& control) {
    const float p = (2 - elapsedHundredths * 0.01f / control.idealTimeS) * control.idealPoints;
    int points = static_cast<int>(p);
    if (points < control.minPoints) points = control.minPoints;
    return points;
}

// A fresh CardWalk per call restarts basket, stopwatch and total for each card and each holder;
// only currentGroup carries over.
CardScore scoreCard(const ReadoutRecord& card, const ControlPoints& controls, int& currentGroup,
                    PointsTableSource& tables) {
    return CardWalk(controls, currentGroup, tables).run(card);
}

// Negative race or extra times become 0; pointsPerMinute is penaltySeconds as it stands.
RaceTimeRules RaceTimeRules::of(const EventSettings& settings) {
    RaceTimeRules rules;
    rules.raceTime = static_cast<std::uint32_t>(std::max(settings.scoreRaceTime, 0));
    rules.extraTime = static_cast<std::uint32_t>(std::max(settings.scoreExtraTime, 0));
    rules.pointsPerMinute = settings.penaltySeconds;
    return rules;
}

// Example: raceTime 360000, extraTime 60000, rate 2, d 372001. The excess is 12001, so 12001/6000
// = 2, plus 1 gives 3 started minutes and a penalty of 6, capped at total. Even one hundredth over
// costs a full minute.
FinalScore applyRaceTime(int total, std::optional<std::uint32_t> d, const RaceTimeRules& rules) {
    FinalScore final;
    if (d && *d <= rules.raceTime) {
        final.points = total;
        return final;
    }
    final.overRaceTime = true;
    if (!d || *d > rules.raceTime + rules.extraTime) {
        final.overExtraTime = true;
        final.penalty = total;
        return final;
    }
    const long long startedMinutes = (*d - rules.raceTime) / 6000 + 1;
    final.penalty =
        static_cast<int>(std::min<long long>(startedMinutes * rules.pointsPerMinute, total));
    final.points = total - final.penalty;
    return final;
}

// Empty when no table was missing.
std::string ScoreRun::message() const {
    if (!missingTableCode) return {};
    return utf8ToCp1251("Ошибка - нет файла '") + utf8ToCp1251(missingTableFile) +
           utf8ToCp1251("', КП") + std::to_string(*missingTableCode);
}

ScoreRun computeScores(Competition& competition, const BonusLegs& legs, PointsTableSource& tables,
                       const std::function<void(const ScoredRunner&)>& visit) {
    // Zeroed first, so runners whose card is never scored end with 0 points and 0 penalty.
    for (RunnerRecord& runner : competition.runners) {
        runner.scorePoints = 0;
        runner.penaltyPoints = 0;
    }
    // Results are refreshed before scoring; a scored runner's result is then replaced by its
    // running time when it has a finish.
    refreshResults(competition, legs);

    // Card number 0 means no card, so such runners are never scored.
    std::unordered_multimap<std::uint32_t, int> slotsByCard;
    for (int slot = 0; slot < competition.runners.count(); ++slot) {
        const std::uint32_t cardNumber = competition.runners[slot].cardNumber;
        if (cardNumber != 0) slotsByCard.emplace(cardNumber, slot);
    }
    const RaceTimeRules rules = RaceTimeRules::of(competition.settings);
    ScoreRun run;
    int currentGroup = 0;
    // Readouts are taken in table order, and currentGroup flows from each card into the next in
    // that order.
    for (const ReadoutRecord& card : competition.readouts) {
        if (card.cardNumber == 0) continue;
        // Runners sharing a card are taken in slot order.
        std::vector<int> holders;
        const auto [from, to] =
            slotsByCard.equal_range(static_cast<std::uint32_t>(card.cardNumber));
        for (auto it = from; it != to; ++it) holders.push_back(it->second);
        // Sorted because equal_range gives no order among equal keys.
        std::sort(holders.begin(), holders.end());
        for (const int slot : holders) {
            RunnerRecord* runner = &competition.runners[slot];
            // The same card is walked again for each holder, and the second holder starts in
            // whatever group the first walk left.
            const CardScore score =
                scoreCard(card, competition.controlPoints, currentGroup, tables);
            // Returns at once: runners scored so far keep their points, and later ones keep the
            // zeros set above.
            if (score.missingTableCode) {
                run.missingTableCode = score.missingTableCode;
                run.missingTableFile = score.missingTableFile;
                return run;
            }
            const std::optional<std::uint32_t> d = runningTime(*runner);
            if (d) runner->result = *d;
            const FinalScore final = applyRaceTime(score.total, d, rules);
            runner->scorePoints = static_cast<std::uint32_t>(final.points);
            runner->penaltyPoints = static_cast<std::uint32_t>(final.penalty);
            ++run.scoredRunners;
            if (visit) visit({*runner, card, score, final, d});
        }
    }
    return run;
}

}  // namespace kestrelon
