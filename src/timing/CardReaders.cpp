#include "timing/CardReaders.h"

#include <vector>

#include "timing/StationFrames.h"

namespace kestrelon {

ReadingOptions readingOptionsOf(const EventSettings& settings) {
    ReadingOptions options;
    options.zeroTime = static_cast<std::uint32_t>(settings.zeroTime);
    options.multiDay = settings.multiDayReading != 0;
    return options;
}

namespace {

constexpr std::uint8_t kReadSiCard5 = 0x31;
constexpr std::uint8_t kReadSiCard6Block = 0x61;
constexpr std::uint8_t kReadExtendedBlock = 0xEF;
constexpr std::uint8_t kExtendedInsertion = 0xE8;
constexpr std::size_t kExtendedBlockData = 3 + kCardBlockSize;  // station code, block, data
// Bytes skipped in one wait at most: a line that babbles without end still lets the reading
// loop look at its switches now and then.
constexpr int kMaxSkippedBytes = 4096;
// The two speeds a master station is set to.
constexpr int kFastBaud = 38400;
constexpr int kSlowBaud = 4800;

// A legacy reply: STX, command, `headerBytes` bytes (summed, otherwise ignored), the 128
// block bytes, checksum, ETX. Good when nothing timed out, the command is the one asked for,
// the checksum matches and the ETX is there.
bool readLegacyBlock(StationLink& link, std::uint8_t command, int headerBytes, std::uint8_t* out) {
    const std::uint8_t stx = link.readFirstByte();
    if (link.readAborted()) return false;
    const std::uint8_t replyCommand = link.readByte();
    link.resetByteSum();
    for (int i = 0; i < headerBytes; ++i) link.readByte();
    for (std::size_t i = 0; i < kCardBlockSize; ++i) out[i] = link.readByte();
    const std::uint8_t sum = link.byteSum();
    const std::uint8_t checksum = link.readByte();
    const std::uint8_t etx = link.readByte();
    return !link.readAborted() && stx == kStx && replyCommand == command && checksum == sum &&
           etx == kEtx;
}

// Stray bytes before a request mean the station is out of step with us (a repeated frame):
// the answer we would read next might belong to an earlier request.
bool linkInStep(StationLink& link) {
    return link.discardWaiting() == 0;
}

void discardBytes(StationLink& link, int count, bool raw) {
    for (int i = 0; i < count; ++i) raw ? link.readRawByte() : link.readByte();
}

bool readSiCard6Memory(StationLink& link, bool longRecords, CardMemory& memory) {
    std::vector<int> order{0};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto block = static_cast<std::uint8_t>(order[i]);
        link.clearAborted();
        if (i > 0 && !linkInStep(link)) return false;
        link.write({kStx, kReadSiCard6Block, kDle, block, kEtx});
        if (!readLegacyBlock(link, kReadSiCard6Block, 2, &memory[block * kCardBlockSize])) {
            return false;
        }
        if (i == 0) order = siCard6Blocks(memory, longRecords);
    }
    return true;
}

enum class BlockAnswer { Read, Refused, Broken };

BlockAnswer readExtendedBlock(StationLink& link, std::uint8_t block, CardMemory& image) {
    const std::uint8_t request[] = {kReadExtendedBlock, 0x01, block};
    const std::uint16_t crc = stationCrc(request);
    link.write({kStx, kReadExtendedBlock, 0x01, block, static_cast<std::uint8_t>(crc >> 8),
                static_cast<std::uint8_t>(crc & 0xFF), kEtx});
    const std::uint8_t first = link.readFirstByte();
    if (link.readAborted() || first != kStx) return BlockAnswer::Refused;
    std::vector<std::uint8_t> bytes{first};
    for (;;) {
        const FrameParse parsed = parseExtendedFrame(bytes);
        if (parsed.status == ParseStatus::Malformed) return BlockAnswer::Broken;
        if (parsed.status == ParseStatus::Complete) {
            const Frame& f = parsed.frame;
            if (f.command != kReadExtendedBlock || f.data.size() != kExtendedBlockData ||
                f.data[2] != block) {
                return BlockAnswer::Broken;
            }
            std::copy(f.data.begin() + 3, f.data.end(), image.begin() + block * kCardBlockSize);
            return BlockAnswer::Read;
        }
        const std::uint8_t byte = link.readRawByte();
        if (link.readAborted()) return BlockAnswer::Broken;
        bytes.push_back(byte);
    }
}

BlockAnswer requestBlock(StationLink& link, int block, CardMemory& image) {
    link.clearAborted();
    if (block > 0 && !linkInStep(link)) return BlockAnswer::Broken;
    return readExtendedBlock(link, static_cast<std::uint8_t>(block), image);
}

// Block 0, then for an SI-card 10/11 only the punch blocks its counter needs, each of which
// must come. Other series: blocks 1..7 until the station refuses one; a refusal (or silence)
// after the blocks the card's series needs ends a good readout, before that the card was not
// read completely.
bool readSiCard8PlusMemory(StationLink& link, CardMemory& image) {
    if (requestBlock(link, 0, image) != BlockAnswer::Read) return false;
    if (image[0x18] == kSeriesSiCard10) {
        for (const int block : siCard10PunchBlocks(image)) {
            if (requestBlock(link, block, image) != BlockAnswer::Read) return false;
        }
        return true;
    }
    const int needed = siCard8PlusBlockCount(image[0x18]);
    for (int block = 1; block < kCardMaxBlocks; ++block) {
        const BlockAnswer answer = requestBlock(link, block, image);
        if (answer == BlockAnswer::Broken) return false;
        if (answer == BlockAnswer::Refused) return block >= needed;
    }
    return true;
}

// The rest of an extended insertion message (LEN, station code, series, card number, CRC,
// ETX); true when it is one, so that noise starting with 02 E8 is not taken for a card.
bool readExtendedInsertion(StationLink& link, std::uint8_t command) {
    constexpr std::uint8_t kInsertionLength = 6;
    std::vector<std::uint8_t> bytes{kStx, command, link.readRawByte()};
    if (link.readAborted() || bytes[2] != kInsertionLength) return false;
    for (int i = 0; i < kInsertionLength + 3; ++i) bytes.push_back(link.readRawByte());
    return !link.readAborted() && parseExtendedFrame(bytes).status == ParseStatus::Complete;
}

// The family an insertion message with this command byte announces, its bytes read; None when
// the bytes were no insertion message after all.
CardFamily readInsertion(StationLink& link, std::uint8_t command) {
    switch (command) {
        case 0x46:
            if (link.readByte() != 0x49 || link.readByte() != kEtx) return CardFamily::None;
            return CardFamily::SiCard5;
        case 0x66: {
            discardBytes(link, 3, false);
            std::uint32_t number = 0;
            for (int i = 0; i < 4; ++i) number = number << 8 | link.readByte();
            link.readByte();
            return number / 1000000 == 6 ? CardFamily::SiCard6Long : CardFamily::SiCard6;
        }
        case kExtendedInsertion:
            return readExtendedInsertion(link, command) ? CardFamily::SiCard8Plus
                                                        : CardFamily::None;
        default:
            return CardFamily::None;
    }
}

}  // namespace

bool setMasterMode(StationLink& link) {
    link.clearAborted();
    link.write({kStx, 0x70, 0x4D, kEtx});
    if (link.readFirstByte() != kStx || link.readAborted()) return false;
    std::uint8_t last = 0;
    for (int i = 0; i < 4; ++i) last = link.readByte();
    return !link.readAborted() && last == kEtx;
}

int enterMasterMode(StationLink& link) {
    const int configured = link.baudRate();
    if (setMasterMode(link)) return configured;
    if (configured == 0 || link.stopped()) return 0;
    const int other = configured == kFastBaud ? kSlowBaud : kFastBaud;
    if (link.setBaudRate(other) && setMasterMode(link)) return other;
    link.setBaudRate(configured);
    return 0;
}

CardFamily waitForCard(StationLink& link) {
    // Bytes that start no insertion message are skipped at once: only a silent line (a read
    // that timed out) ends the wait, and the caller pauses then.
    for (int skipped = 0; skipped < kMaxSkippedBytes && !link.stopped(); ++skipped) {
        link.clearAborted();
        const std::uint8_t start = link.readRawByte();
        if (link.readAborted()) return CardFamily::None;
        if (start != kStx) continue;
        std::uint8_t command = link.readRawByte();
        // Another start byte in place of the command: the noise ended with an STX of its own.
        while (command == kStx && ++skipped < kMaxSkippedBytes) command = link.readRawByte();
        const CardFamily family = readInsertion(link, command);
        if (link.readAborted()) return CardFamily::None;
        if (family != CardFamily::None) return family;
    }
    return CardFamily::None;
}

bool readSiCard5(StationLink& link, const ReadingOptions& options, ReadoutRecord& record) {
    link.clearAborted();
    link.write({kStx, kReadSiCard5, kEtx});
    SiCard5Memory memory{};
    if (!readLegacyBlock(link, kReadSiCard5, 1, memory.data())) return false;
    link.write({kAck});
    discardBytes(link, 4, false);
    record = decodeSiCard5(memory, options.zeroTime);
    return true;
}

bool readSiCard6(StationLink& link, const ReadingOptions& options, ReadoutRecord& record) {
    CardMemory memory{};
    if (!readSiCard6Memory(link, false, memory)) return false;
    link.write({kAck});
    discardBytes(link, 4, false);
    record = decodeSiCard6(memory, options.multiDay);
    return true;
}

bool readSiCard6Long(StationLink& link, const ReadingOptions& options, ReadoutRecord& record) {
    CardMemory memory{};
    if (!readSiCard6Memory(link, true, memory)) return false;
    link.write({kAck});
    discardBytes(link, 4, false);
    record = decodeSiCard6Long(memory, options.multiDay);
    return true;
}

bool readSiCard8Plus(StationLink& link, const ReadingOptions& options, ReadoutRecord& record) {
    CardMemory image{};
    if (!readSiCard8PlusMemory(link, image)) return false;
    link.write({kAck});
    discardBytes(link, 12, true);
    record = decodeSiCard8Plus(image, options.multiDay);
    return true;
}

bool readCard(StationLink& link, CardFamily family, const ReadingOptions& options,
              ReadoutRecord& record) {
    switch (family) {
        case CardFamily::SiCard5:
            return readSiCard5(link, options, record);
        case CardFamily::SiCard6:
            return readSiCard6(link, options, record);
        case CardFamily::SiCard6Long:
            return readSiCard6Long(link, options, record);
        case CardFamily::SiCard8Plus:
            return readSiCard8Plus(link, options, record);
        case CardFamily::None:
            break;
    }
    return false;
}

}  // namespace kestrelon
