/*
 * Reads the backup memory of one station over a StationLink into a single ReadoutRecord.
 * readStationMemory first runs readStationConfig (slave mode, station code, record size) and then
 * readBackupPointer (how many bytes are filled). Only after both succeed does it call readRecords,
 * which asks for one page at a time through readPage and cuts each page into records for
 * decodeBackupRecord. The StationHeader filled by the two header steps is the state that all later
 * steps share. A failure in either header step leaves the result at NoStation.
 */
#include "timing/StationMemory.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/text/Cp1251.h"
#include "timing/CardDecoding.h"
#include "timing/StationFrames.h"

namespace kestrelon {

namespace {

// Records start at this address, and the backup pointer counts from it too: the filled byte count
// is the pointer minus this value.
constexpr std::uint32_t kBackupStart = 0x100;
// Total number of times a page is requested when the station refuses it or its CRC does not match.
constexpr int kPageTries = 10;

// memoryBytes stays -1 until the backup pointer is read; readStationMemory divides it only after
// both header steps have succeeded.
struct StationHeader {
    int stationCode = 0;
    bool eightByteRecords = false;
    long long memoryBytes = -1;
};

// Text longer than 95 characters is cut off. Arguments the pattern does not use are ignored.
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Slave mode, then the protocol configuration: station code and record size.
bool readStationConfig(StationLink& link, StationHeader& header) {
    link.clearAborted();
    link.write({kStx, 0x70, 0x53, kEtx});
    if (link.readFirstByte() != kStx || link.readAborted()) return false;
    // The three bytes between STX and ETX of the slave-mode answer are skipped without being
    // checked.
    for (int i = 0; i < 3; ++i) link.readByte();
    if (link.readByte() != kEtx || link.readAborted()) return false;
    link.clearAborted();
    link.write({kStx, 0x83, 0x02, 0x74, 0x01, 0x04, 0x14, kEtx});
    if (link.readFirstByte() != kStx || link.readAborted()) return false;
    std::uint8_t reply[9];  // command, length, code high, code low, address, value, CRC, ETX
    for (std::uint8_t& b : reply) b = link.readRawByte();
    if (reply[8] != kEtx || link.readAborted()) return false;
    // Only the low byte of the station code is kept. Bit 0 of the value byte selects 8-byte
    // records over 6-byte ones.
    header.stationCode = reply[3];
    header.eightByteRecords = (reply[5] & 1) != 0;
    return true;
}

// The backup pointer: where the next record would go, 256 above the memory's start.
bool readBackupPointer(StationLink& link, StationHeader& header) {
    link.drainUntilQuiet();
    link.write({kWakeUp, kStx, kStx, 0x83, 0x02, 0x1C, 0x07, 0x74, 0x06, kEtx});
    link.pause(10);
    if (link.readFirstByte() != kStx || link.readAborted()) return false;
    std::uint8_t command = link.readRawByte();
    // A doubled STX in front of the command byte is skipped.
    if (command == kStx) command = link.readRawByte();
    std::uint8_t b[14];  // length, code x2, address, 7 values, CRC x2, ETX
    for (std::uint8_t& byte : b) byte = link.readRawByte();
    if (command != 0x83 || link.readAborted()) return false;
    // The four pointer bytes sit at b[4], b[5], b[9] and b[10], from high to low. Example: 00 00
    // 03 58 gives 856, so memoryBytes is 600, which is 100 six-byte records.
    const long long pointer = static_cast<long long>(b[4]) << 24 | b[5] << 16 | b[9] << 8 | b[10];
    header.memoryBytes = pointer - kBackupStart;
    // A pointer below kBackupStart counts as no sensible answer.
    return header.memoryBytes >= 0;
}

enum class PageAnswer { Data, Nak, NoStx, NoEtx };

PageAnswer requestPage(StationLink& link, std::uint32_t address, int count,
                       std::vector<std::uint8_t>& data, std::uint8_t& first) {
    // Leftover input is drained first, so the answer read below starts with the reply to this
    // request.
    link.drainUntilQuiet();
    link.pause(100);
    link.write({kStx});
    link.pause(100);
    // The request is the command, the length 4, three address bytes from high to low and the byte
    // count. Its CRC covers these six bytes and follows high byte first, then ETX. Example:
    // address 0x1F0 goes out as 00 01 F0.
    std::vector<std::uint8_t> body{0x81,
                                   0x04,
                                   static_cast<std::uint8_t>(address >> 16),
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address),
                                   static_cast<std::uint8_t>(count)};
    const std::uint16_t crc = stationCrc(body);
    body.insert(body.end(),
                {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc), kEtx});
    link.write(body);
    link.pause(100);
    link.clearAborted();
    first = link.readRawByte();
    // A NAK counts only when the read was not aborted. An aborted read falls through to NoStx.
    if (first == kNak && !link.readAborted()) return PageAnswer::Nak;
    if (first != kStx) return PageAnswer::NoStx;
    std::vector<std::uint8_t> frame{link.readRawByte()};
    if (frame[0] == kStx) frame[0] = link.readRawByte();
    // After the command come 6 header bytes and then count data bytes. The CRC checked below
    // covers the command and all of these.
    for (int i = 0; i < 6 + count; ++i) frame.push_back(link.readRawByte());
    const std::uint16_t answerCrc =
        static_cast<std::uint16_t>(link.readRawByte() << 8 | link.readRawByte());
    if (link.readRawByte() != kEtx || link.readAborted()) return PageAnswer::NoEtx;
    // A page that does not check out is asked for again, like one the station refused.
    if (frame[0] != 0x81 || stationCrc(frame) != answerCrc) return PageAnswer::Nak;
    // frame[0..6] is the command plus the header, so the data is the last count bytes.
    data.assign(frame.begin() + 7, frame.end());
    return PageAnswer::Data;
}

// One page with its retries; an empty message on success.
std::string readPage(StationLink& link, std::uint32_t address, int count,
                     std::vector<std::uint8_t>& data) {
    std::uint8_t first = 0;
    for (int tries = 0; tries < kPageTries && !link.stopped(); ++tries) {
        switch (requestPage(link, address, count, data, first)) {
            case PageAnswer::Data:
                return {};
            case PageAnswer::Nak:
                // A CRC or command mismatch also returns Nak while first holds STX. Setting first
                // here makes the final message report a NAK.
                first = kNak;
                continue;
            case PageAnswer::NoStx:
                return format("2:ii=%x", first);
            case PageAnswer::NoEtx:
                return utf8ToCp1251("Не 0x03!");
        }
    }
    // Reached after kPageTries refusals. If the link was already stopped before the first try,
    // first is still 0.
    return format("2:ii=%x", first);
}

}  // namespace

// Example for a 6-byte record 00 85 10 20 00 00: series 0 gives card 133, so code 33. With high
// 0x10 and low 0x20 the time is 32*100 + 16*25600 = 412800, which is 4128 seconds in hundredths.
Punch decodeBackupRecord(std::span<const std::uint8_t> r) {
    const bool eight = r.size() == 8;
    const std::uint8_t series = eight ? r[0] : r[5];
    const std::uint8_t s2 = eight ? r[1] : r[0];
    const std::uint8_t s1 = eight ? r[2] : r[1];
    const std::uint8_t flags = r[4];
    const std::uint8_t high = eight ? r[5] : r[2];
    const std::uint8_t low = eight ? r[6] : r[3];
    const std::uint8_t fraction = eight ? r[7] : 0;
    // For series below 5 the card is s2*256 + s1 + series*100000. Example: series 2, s2 1, s1 0
    // gives 200256, so code 56. For series 5 and above the three bytes are joined as one 24-bit
    // number.
    const std::uint32_t card = series < 5 ? s2 * 256u + s1 + series * 100000u
                                          : static_cast<std::uint32_t>(series << 16 | s2 << 8 | s1);
    Punch punch{};
    punch.code = static_cast<std::uint8_t>(card % 100);
    // The fraction counts 1/256 of a second and is turned into hundredths: 128 becomes 50. Bit 0
    // of flags adds kHalfDay.
    punch.time = fraction * 100u / 256u + low * 100u + high * 25600u + (flags & 1u) * kHalfDay;
    return punch;
}

namespace {

// Reads pages until `wanted` records are stored in `r`. nullopt when all came, else why not
// (empty when stopped).
std::optional<std::string> readRecords(StationLink& link, const StationHeader& header, int wanted,
                                       const StationMemoryProgress& progress, ReadoutRecord& r,
                                       std::string& diagnostics) {
    // A page is 16 × 8 = 128 bytes or 20 × 6 = 120 bytes.
    const int recordSize = header.eightByteRecords ? 8 : 6;
    const int perPage = header.eightByteRecords ? 16 : 20;
    std::vector<std::uint8_t> data;
    int stored = 0;
    for (int page = 0; stored < wanted; ++page) {
        if (progress.page) progress.page(page);
        link.pause(100);
        const std::string error =
            readPage(link, kBackupStart + page * perPage * recordSize, perPage * recordSize, data);
        // When the link is stopped the empty string is returned as a present value, so the caller
        // reports Failed with an empty message.
        if (!error.empty() || link.stopped()) return error;
        diagnostics += format("\r\nnn=%2d, page:%2d ", stored, page);
        // On the last page the loop stops as soon as wanted records are stored, even in the middle
        // of the page.
        for (int i = 0; i < perPage && stored < wanted; ++i, ++stored) {
            r.punches[stored] =
                decodeBackupRecord(std::span(data).subspan(i * recordSize, recordSize));
            diagnostics += format("%2d ", r.punches[stored].code);
        }
    }
    r.punchCount = stored;
    return std::nullopt;
}

}  // namespace

StationMemoryResult readStationMemory(StationLink& link, const StationMemoryProgress& progress) {
    StationMemoryResult result;
    StationHeader header;
    if (!readStationConfig(link, header) || !readBackupPointer(link, header)) return result;
    // Example: 600 bytes of 6-byte records give 100 records.
    const int records = static_cast<int>(header.memoryBytes / (header.eightByteRecords ? 8 : 6));
    // 100 six-byte records announce 100/20 + 1 = 6 pages.
    if (progress.started) progress.started(records / (header.eightByteRecords ? 16 : 20) + 1);
    link.pause(500);
    // The readout's card number is the station code, not a card's number.
    result.record.cardNumber = header.stationCode;
    std::string diagnostics;
    // No more than kReadoutMaxPunches records are read. The diagnostics below still report the
    // full record count.
    const auto error = readRecords(link, header, std::min(records, kReadoutMaxPunches), progress,
                                   result.record, diagnostics);
    if (error) {
        result.status = StationMemoryResult::Status::Failed;
        result.message = *error;
        return result;
    }
    link.clearAborted();
    link.write({kStx, 0xF9, 0x01, 0x02, 0x14, 0x0A, kEtx});  // two beeps: done
    // The answer to the beep command is read and ignored.
    link.readBurst(20, StationLink::kByteTimeoutMs, 100);
    diagnostics += format(utf8ToCp1251("\r\nNchip=%d, oтметок:%d, nn=%d").c_str(),
                          result.record.cardNumber, result.record.punchCount, records);
    result.status = StationMemoryResult::Status::Read;
    result.message = diagnostics;
    return result;
}

}  // namespace kestrelon
