#pragma once
// A readout has been stored: the user-interface thread finds its runner and applies the card.
// The caller refreshes the results afterwards.

#include <cstdint>

#include "evaluation/ApplyReadout.h"

namespace kestrelon {

// The first runner (table order, up to the first empty slot) carrying the card; nullptr for
// card 0 or when no runner has it.
RunnerRecord* runnerByCard(Competition& competition, std::uint32_t cardNumber);

struct ReadoutArrival {
    RunnerRecord* runner = nullptr;  // nullptr: a card without a runner, nothing was applied
    ApplyReadoutResult applied;
};

ReadoutArrival applyArrivedReadout(const ReadoutContext& context, const ReadoutRecord& readout);

}  // namespace kestrelon
