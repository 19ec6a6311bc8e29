#pragma once
// The check of every stored readout against its runner, for a report that changes nothing:
// each runner is checked as it stands and put back afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/PunchCheck.h"

namespace kestrelon {

struct ReadoutCheckLine {
    std::uint32_t cardNumber = 0;
    std::uint16_t bib = 0;
    std::optional<std::string> courseName;  // cp1251; none when no course was found
    int value = 0;
    int status = 0;
    int penalty = 0;
    std::optional<std::string> pattern;     // the "+"/"-" comment of modes 8 and 9
};

// One line per readout (table order) whose card a runner carries, under the competition's check
// mode. Runners are restored after their line; the ARDF pass of mode 9 (run once first) and the
// "DSQ" category of the labyrinth mode stay in the competition, so give it a copy that is not
// saved.
std::vector<ReadoutCheckLine> checkAllReadouts(const CheckContext& context);

}  // namespace kestrelon
