#include "evaluation/ReadoutArrival.h"

#include "core/tables/Competition.h"

namespace kestrelon {

RunnerRecord* runnerByCard(Competition& competition, std::uint32_t cardNumber) {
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

}  // namespace kestrelon
