#pragma once
// The program's one random generator: a linear congruential generator that starts at 1 and is
// never re-seeded, so a draw depends on what was drawn before since the program started.

#include <cstdint>

namespace kestrelon {

class RandomGenerator {
public:
    // 0..32767
    int next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    std::uint32_t state() const { return m_state; }
    void setState(std::uint32_t state) { m_state = state; }

    // The generator shared by the user-interface thread.
    static RandomGenerator& shared();

private:
    std::uint32_t m_state = 1;
};

}  // namespace kestrelon
