#pragma once
// The raw station log: every byte received from the station after master mode, appended with
// the time it came, one line per chunk ("HH:MM:SS.mmm < 02 E5 ..."). Replaying a log reads its
// cards again, so a readout lost to an operator mistake can be recovered.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "timing/ByteLink.h"
#include "timing/CardSession.h"

namespace kestrelon {

// Passes everything through to link and appends what it reads to the log file.
class LoggedByteLink : public ByteLink {
public:
    // A log that cannot be opened logs nothing; reading goes on.
    LoggedByteLink(ByteLink& link, const std::string& logPath);
    // Owns the link it logs (a reading thread's port).
    LoggedByteLink(std::unique_ptr<ByteLink> link, const std::string& logPath);
    ~LoggedByteLink() override;
    bool logging() const { return m_log != nullptr; }

    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override;
    bool write(std::span<const std::uint8_t> bytes) override { return m_link.write(bytes); }
    void pause(int ms) override { m_link.pause(ms); }
    void interrupt() override { m_link.interrupt(); }
    bool interrupted() const override { return m_link.interrupted(); }
    bool lost() const override { return m_link.lost(); }
    int baudRate() const override { return m_link.baudRate(); }
    bool setBaudRate(int baud) override { return m_link.setBaudRate(baud); }

private:
    std::unique_ptr<ByteLink> m_owned;
    ByteLink& m_link;
    std::FILE* m_log = nullptr;
};

// The bytes received in a log, in order; lines that are not received chunks are skipped.
std::vector<std::uint8_t> readStationLog(const std::string& path, bool* ok = nullptr);

// Serves the logged bytes as if the station sent them, each in answer to the request before
// it: nothing is waiting before a request. Writes are accepted and dropped. When the bytes run
// out the link counts as interrupted.
class ReplayByteLink : public ByteLink {
public:
    explicit ReplayByteLink(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t read(std::uint8_t* buffer, std::size_t max, int timeoutMs) override;
    bool write(std::span<const std::uint8_t>) override { return true; }
    void pause(int) override {}
    void interrupt() override { m_interrupted = true; }
    bool interrupted() const override { return m_interrupted; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_next = 0;
    bool m_interrupted = false;
};

// Every card read completely from the logged bytes, in order.
std::vector<ReadoutRecord> replayStationLog(const std::vector<std::uint8_t>& bytes,
                                            const ReadingOptions& options);

}  // namespace kestrelon

namespace kestrelon {
// The day's raw log beside a competition file: "FILE.station-YYYY-MM-DD.log" (local date).
std::string stationLogPath(const std::string& competitionFile);
}  // namespace kestrelon
