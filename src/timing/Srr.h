#pragma once
// The SRR radio receiver: its test answer listing the SRR stations it hears, and the punch
// frames it sends for every radio punch, which become finish entries.
//
// A punch frame: FF 02 D3 0D, station code (high, low), card number SI3 SI2 SI1 SI0, time flags
// (bit 0 afternoon), seconds in the half day (high, low), 1/256 s, 3 further bytes, CRC, 03.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrelon {

class ByteLink;
class Document;
class Operator;

// The test frame sent to the receiver: wake-up, then command 0xA6 with no data.
inline constexpr std::uint8_t kSrrTestFrame[] = {0xFF, 0x02, 0xA6, 0x00, 0xA6, 0x00, 0x03};
inline constexpr std::size_t kSrrRecordSize = 20;

struct SrrPunch {
    std::uint16_t stationCode = 0;
    std::uint32_t cardNumber = 0;   // as the card shows it
    std::uint32_t matchNumber = 0;  // what runners' card numbers are compared with
    std::uint32_t time = 0;         // hundredths since midnight
};

// The fields of a 20-byte record, taken by position.
SrrPunch decodeSrrRecord(std::span<const std::uint8_t, kSrrRecordSize> record);

// Cuts the receiver's byte stream into punch frames. A frame split over two reads is kept
// until its rest arrives; bytes that are not a well-formed punch frame are skipped.
class SrrStream {
public:
    static constexpr std::size_t kMaxPending = 1024;
    std::vector<SrrPunch> feed(std::span<const std::uint8_t> bytes);
    std::size_t pending() const { return m_pending.size(); }

private:
    std::vector<std::uint8_t> m_pending;
};

// Sends the test frame, waits 100 ms and reads the answer (at most 29 bytes). Reading stops at
// the end of the answer frame, so that a punch frame right behind it stays for the receiver.
std::vector<std::uint8_t> srrTestExchange(ByteLink& link);

// The message for the test answer (Windows-1251); nullopt when 16 bytes or fewer arrived.
std::optional<std::string> srrStationReport(std::span<const std::uint8_t> reply);

// Appends the punch as a finish entry: the first runner with that card gives the start number
// (0 when none does); the station code's low byte goes into the entry's channel byte.
// The index of the new entry, or -1 when the finish table is full.
int appendSrrFinish(Document& document, const SrrPunch& punch, Operator& op);

}  // namespace kestrelon
