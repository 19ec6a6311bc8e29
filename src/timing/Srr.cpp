/*
 * Turns what an SRR receiver sends into punches and finish entries. SrrStream buffers raw bytes,
 * cuts them into frames with parseStationFrame and decodes the 13-byte punch frames.
 * appendSrrFinish then files each punch in the finish table. srrTestExchange and srrStationReport
 * handle the receiver's test command and the report built from its answer.
 */
#include "timing/Srr.h"

#include <cstdio>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "timing/ByteLink.h"
#include "timing/CardDecoding.h"
#include "timing/StationFrames.h"

namespace kestrelon {

namespace {

constexpr std::uint8_t kSrrPunchCommand = 0xD3;
constexpr std::size_t kSrrPunchData = 13;

// The punch fields from the station code on: code (2), card (4), flags, seconds (2), 1/256 s.
SrrPunch decodeFields(const std::uint8_t* p) {
    SrrPunch punch;
    // The station code is big-endian over two bytes.
    punch.stationCode = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    const std::uint8_t si3 = p[2], si2 = p[3], si1 = p[4], si0 = p[5];
    // SI-card 5 numbers as card reading gives them; SI-card 6 and later (from 500,000 on) send
    // the whole number.
    if (si3 == 0 && si2 <= kSiCard5LastSeries) {
        punch.cardNumber = siCard5Number(si2, si1, si0);
    } else {
        punch.cardNumber = static_cast<std::uint32_t>(si3) << 24 | si2 << 16 | si1 << 8 | si0;
    }
    // When SI3 is 15, matching uses only the low 24 bits, so 0F 12 34 56 compares as 0x123456.
    // Otherwise the shown card number is used.
    punch.matchNumber =
        si3 == 15 ? static_cast<std::uint32_t>(si2 << 16 | si1 << 8 | si0) : punch.cardNumber;
    // Bit 0 of the flags adds half a day (43200 s), and the 1/256 s byte becomes hundredths
    // rounded down. Flags 1, seconds 0x0001 and fraction 128 give (43200 + 1) × 100 + 50 =
    // 4320150.
    punch.time = ((p[6] & 1u) * 43200u + p[7] * 256u + p[8]) * 100u + p[9] * 100u / 256u;
    return punch;
}

}  // namespace

SrrPunch decodeSrrRecord(std::span<const std::uint8_t, kSrrRecordSize> record) {
    // A 20-byte record holds the same fields, starting at byte 4.
    return decodeFields(record.data() + 4);
}

std::vector<SrrPunch> SrrStream::feed(std::span<const std::uint8_t> bytes) {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    // Only the newest kMaxPending bytes are kept, so a stream that never forms frames cannot keep
    // growing the buffer.
    if (m_pending.size() > kMaxPending) {
        m_pending.erase(m_pending.begin(), m_pending.end() - kMaxPending);
    }
    std::vector<SrrPunch> punches;
    std::size_t pos = 0;
    while (pos < m_pending.size()) {
        const FrameParse parsed = parseStationFrame(std::span(m_pending).subspan(pos));
        // A partial frame at the end stops the loop and stays pending for the next feed.
        if (parsed.status == ParseStatus::Incomplete) break;
        // Malformed bytes are skipped by the parser's `used` count, so the loop resynchronises.
        // Well-formed frames of other commands or sizes are consumed and ignored.
        pos += parsed.used;
        const Frame& f = parsed.frame;
        if (parsed.status == ParseStatus::Complete && f.command == kSrrPunchCommand &&
            f.data.size() == kSrrPunchData) {
            punches.push_back(decodeFields(f.data.data()));
        }
    }
    // Consumed bytes are removed only after the loop, which leaves an unfinished tail at the front
    // of the buffer.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(pos));
    return punches;
}

std::vector<std::uint8_t> srrTestExchange(ByteLink& link) {
    constexpr std::size_t kMaxAnswer = 29;
    constexpr int kGapMs = 100;
    link.write(kSrrTestFrame);
    link.pause(100);
    std::vector<std::uint8_t> answer;
    std::uint8_t byte = 0;
    // One byte at a time: nothing behind the answer may be taken from the receiver.
    while (answer.size() < kMaxAnswer && link.read(&byte, 1, kGapMs) == 1) {
        if (answer.empty() && byte != kStx) continue;  // wake-up bytes or the tail of a punch
        answer.push_back(byte);
        // Reading ends at the first extended frame that is complete or malformed, at 29 bytes, or
        // at a 100 ms gap.
        if (parseExtendedFrame(answer).status != ParseStatus::Incomplete) break;
    }
    return answer;
}

std::optional<std::string> srrStationReport(std::span<const std::uint8_t> reply) {
    // Replies of 16 bytes or fewer give no report. For longer ones, any index past the end reads
    // as 0.
    if (reply.size() <= 16) return std::nullopt;
    auto at = [&](std::size_t i) -> std::uint8_t { return i < reply.size() ? reply[i] : 0; };
    std::string text = "Avialable:";
    int count = 0;
    // There are four 4-byte slots at offsets 5, 9, 13 and 17. A slot whose signed bytes sum to
    // zero is skipped. The others print high byte first, so bytes 01 02 03 04 print as 04030201.
    for (std::size_t offset : {5u, 9u, 13u, 17u}) {
        int sum = 0;
        for (std::size_t i = 0; i < 4; ++i) sum += static_cast<std::int8_t>(at(offset + i));
        if (sum == 0) continue;
        char line[16];
        std::snprintf(line, sizeof line, "\n%02X%02X%02X%02X", at(offset + 3), at(offset + 2),
                      at(offset + 1), at(offset));
        text += line;
        ++count;
    }
    if (count == 0) return std::string("No avialable SRR stantions!");
    return text + "\n------------------\nTotal " + std::to_string(count) + " SRR stations";
}

int appendSrrFinish(Document& document, const SrrPunch& punch, Operator& op) {
    Competition& competition = document.competition();
    // The record is created first, so a full table returns -1 before any runner lookup.
    const int slot = competition.createRecord(TableKind::Finish, op);
    if (slot < 0) return -1;
    FinishRecord& entry = competition.finish[slot];
    // The first runner with a matching card number wins. With no match, the bib keeps whatever
    // value createRecord gave it.
    for (const RunnerRecord& runner : competition.runners) {
        if (runner.cardNumber == punch.matchNumber) {
            entry.bib = runner.bib;
            break;
        }
    }
    // Only the kTimeMask bits of the time are kept. The station code's low byte goes into bits
    // 24..31, so station 0x012F puts 0x2F there.
    entry.time = (punch.time & kTimeMask) | static_cast<std::uint32_t>(punch.stationCode & 0xFF)
                                                << 24;
    entry.source = 0;
    document.commit(Change().touchRecord(TableKind::Finish, slot));
    return slot;
}

}  // namespace kestrelon
