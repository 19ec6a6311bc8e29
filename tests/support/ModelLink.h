#pragma once
// An in-memory ByteLink in front of the simulator's station model: what the reader writes goes
// to the model, the model's answers come back byte for byte. A read with nothing waiting is a
// timeout that returns at once, so silent-station cases run in no time.

#include <algorithm>
#include <deque>
#include <vector>

#include "StationModel.h"
#include "timing/ByteLink.h"

namespace kestrelon::test {

class ModelLink : public ByteLink {
public:
    explicit ModelLink(sim::StationModel& model) : m_model(model) {}

    std::size_t read(std::uint8_t* buffer, std::size_t max, int) override {
        if (m_interrupted) return 0;
        const std::size_t n = std::min(max, m_incoming.size());
        std::copy_n(m_incoming.begin(), n, buffer);
        m_incoming.erase(m_incoming.begin(), m_incoming.begin() + static_cast<std::ptrdiff_t>(n));
        if (n == 0) ++m_timeouts;
        return n;
    }
    bool write(std::span<const std::uint8_t> bytes) override {
        m_written.insert(m_written.end(), bytes.begin(), bytes.end());
        push(m_model.receive(bytes));
        return true;
    }
    void pause(int) override {}
    void interrupt() override { m_interrupted = true; }
    bool interrupted() const override { return m_interrupted; }

    // Bytes that arrive without being asked for: insertion messages, noise.
    void push(const std::vector<std::uint8_t>& bytes) {
        m_incoming.insert(m_incoming.end(), bytes.begin(), bytes.end());
    }
    void insert(const sim::CardSpec& card) { push(m_model.insert(card)); }

    const std::vector<std::uint8_t>& written() const { return m_written; }
    std::size_t waiting() const { return m_incoming.size(); }
    int timeouts() const { return m_timeouts; }

private:
    sim::StationModel& m_model;
    std::deque<std::uint8_t> m_incoming;
    std::vector<std::uint8_t> m_written;
    bool m_interrupted = false;
    int m_timeouts = 0;
};

}  // namespace kestrelon::test
