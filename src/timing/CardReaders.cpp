#include "timing/CardReaders.h"

#include <vector>

#include "timing/StationFrames.h"

namespace kestrelon {

namespace {

constexpr std::uint8_t kReadSiCard5 = 0x31;
constexpr std::uint8_t kReadSiCard6Block = 0x61;
constexpr std::uint8_t kReadExtendedBlock = 0xEF;
constexpr std::size_t kExtendedBlockData = 3 + kCardBlockSize;  // station code, block, data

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

// Blocks 0..7 until the station refuses one. A refusal (or silence) after the blocks the
// card's series needs ends a good readout; before that, the card was not read completely.
bool readSiCard8PlusMemory(StationLink& link, CardMemory& image) {
    int needed = 1;
    for (int block = 0; block < kCardMaxBlocks; ++block) {
        link.clearAborted();
        if (block > 0 && !linkInStep(link)) return false;
        const BlockAnswer answer = readExtendedBlock(link, static_cast<std::uint8_t>(block), image);
        if (answer == BlockAnswer::Broken) return false;
        if (answer == BlockAnswer::Refused) return block >= needed;
        if (block == 0) needed = siCard8PlusBlockCount(image[0x18]);
    }
    return true;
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

CardFamily waitForCard(StationLink& link) {
    for (int attempt = 0; attempt < 21 && !link.stopped(); ++attempt) {
        link.clearAborted();
        if (link.readByte() != kStx) continue;
        CardFamily family = CardFamily::None;
        switch (link.readByte()) {
            case 0x46:
                if (link.readByte() != 0x49 || link.readByte() != kEtx) continue;
                family = CardFamily::SiCard5;
                break;
            case 0x66: {
                discardBytes(link, 3, false);
                std::uint32_t number = 0;
                for (int i = 0; i < 4; ++i) number = number << 8 | link.readByte();
                link.readByte();
                family = number / 1000000 == 6 ? CardFamily::SiCard6Long : CardFamily::SiCard6;
                break;
            }
            case 0xE8:
                family = CardFamily::SiCard8Plus;
                break;
            default:
                continue;
        }
        return link.readAborted() ? CardFamily::None : family;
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
    // The rest of the 0xE8 message: length, station code, card number, CRC, ETX.
    discardBytes(link, 10, true);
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
