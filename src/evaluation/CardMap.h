#pragma once
// A small hash map keyed by SI-card number (never 0), for passes that meet the same cards from
// two tables: open addressing in one flat array, so a look-up is one cache line.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelon {

template <class Value>
class CardMap {
public:
    // Room for up to `cards` distinct numbers.
    explicit CardMap(std::size_t cards) {
        std::size_t buckets = 16;
        int bits = 4;
        while (buckets < 2 * cards) {  // at most half full: short probe chains
            buckets *= 2;
            ++bits;
        }
        m_mask = buckets - 1;
        m_shift = 32 - bits;
        m_buckets.assign(buckets, Bucket{});
    }

    // The value of a card, default-constructed when the card is new; card must not be 0.
    Value& insert(std::uint32_t card) {
        std::size_t i = home(card);
        while (m_buckets[i].card != 0 && m_buckets[i].card != card) i = (i + 1) & m_mask;
        m_buckets[i].card = card;
        return m_buckets[i].value;
    }
    // nullptr for a card not inserted (and for 0).
    Value* find(std::uint32_t card) {
        if (card == 0) return nullptr;
        for (std::size_t i = home(card); m_buckets[i].card != 0; i = (i + 1) & m_mask) {
            if (m_buckets[i].card == card) return &m_buckets[i].value;
        }
        return nullptr;
    }

private:
    struct Bucket {
        std::uint32_t card = 0;  // 0 = empty
        Value value{};
    };
    // Fibonacci hashing spreads the consecutive numbers of a card series evenly.
    std::size_t home(std::uint32_t card) const {
        return static_cast<std::size_t>((card * 2654435769u) >> m_shift) & m_mask;
    }

    std::vector<Bucket> m_buckets;
    std::size_t m_mask = 0;
    int m_shift = 0;
};

}  // namespace kestrelon
