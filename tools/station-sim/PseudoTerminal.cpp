/*
 * Owns both ends of a pseudo-terminal. open creates the master, unlocks it, and opens the slave
 * itself in raw mode at 38400. readFor and write then work on the master, while baudRate reads
 * back whatever speed the reader has set on the slave. write paces its output from that speed, and
 * the destructor closes whichever descriptors were opened.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestrelon::sim {

PseudoTerminal::~PseudoTerminal() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

bool PseudoTerminal::open(std::string& error) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // On any failure, the descriptors opened so far stay in the members and are closed by the
    // destructor.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(m_master);
    if (!name) {
        error = "no name for the pseudo-terminal";
        return false;
    }
    m_path = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    termios tio{};
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) {
        error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(m_slave, TCSANOW, &tio);
    return true;
}

// One poll and at most one read of up to 1024 bytes, so a message may arrive split across calls.
// Timeout or error gives an empty vector.
std::vector<std::uint8_t> PseudoTerminal::readFor(int ms) {
    pollfd p{m_master, POLLIN, 0};
    std::vector<std::uint8_t> bytes;
    if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return bytes;
    std::uint8_t buffer[1024];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0) bytes.assign(buffer, buffer + n);
    return bytes;
}

// Reads the slave's output speed, which the reader's own settings on its end change. A speed not
// listed here, or a failed tcgetattr, gives 38400.
int PseudoTerminal::baudRate() const {
    termios tio{};
    if (tcgetattr(m_slave, &tio) != 0) return 38400;
    switch (cfgetospeed(&tio)) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 38400;
    }
}

void PseudoTerminal::write(const std::vector<std::uint8_t>& bytes, bool pace) {
    // Small chunks against an absolute schedule, so sleep overshoot does not add up.
    const std::size_t chunk = pace ? 4 : bytes.size();
    // Ten bit times per byte: at 38400 baud, 10^10 / 38400 = 260416 ns, so each 4-byte chunk moves
    // the deadline about 1.04 ms.
    const long long byteNs = 10'000'000'000LL / baudRate();
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        for (std::size_t done = 0; done < n;) {
            // Retries partial writes and EINTR; any other error drops the remaining bytes without
            // a report.
            const ssize_t w = ::write(m_master, bytes.data() + at + done, n - done);
            if (w < 0 && errno != EINTR) return;
            if (w > 0) done += static_cast<std::size_t>(w);
        }
        if (!pace) continue;
        // Advances the deadline from the previous one, not from the current time, carrying whole
        // seconds out of tv_nsec.
        const long long ns = next.tv_nsec + static_cast<long long>(n) * byteNs;
        next.tv_sec += static_cast<time_t>(ns / 1'000'000'000LL);
        next.tv_nsec = static_cast<long>(ns % 1'000'000'000LL);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

}  // namespace kestrelon::sim
