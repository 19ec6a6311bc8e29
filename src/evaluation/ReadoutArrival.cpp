/*
 * Routes a read card to the runner who carries it. runnerByCard scans the runners in order for the
 * first match. applyArrivedReadout applies the card only when a runner is found.
 * evaluateStoredReadout builds the readout context from the document and the filing, applies the
 * stored card, and refreshes results only when a runner took it.
 */
#include "evaluation/ReadoutArrival.h"

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon {

RunnerRecord* runnerByCard(Competition& competition, std::uint32_t cardNumber) {
    // Card 0 never matches any runner.
    if (cardNumber == 0) return nullptr;
    for (RunnerRecord& runner : competition.runners) {
        if (runner.cardNumber == cardNumber) return &runner;
    }
    return nullptr;
}

ReadoutArrival applyArrivedReadout(const ReadoutContext& context, const ReadoutRecord& readout) {
    ReadoutArrival arrival;
    arrival.runner = runnerByCard(context.check.competition,
                                  static_cast<std::uint32_t>(readout.cardNumber));
    if (arrival.runner) arrival.applied = applyReadout(context, *arrival.runner, readout);
    return arrival;
}

RunnerRecord* evaluateStoredReadout(Document& document, int slot, const ReadoutFiling& filing) {
    Competition& competition = document.competition();
    const ReadoutRecord* readout = competition.readouts.at(slot);
    if (!readout) return nullptr;
    const ReadoutContext context{
        document, {competition, filing.op, filing.sound, filing.userSettings}, filing.dataServer,
        filing.startOnlyIfOnCard};
    RunnerRecord* runner = applyArrivedReadout(context, *readout).runner;
    // With no matching runner nothing was applied, so the refresh is skipped.
    if (runner) refreshResults(competition, filing.bonusLegs);
    return runner;
}

}  // namespace kestrelon
