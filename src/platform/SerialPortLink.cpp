#include "platform/SerialPortLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace kestrelon {

namespace {

constexpr int kWriteTimeoutMs = 2000;

PortOpenResult failure(int error) {
    PortOpenResult result;
    result.error = error;
    if (error == ENOENT || error == ENODEV || error == ENXIO) {
        result.status = PortStatus::Absent;
    } else if (error == EBUSY || error == EWOULDBLOCK) {
        result.status = PortStatus::Busy;
    }
    return result;
}

// Opens the device for this program alone: the advisory lock keeps out every program that
// asks for one, TIOCEXCL (when `keepOthersOut`) every further open by an ordinary user.
int openExclusive(const std::string& path, bool keepOthersOut, int& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (keepOthersOut) ::ioctl(fd, TIOCEXCL);
    return fd;
}

speed_t speedFor(int baud) {
    return baud == 38400 ? B38400 : B4800;
}

bool applySpeed(int fd, int baud) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfsetispeed(&tio, speedFor(baud));
    ::cfsetospeed(&tio, speedFor(baud));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

bool configure(int fd, int baud, int& error) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = errno;
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF);
    // With VMIN 1 an empty non-blocking read says EAGAIN, so a read of 0 bytes means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speedFor(baud));
    ::cfsetospeed(&tio, speedFor(baud));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = errno;
        return false;
    }
    // Modem lines as the stations expect them; pseudo-terminals have none, which is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

}  // namespace

PortOpenResult SerialPortLink::open(const std::string& path, int baud) {
    int error = 0;
    const int fd = openExclusive(path, true, error);
    if (fd < 0) return failure(error);
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0 || !configure(fd, baud, error)) {
        if (wake < 0) error = errno;
        ::close(fd);
        if (wake >= 0) ::close(wake);
        return failure(error);
    }
    PortOpenResult result;
    result.status = PortStatus::Open;
    result.link.reset(new SerialPortLink(fd, wake));
    return result;
}

PortOpenResult SerialPortLink::probe(const std::string& path) {
    // The port dialog probes each path as it is typed: only character devices are opened, and
    // without TIOCEXCL, which would outlive the probe on a terminal someone else keeps open.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return failure(errno);
    if (!S_ISCHR(info.st_mode)) return failure(ENOTTY);
    int error = 0;
    const int fd = openExclusive(path, false, error);
    if (fd < 0) return failure(error);
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    if (!terminal) return failure(ENOTTY);  // opening it for reading would fail the same way
    PortOpenResult result;
    result.status = PortStatus::Open;
    return result;
}

SerialPortLink::~SerialPortLink() {
    ::close(m_fd);
    ::close(m_wake);
}

std::size_t SerialPortLink::read(std::uint8_t* buffer, std::size_t max, int timeoutMs) {
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!interrupted() && !lost()) {
        const ssize_t n = ::read(m_fd, buffer, max);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            m_lost = true;  // the device went away (a USB station unplugged, the simulator ended)
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
    }
    return 0;
}

bool SerialPortLink::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !interrupted()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno != EAGAIN && errno != EINTR) return false;
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, kWriteTimeoutMs) <= 0 || fds[1].revents) return false;
    }
    return done == bytes.size();
}

void SerialPortLink::pause(int ms) {
    pollfd wake{m_wake, POLLIN, 0};
    ::poll(&wake, 1, ms);
}

void SerialPortLink::interrupt() {
    m_interrupted = true;
    const std::uint64_t one = 1;
    // Only async-signal-safe calls here: the command line interrupts from a signal handler.
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

bool SerialPortLink::setBaudRate(int baud) {
    return applySpeed(m_fd, baud);
}

int SerialPortLink::baudRate() const {
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) return 0;
    switch (::cfgetospeed(&tio)) {
        case B4800:
            return 4800;
        case B38400:
            return 38400;
        default:
            return 0;
    }
}

}  // namespace kestrelon
