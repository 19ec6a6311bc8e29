#pragma once
// Card number -> the first readout with that number in table order (up to the first empty
// slot). Built once per pass so that finding a runner's card costs a hash probe, not a walk
// over 30,000 readouts.

#include <cstdint>
#include <vector>

#include "core/Competition.h"

namespace kestrelon {

class ReadoutByCard {
public:
    explicit ReadoutByCard(const ReadoutTable& readouts);

    // nullptr when no readout has that number; card number 0 is never found.
    const ReadoutRecord* find(std::uint32_t cardNumber) const;

private:
    std::size_t home(std::uint32_t cardNumber) const;

    const ReadoutTable& m_readouts;
    // Open addressing: key 0 marks an empty bucket.
    std::vector<std::uint32_t> m_cards;
    std::vector<int> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 0;
};

}  // namespace kestrelon
