/*
 * Builds a report of every stored readout without changing runners. Runners are indexed by card
 * number, and each readout whose card a runner carries is checked against that runner under the
 * competition's check mode. The runner record is copied before the check and restored after it.
 * The ARDF fox count runs once, before the walk, rather than once per readout.
 */
#include "evaluation/ReadoutCheckReport.h"

#include <unordered_map>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/ApplyReadout.h"
#include "evaluation/ArdfFoxes.h"

namespace kestrelon {

namespace {

// The first runner of every card number, as the readout handling finds it.
std::unordered_map<std::uint32_t, RunnerRecord*> runnersByCard(Competition& competition) {
    std::unordered_map<std::uint32_t, RunnerRecord*> byCard;
    byCard.reserve(static_cast<std::size_t>(competition.runners.count()));
    for (RunnerRecord& runner : competition.runners) {
        // emplace keeps the first runner of a repeated card number and never overwrites it; card
        // number 0 is never indexed.
        if (runner.cardNumber != 0) byCard.emplace(runner.cardNumber, &runner);
    }
    return byCard;
}

bool makesPattern(CheckMode mode) { return mode == CheckMode::MarkedRoute || mode == CheckMode::Ardf; }

ReadoutCheckLine checkOne(const CheckContext& context, RunnerRecord& runner, const ReadoutRecord& readout) {
    const RunnerRecord before = runner;
    const PunchCheckResult result = applyPunchCheck(context, runner, readout);
    ReadoutCheckLine line;
    line.cardNumber = runner.cardNumber;
    line.bib = runner.bib;
    if (result.course) line.courseName = std::string(fieldText(result.course->name));
    line.value = result.value;
    line.status = runner.status;
    line.penalty = runner.penalty;
    if (makesPattern(static_cast<CheckMode>(context.competition.settings.checkMode))) {
        line.pattern = std::string(fieldText(runner.comment));
    }
    // The whole record is restored, so a card read three times yields three lines, each checked
    // against the same unchanged runner.
    runner = before;
    return line;
}

}  // namespace

std::vector<ReadoutCheckLine> checkAllReadouts(const CheckContext& context) {
    Competition& competition = context.competition;
    if (competition.settings.checkMode == static_cast<int>(CheckMode::Ardf)) countFoxes(competition, context.op);
    const auto byCard = runnersByCard(competition);
    std::vector<ReadoutCheckLine> lines;
    for (const ReadoutRecord& readout : competition.readouts) {
        const auto runner = byCard.find(static_cast<std::uint32_t>(readout.cardNumber));
        // A readout whose card no runner carries gives no line.
        if (runner != byCard.end()) lines.push_back(checkOne(context, *runner->second, readout));
    }
    return lines;
}

}  // namespace kestrelon
