#include "timing/StationLog.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

#include "timing/StationLink.h"

namespace kestrelon {

LoggedByteLink::LoggedByteLink(ByteLink& link, const std::string& logPath)
    : m_link(link), m_log(std::fopen(logPath.c_str(), "ab")) {}

LoggedByteLink::LoggedByteLink(std::unique_ptr<ByteLink> link, const std::string& logPath)
    : m_owned(std::move(link)), m_link(*m_owned), m_log(std::fopen(logPath.c_str(), "ab")) {}

LoggedByteLink::~LoggedByteLink() {
    if (m_log) std::fclose(m_log);
}

std::size_t LoggedByteLink::read(std::uint8_t* buffer, std::size_t max, int timeoutMs) {
    const std::size_t got = m_link.read(buffer, max, timeoutMs);
    if (got == 0 || !m_log) return got;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::fprintf(m_log, "%02d:%02d:%02d.%03d <", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(millis));
    for (std::size_t i = 0; i < got; ++i) std::fprintf(m_log, " %02X", buffer[i]);
    std::fputc('\n', m_log);
    // Each chunk reaches the disk before the card is acknowledged and filed.
    std::fflush(m_log);
    return got;
}

std::vector<std::uint8_t> readStationLog(const std::string& path, bool* ok) {
    std::vector<std::uint8_t> bytes;
    std::ifstream in(path);
    if (ok) *ok = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) {
        const std::size_t marker = line.find(" <");
        if (marker == std::string::npos) continue;
        const char* p = line.c_str() + marker + 2;
        while (*p) {
            while (*p == ' ') ++p;
            if (!*p) break;
            char* end = nullptr;
            const unsigned long value = std::strtoul(p, &end, 16);
            if (end == p || value > 0xFF) break;  // a damaged line: keep what came before
            bytes.push_back(static_cast<std::uint8_t>(value));
            p = end;
        }
    }
    return bytes;
}

std::size_t ReplayByteLink::read(std::uint8_t* buffer, std::size_t max, int timeoutMs) {
    if (m_interrupted || max == 0) return 0;
    if (m_next >= m_bytes.size()) {
        m_interrupted = true;
        return 0;
    }
    // The reader asks what is waiting (timeout 0) before each request to see whether the station
    // is out of step; at the desk the answer had not come yet. And one byte at a time, so that no
    // answer is read ahead of its request.
    if (timeoutMs == 0) return 0;
    buffer[0] = m_bytes[m_next++];
    return 1;
}

std::vector<ReadoutRecord> replayStationLog(const std::vector<std::uint8_t>& bytes,
                                            const ReadingOptions& options) {
    ReplayByteLink replay(bytes);
    StationLink link(replay);
    std::vector<ReadoutRecord> cards;
    while (!link.stopped()) {
        const CardEvent event = readNextCard(link, options, false);
        if (event.kind == CardEvent::Kind::Readout) cards.push_back(event.readout);
    }
    return cards;
}

}  // namespace kestrelon

namespace kestrelon {
std::string stationLogPath(const std::string& competitionFile) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return competitionFile + ".station-" + day + ".log";
}
}  // namespace kestrelon
