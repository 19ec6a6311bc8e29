/*
 * Simulates the station's side of the serial protocol. receive buffers the host's bytes, cuts
 * whole frames out with parseStationFrame and routes each through answer to a legacy or extended
 * handler, joining the replies. Per-card state set by insert (the spec, its memory image, a
 * cleared block list and the fault flags) is shared by the block handlers, withFault and the
 * acknowledge and remove paths, which log the blocks asked and clear the card. A card's fault
 * fires at most once per insertion, and a Silence fault mutes every later command except ACK and
 * NAK until the next insert or remove. Log lines pile up until takeLog hands them over.
 */
#include "StationModel.h"

#include <numeric>
#include <utility>

#include "CardImage.h"

namespace kestrelon::sim {

namespace {

// Address in backup memory of the first record; systemData reports the write pointer relative to
// it and backupBytes maps read addresses against it.
constexpr std::uint32_t kBackupStart = 0x100;

// A bare NAK byte, not wrapped in a frame: the reply to any request the station refuses.
std::vector<std::uint8_t> nak() {
    return {kNak};
}

// Taking a by value lets callers pass a temporary and get it back extended.
std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, std::span<const std::uint8_t> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sum of the bytes modulo 256, e.g. {0x01, 0xFF, 0x02} sums to 0x102 and gives 0x02.
std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The low count bytes of n, most significant first: n = 0x012345 with count 3 yields {0x01, 0x23,
// 0x45}; any higher bytes are dropped.
std::vector<std::uint8_t> numberBytes(std::uint32_t n, int count) {
    std::vector<std::uint8_t> out;
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    return out;
}

}  // namespace

StationModel::StationModel(StationConfig config) : m_config(std::move(config)) {}

// High byte first; every extended reply starts with these two bytes.
std::vector<std::uint8_t> StationModel::codeBytes() const {
    return {static_cast<std::uint8_t>(m_config.stationCode >> 8),
            static_cast<std::uint8_t>(m_config.stationCode & 0xFF)};
}

// Bytes are appended to what is left from earlier calls, so a frame split across calls is answered
// once its last byte arrives; parsing stops at the first incomplete tail.
std::vector<std::uint8_t> StationModel::receive(std::span<const std::uint8_t> bytes) {
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    std::vector<std::uint8_t> out;
    for (;;) {
        const FrameParse parsed = parseStationFrame(m_input);
        if (parsed.status == ParseStatus::Incomplete) break;
        // Every result other than Incomplete removes its bytes; only Complete frames are answered,
        // anything else is dropped without a reply.
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(parsed.used));
        if (parsed.status == ParseStatus::Complete) {
            const auto reply = answer(parsed.frame);
            out.insert(out.end(), reply.begin(), reply.end());
        }
    }
    return out;
}

// ACK and NAK are checked before the silence flag, so a station muted by a Silence fault still
// takes an acknowledgement; a NAK from the host gets no reply.
std::vector<std::uint8_t> StationModel::answer(const Frame& frame) {
    if (frame.command == kAck) return acknowledge();
    if (frame.command == kNak) return {};
    if (m_silent) return {};
    return isExtendedCommand(frame.command) ? answerExtended(frame) : answerLegacy(frame);
}

// Legacy replies carry only the low byte of the station code.
std::vector<std::uint8_t> StationModel::answerLegacy(const Frame& frame) {
    const std::uint8_t code = static_cast<std::uint8_t>(m_config.stationCode & 0xFF);
    switch (frame.command) {
        case 0x70: {  // 'M' master mode, 'S' slave mode (to reach a station placed on it)
            if (frame.data.empty()) return {};
            // Any first byte other than 'M' selects slave mode; the reply echoes the byte sent.
            m_masterMode = frame.data[0] == 'M';
            m_log.push_back(m_masterMode ? "master mode" : "slave mode");
            const std::uint8_t reply[] = {code, frame.data[0]};
            return legacyFrame(0x70, reply);
        }
        case 0x31:
            // Every block request counts, refused ones included; the block is recorded only while
            // a card is in, and this command always as block 0.
            ++m_requests;
            if (m_hasCard) m_blocksAsked.push_back(0);
            if (!m_hasCard || m_card.family != SimFamily::SiCard5) return nak();
            return withFault(0, cardBlock(0));
        case 0x61: {
            ++m_requests;
            // A missing block byte becomes -1, which the range check refuses; SI-card 6 blocks run
            // 0 to 7.
            const int block = frame.data.empty() ? -1 : frame.data[0];
            if (m_hasCard) m_blocksAsked.push_back(block);
            if (!m_hasCard || m_card.family != SimFamily::SiCard6 || block < 0 || block > 7) {
                return nak();
            }
            return withFault(block, cardBlock(block));
        }
        default:
            return {};
    }
}

std::vector<std::uint8_t> StationModel::answerExtended(const Frame& frame) {
    switch (frame.command) {
        case 0xEF: {
            ++m_requests;
            const int block = frame.data.empty() ? -1 : frame.data[0];
            if (m_hasCard) m_blocksAsked.push_back(block);
            // Any extended-family card is served up to its own block count, so a reader asking
            // past the end gets a NAK.
            if (!m_hasCard || !isExtendedFamily(m_card.family) || block < 0 ||
                block >= cardBlockCount(m_card)) {
                return nak();
            }
            return withFault(block, cardBlock(block));
        }
        case 0x83:
            return systemData(frame);
        case 0x81:
            return backupBytes(frame);
        case 0xEB:
            return idCardPage(frame);
        case 0xF9:
            return extendedFrame(0xF9, concat(codeBytes(), std::vector<std::uint8_t>{0x02}));
        case 0xA6: {
            // Four SRR serials of 4 bytes each, low byte first; entries past the fourth are
            // ignored and missing ones sent as zero. With the default list the data is the code,
            // then 3D 2C 1B 0A, 34 12 00 00 and eight zero bytes.
            std::vector<std::uint8_t> data = codeBytes();
            for (std::size_t i = 0; i < 4; ++i) {
                const std::uint32_t serial =
                    i < m_config.srrStations.size() ? m_config.srrStations[i] : 0;
                for (int b = 0; b < 4; ++b)
                    data.push_back(static_cast<std::uint8_t>(serial >> (8 * b)));
            }
            return extendedFrame(0xA6, data);
        }
        default:
            return {};
    }
}

// The answer to a block request: legacy frames carry the station code, the block number (SI-card
// 6) and a checksum; extended frames the station code, the block number and a CRC.
std::vector<std::uint8_t> StationModel::cardBlock(int block) {
    // The block is read from the card image at block * kBlockSize; the callers check the block
    // range for the family first.
    const auto begin = m_memory.begin() + block * kBlockSize;
    const std::span<const std::uint8_t> bytes(&*begin, kBlockSize);
    const std::uint8_t code = static_cast<std::uint8_t>(m_config.stationCode & 0xFF);
    switch (m_card.family) {
        case SimFamily::SiCard5: {
            std::vector<std::uint8_t> data = concat({code}, bytes);
            // The checksum covers the code byte and the block data, not the command.
            data.push_back(checksum(data));
            return legacyFrame(0x31, data);
        }
        case SimFamily::SiCard6: {
            std::vector<std::uint8_t> data =
                concat({code, static_cast<std::uint8_t>(block)}, bytes);
            data.push_back(checksum(data));
            return legacyFrame(0x61, data);
        }
        default: {
            std::vector<std::uint8_t> data = codeBytes();
            data.push_back(static_cast<std::uint8_t>(block));
            return extendedFrame(0xEF, concat(data, bytes));
        }
    }
}

std::vector<std::uint8_t> StationModel::systemData(const Frame& frame) {
    // At least two data bytes are needed; the first selects what is asked and the second is not
    // read.
    if (frame.data.size() < 2) return nak();
    std::vector<std::uint8_t> data = codeBytes();
    data.push_back(frame.data[0]);
    if (frame.data[0] == 0x74) {
        // Protocol configuration: extended protocol and handshake; bit 0 also tells the reader
        // that backup records are 8 bytes.
        data.push_back(m_config.eightByteBackup ? 0x05 : 0x04);
    } else if (frame.data[0] == 0x1C) {
        // The pointer is the address just past the last record: 3 records of 8 bytes give 0x100 +
        // 24 = 0x118, whose bytes 00 00 01 18 go out as 00 00, three zero bytes, then 01 18.
        const std::uint32_t size = m_config.eightByteBackup ? 8 : 6;
        const std::uint32_t pointer =
            kBackupStart + size * static_cast<std::uint32_t>(m_config.backup.size());
        const auto p = numberBytes(pointer, 4);
        data.insert(data.end(), {p[0], p[1], 0, 0, 0, p[2], p[3]});
    } else {
        // Any other selector is refused.
        return nak();
    }
    return extendedFrame(0x83, data);
}

std::vector<std::uint8_t> StationModel::backupBytes(const Frame& frame) {
    if (frame.data.size() < 4) return nak();
    // A 24-bit address, high byte first, then a count of 0 to 255 bytes.
    const std::uint32_t address = frame.data[0] << 16 | frame.data[1] << 8 | frame.data[2];
    const int count = frame.data[3];
    // The backup memory is rebuilt from the configured records on every request, laid end to end
    // from kBackupStart.
    std::vector<std::uint8_t> memory;
    for (const BackupRecord& r : m_config.backup) {
        const auto bytes = buildBackupRecord(r, m_config.eightByteBackup);
        memory.insert(memory.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> data = codeBytes();
    // The reply echoes the three address bytes.
    data.insert(data.end(), frame.data.begin(), frame.data.begin() + 3);
    for (int i = 0; i < count; ++i) {
        // Bytes before kBackupStart or past the last record read as 0xFF; with 8-byte records,
        // address 0x108 and count 4 return bytes 8 to 11, the start of the second record.
        const std::size_t at = address - kBackupStart + static_cast<std::size_t>(i);
        data.push_back(address >= kBackupStart && at < memory.size() ? memory[at] : 0xFF);
    }
    return extendedFrame(0x81, data);
}

std::vector<std::uint8_t> StationModel::idCardPage(const Frame& frame) {
    const int page = frame.data.empty() ? -1 : frame.data[0];
    if (!m_hasCard || page < 8 || page > 39) return nak();
    const auto personal = buildIdCardData(m_card);
    std::vector<std::uint8_t> data = codeBytes();
    data.push_back(static_cast<std::uint8_t>(page));
    // Four bytes per page from the start of the personal data: page 8 gives bytes 0-3, page 39
    // bytes 124-127.
    data.insert(data.end(), personal.begin() + 4 * (page - 8), personal.begin() + 4 * (page - 7));
    return extendedFrame(0xEB, data);
}

// The card's own fault block when it sets one (0 or above), else a default per family.
int StationModel::faultBlock() const {
    if (m_card.faultBlock >= 0) return m_card.faultBlock;
    switch (m_card.family) {
        case SimFamily::SiCard5:
            return 0;
        case SimFamily::SiCard6:
            return 6;
        case SimFamily::SiCard10:
        case SimFamily::SiCard11:
            return 4;  // a reader skips the personal data in blocks 1-3
        default:
            return 1;
    }
}

// The reply passes unchanged unless the card has a fault that has not fired yet for this insertion
// and this is its block; the fault then fires once, even if the block is asked again.
std::vector<std::uint8_t> StationModel::withFault(int block, std::vector<std::uint8_t> reply) {
    if (m_card.fault == Fault::None || m_faultDone || block != faultBlock()) return reply;
    m_faultDone = true;
    switch (m_card.fault) {
        case Fault::Garbage:
            // The whole reply is replaced by 24 noise bytes.
            return noise(24);
        case Fault::CutShort:
            // Keeps the first half, rounded down: a 9-byte reply becomes 4 bytes.
            reply.resize(reply.size() / 2);
            break;
        case Fault::Repeat:
            // The reply goes out twice, back to back.
            reply = concat(reply, std::vector<std::uint8_t>(reply));
            break;
        case Fault::Silence:
            // From here only ACK and NAK are handled, until the next insert or remove clears the
            // flag.
            m_silent = true;
            return {};
        case Fault::Corrupt:
            // Flips bits in the middle byte: byte 5 of a 10-byte reply.
            reply[reply.size() / 2] ^= 0x55;
            break;
        case Fault::None:
            break;
    }
    return reply;
}

std::vector<std::uint8_t> StationModel::insert(const CardSpec& card) {
    // A card already in is replaced without a removal message; the image, fault state, silence and
    // block list are all reset for the new one.
    m_card = card;
    m_hasCard = true;
    m_memory = buildCardMemory(card);
    m_faultDone = false;
    m_silent = false;
    m_blocksAsked.clear();
    m_log.push_back(std::string("inserted ") + familyName(card.family) + " " +
                    std::to_string(card.number));
    const std::uint32_t n = card.number;
    // The insertion message: SI-card 5 a fixed legacy frame, SI-card 6 the code, a zero byte and
    // the number in 4 bytes, other families the code, the series byte and the number in 3 bytes.
    switch (card.family) {
        case SimFamily::SiCard5:
            return legacyFrame(0x46, std::vector<std::uint8_t>{0x49});
        case SimFamily::SiCard6:
            return legacyFrame(
                0x66, concat(concat(codeBytes(), std::vector<std::uint8_t>{0}), numberBytes(n, 4)));
        default: {
            std::vector<std::uint8_t> data = codeBytes();
            data.push_back(cardSeries(card.family));
            return extendedFrame(0xE8, concat(data, numberBytes(n, 3)));
        }
    }
}

std::vector<std::uint8_t> StationModel::removalMessage() const {
    // Legacy cards get a legacy frame with the low byte of the station code; extended cards the
    // code, series and 3-byte number.
    if (!isExtendedFamily(m_card.family)) {
        return legacyFrame(
            0x4F, std::vector<std::uint8_t>{static_cast<std::uint8_t>(m_config.stationCode)});
    }
    std::vector<std::uint8_t> data = codeBytes();
    data.push_back(cardSeries(m_card.family));
    return extendedFrame(0xE7, concat(data, numberBytes(m_card.number, 3)));
}

void StationModel::logBlocksAsked() {
    std::string line = "blocks asked of " + std::to_string(m_card.number) + ":";
    for (const int block : m_blocksAsked) line += " " + std::to_string(block);
    m_log.push_back(line);
}

std::vector<std::uint8_t> StationModel::acknowledge() {
    // Ignored with no card in, so a repeated ACK is not counted twice.
    if (!m_hasCard) return {};
    ++m_acknowledged;
    logBlocksAsked();
    m_log.push_back("acknowledged " + std::to_string(m_card.number));
    m_hasCard = false;
    return removalMessage();  // the runner takes the card out at once
}

std::vector<std::uint8_t> StationModel::remove() {
    if (!m_hasCard) return {};
    logBlocksAsked();
    m_log.push_back("removed " + std::to_string(m_card.number) + " unacknowledged");
    m_hasCard = false;
    // Commands sent between cards are answered again even after a Silence fault.
    m_silent = false;
    return removalMessage();
}

std::vector<std::uint8_t> StationModel::srrPunchFrame(const SrrPunchSpec& p) const {
    std::vector<std::uint8_t> card;
    // The card field is 4 bytes: SIAC cards 0x0F then the number's 3 low bytes; numbers below
    // 500000 whose last five digits fit in 16 bits a zero, a series byte and that 16-bit
    // remainder; all others the number, high byte first.
    if (p.siac) {
        card = {0x0F, static_cast<std::uint8_t>(p.card >> 16),
                static_cast<std::uint8_t>(p.card >> 8), static_cast<std::uint8_t>(p.card)};
    } else if (p.card < 500000 && p.card % 100000 < 65536) {
        // The series byte as an SI-card 5 holds it: the cards without a prefix are series 1.
        const std::uint32_t low = p.card % 100000, series = p.card / 100000;
        // Card 312345 gives series 3 and 12345 = 0x3039, so 00 03 30 39; card 54321 has no prefix
        // and gives 00 01 D4 31.
        card = {0, static_cast<std::uint8_t>(series ? series : 1), static_cast<std::uint8_t>(low >> 8),
                static_cast<std::uint8_t>(low)};
    } else {
        card = numberBytes(p.card, 4);
    }
    const HalfDayTime t = splitTime(p.time);
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(p.station >> 8),
                                   static_cast<std::uint8_t>(p.station & 0xFF)};
    data.insert(data.end(), card.begin(), card.end());
    // The split time's four fields follow the card, then three zero bytes: 2 + 4 + 7 = 13 data
    // bytes.
    data.insert(data.end(), {t.pm, t.high, t.low, t.fraction, 0, 0, 0});
    return concat({kWakeUp}, extendedFrame(0xD3, data));
}

std::vector<std::uint8_t> StationModel::noise(int count) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32; each byte is bits 16-23 of the new state, and the
        // fixed seed repeats the same sequence on every run.
        m_noiseState = m_noiseState * 1103515245u + 12345u;
        out.push_back(static_cast<std::uint8_t>(m_noiseState >> 16));
    }
    return out;
}

std::vector<std::string> StationModel::takeLog() {
    // Hands over the collected lines and leaves the log empty.
    return std::exchange(m_log, {});
}

}  // namespace kestrelon::sim
