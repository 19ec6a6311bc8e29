#pragma once
// The simulator's end of a pseudo-terminal. The other end (the device path) is what a reader
// opens as its serial port. The simulator keeps that end open itself, in raw mode, so a reader
// can close and reopen the port as often as it likes.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelon::sim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    bool open(std::string& error);
    const std::string& devicePath() const { return m_path; }

    // What the reader has written, waiting at most ms for the first byte.
    std::vector<std::uint8_t> readFor(int ms);
    // With `pace`, no faster than the baud rate the reader set on its end (10 bits a byte).
    void write(const std::vector<std::uint8_t>& bytes, bool pace);
    // The baud rate the reader configured (38400 when it set none the simulator knows).
    int baudRate() const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace kestrelon::sim
