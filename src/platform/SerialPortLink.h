#pragma once
// A station's serial port on Linux: a USB station's /dev/ttyUSB0, a built-in /dev/ttyS0, or the
// pseudo-terminal of the station simulator. termios rather than QSerialPort: reads block in
// poll() on the port and a wake-up descriptor, so stopping ends a pending read at once from any
// thread, and pseudo-terminals need no special casing.

#include <atomic>
#include <memory>
#include <string>

#include "timing/ByteLink.h"

namespace kestrelon {

enum class PortStatus {
    Open,
    Absent,  // no such device
    Busy,    // another program holds it
    Failed,  // any other error; see the error code
};

class SerialPortLink;

struct PortOpenResult {
    std::unique_ptr<SerialPortLink> link;  // set when status is Open
    PortStatus status = PortStatus::Failed;
    int error = 0;  // errno of the failed call
};

class SerialPortLink final : public ByteLink {
public:
    // Opens exclusively (no other program can hold the port at the same time), at `baud`, 8 data
    // bits, no parity, one stop bit, DTR and RTS on; anything already waiting is dropped.
    static PortOpenResult open(const std::string& path, int baud);
    // Opens exclusively and closes again at once, as the port list does; Open when it could.
    // Anything but a terminal device is Failed with ENOTTY, as open() would fail on it.
    static PortOpenResult probe(const std::string& path);

    ~SerialPortLink() override;
    SerialPortLink(const SerialPortLink&) = delete;
    SerialPortLink& operator=(const SerialPortLink&) = delete;

    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void pause(int ms) override;
    void interrupt() override;
    bool interrupted() const override { return m_interrupted.load(); }
    bool lost() const override { return m_lost.load(); }

    // The speed the device reports back (0 when it cannot tell).
    int baudRate() const override;
    // 4800 or 38400; what has arrived at the old speed is dropped.
    bool setBaudRate(int baud) override;

private:
    SerialPortLink(int fd, int wakeFd) : m_fd(fd), m_wake(wakeFd) {}

    int m_fd;
    int m_wake;
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_lost{false};
};

}  // namespace kestrelon
