#pragma once
// The device seam of the station protocol: a serial port, a pseudo-terminal or an in-memory
// test double. The protocol (StationLink and the card readers) only ever talks to this.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrelon {

class ByteLink {
public:
    virtual ~ByteLink() = default;

    // Waits up to timeoutMs for input and returns what has arrived, at most max bytes; 0 when
    // nothing came in time, when the link was interrupted or when the device is gone.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) = 0;
    // One synchronous write of all bytes; false when the device refused it.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Sleeps ms milliseconds, or less when interrupted.
    virtual void pause(int ms) = 0;
    // Makes a pending read or pause return at once, and every later one too. Any thread.
    virtual void interrupt() = 0;
    virtual bool interrupted() const = 0;
    // True once the device has gone away (a USB station unplugged); reads then return 0.
    virtual bool lost() const { return false; }
    // The line speed in baud; 0 for a link without one (in-memory doubles).
    virtual int baudRate() const { return 0; }
    // Switches the line to another speed and drops what has arrived; false when it cannot.
    virtual bool setBaudRate(int) { return false; }
};

}  // namespace kestrelon
