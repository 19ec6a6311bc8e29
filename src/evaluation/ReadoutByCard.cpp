/*
 * Looks up the first readout of each card number through an open-addressing hash index. The index
 * is built once from the table given to the constructor; readouts added later are not found. Card
 * 0 marks an empty cell, so readouts with card 0 are never indexed.
 */
#include "evaluation/ReadoutByCard.h"

namespace kestrelon {

ReadoutByCard::ReadoutByCard(const ReadoutTable& readouts) : m_readouts(readouts) {
    // At most half full, so probe chains stay short.
    std::size_t buckets = 16;
    int bits = 4;
    // Buckets double until they are at least twice the readout count, for example 10 readouts give
    // 32 buckets and 5 bits. This leaves an empty cell, so every probe loop stops.
    while (buckets < 2 * static_cast<std::size_t>(readouts.count())) {
        buckets *= 2;
        ++bits;
    }
    m_mask = buckets - 1;
    m_shift = 32 - bits;
    m_cards.assign(buckets, 0);
    m_slots.assign(buckets, -1);
    for (int slot = 0; slot < readouts.count(); ++slot) {
        const auto card = static_cast<std::uint32_t>(readouts[slot].cardNumber);
        if (card == 0) continue;
        std::size_t i = home(card);
        while (m_cards[i] != 0 && m_cards[i] != card) i = (i + 1) & m_mask;
        if (m_cards[i] == 0) {  // the first readout of a card wins
            m_cards[i] = card;
            m_slots[i] = slot;
        }
    }
}

std::size_t ReadoutByCard::home(std::uint32_t cardNumber) const {
    // Multiplicative hashing: the 32-bit product wraps, and its top bits bits pick the bucket.
    return static_cast<std::size_t>((cardNumber * 2654435769u) >> m_shift) & m_mask;
}

const ReadoutRecord* ReadoutByCard::find(std::uint32_t cardNumber) const {
    if (cardNumber == 0) return nullptr;
    // Linear probing stops at the first empty cell, since a card is always stored before any gap
    // in its chain.
    for (std::size_t i = home(cardNumber); m_cards[i] != 0; i = (i + 1) & m_mask) {
        if (m_cards[i] == cardNumber) return &m_readouts[m_slots[i]];
    }
    return nullptr;
}

}  // namespace kestrelon
