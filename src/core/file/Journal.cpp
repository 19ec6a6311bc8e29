/*
 * Encodes, decodes and applies the change journal kept beside a competition file. The journal is a
 * checksummed header naming the base file's identity, followed by framed entries with rising
 * sequence numbers. Change entries carry parts built by JournalChangeBuilder: one record, a whole
 * table, the settings block or the control points. Checkpoint entries record which sequence a
 * saved file covers. decodeJournal keeps every entry that checks out and skips damage,
 * journalStartFor picks where replay starts for a given file, and applyJournalEntry writes the
 * parts back into the competition. All numbers are stored in the machine's own byte order.
 */
#include "core/file/Journal.h"

#include "core/file/AtomicFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace kestrelon {

namespace {
constexpr char kMagic[8] = {'K', 'S', 'T', 'R', 'J', 'R', 'N', 'L'};
// The length counts the whole entry; the payload follows the sequence, and the checksum, last,
// covers everything before it.
constexpr std::size_t kEntryFrame = 4 + 4 + 8 + 8;  // length, kind, seq, checksum
// An entry claiming more than 256 MiB is taken as damaged.
constexpr std::uint32_t kMaxEntry = 256u << 20;
// A part head is the kind, the table, the present flag and a zero byte that is not read, then the
// slot (or record count) and the size of the bytes that follow, as addPart writes them.
constexpr std::size_t kPartHead = 1 + 1 + 1 + 1 + 4 + 4;

template <class T>
void put(std::vector<std::uint8_t>& out, T value) {
    // Copies the value's bytes as they lie in memory; get reads them back with memcpy, which works
    // at any alignment.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <class T>
T get(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Calls f with the slot table of one of the six editable tables.
template <class C, class F>
void withTable(C& c, TableKind table, F f) {
    switch (table) {
        case TableKind::Runners: f(c.runners); break;
        case TableKind::Clubs: f(c.clubs); break;
        case TableKind::Categories: f(c.categories); break;
        case TableKind::Courses: f(c.courses); break;
        case TableKind::Finish: f(c.finish); break;
        case TableKind::Readouts: f(c.readouts); break;
        // Control points are not a slot table, so f is not called; callers handle them through
        // their own part kind.
        case TableKind::ControlPoints: break;
    }
}

bool validTable(std::uint8_t t) { return t <= static_cast<std::uint8_t>(TableKind::ControlPoints); }

// Reads the part list of a change payload; false when it does not add up.
bool decodeParts(const std::uint8_t* p, std::size_t n, std::vector<JournalPart>& parts) {
    if (n < 4) return false;
    const auto count = get<std::uint32_t>(p);
    std::size_t pos = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // pos never exceeds n here, so the subtraction cannot wrap.
        if (n - pos < kPartHead) return false;
        JournalPart part;
        part.kind = static_cast<JournalPartKind>(p[pos]);
        if (!validTable(p[pos + 1])) return false;
        part.table = static_cast<TableKind>(p[pos + 1]);
        part.present = p[pos + 2] != 0;
        part.slot = static_cast<int>(get<std::uint32_t>(p + pos + 4));
        const auto size = get<std::uint32_t>(p + pos + 8);
        pos += kPartHead;
        if (n - pos < size) return false;
        part.bytes.assign(p + pos, p + pos + size);
        pos += size;
        parts.push_back(std::move(part));
    }
    // Bytes left after the counted parts make the payload invalid.
    return pos == n;
}

// Decodes the entry at pos; false when it is not a whole entry that checks out.
bool decodeEntryAt(const std::vector<std::uint8_t>& bytes, std::size_t pos, JournalEntry& entry) {
    if (bytes.size() - pos < kEntryFrame) return false;
    const std::uint8_t* p = bytes.data() + pos;
    const auto length = get<std::uint32_t>(p);
    // The length is checked against the space left before the checksum at p + length - 8 is read;
    // a length of at least 24 keeps that offset inside the entry.
    if (length < kEntryFrame || length > kMaxEntry || length > bytes.size() - pos) return false;
    const auto kind = get<std::uint32_t>(p + 4);
    if (kind != static_cast<std::uint32_t>(JournalEntryKind::Change) &&
        kind != static_cast<std::uint32_t>(JournalEntryKind::Checkpoint))
        return false;
    if (get<std::uint64_t>(p + length - 8) != contentHash(p, length - 8)) return false;
    entry = JournalEntry{};
    entry.kind = static_cast<JournalEntryKind>(kind);
    entry.seq = get<std::uint64_t>(p + 8);
    entry.offset = pos;
    entry.length = length;
    const std::uint8_t* payload = p + 16;
    const std::size_t payloadSize = length - kEntryFrame;
    if (entry.kind == JournalEntryKind::Checkpoint) {
        // A checkpoint payload is exactly coveredSeq, then the saved file's size and hash: 24
        // bytes.
        if (payloadSize != 24) return false;
        entry.coveredSeq = get<std::uint64_t>(payload);
        entry.saved.size = get<std::uint64_t>(payload + 8);
        entry.saved.hash = get<std::uint64_t>(payload + 16);
        return true;
    }
    return decodeParts(payload, payloadSize, entry.parts);
}

bool decodeHeader(const std::vector<std::uint8_t>& bytes, JournalContents& out) {
    // Magic, version, header length, base size, base hash and name length make 34 bytes, followed
    // by the name and an 8-byte checksum.
    constexpr std::size_t kFixed = 8 + 4 + 4 + 8 + 8 + 2;
    if (bytes.size() < kFixed + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const std::uint8_t* p = bytes.data();
    if (get<std::uint32_t>(p + 8) != kJournalVersion) return false;
    const auto length = get<std::uint32_t>(p + 12);
    if (length < kFixed + 8 || length > bytes.size()) return false;
    if (get<std::uint64_t>(p + length - 8) != contentHash(p, length - 8)) return false;
    const auto nameLength = get<std::uint16_t>(p + 32);
    // The stored length must agree with the name it carries: a 5-byte name gives 34 + 5 + 8 = 47.
    if (kFixed + nameLength + 8 != length) return false;
    out.header.base.size = get<std::uint64_t>(p + 16);
    out.header.base.hash = get<std::uint64_t>(p + 24);
    out.header.fileName.assign(reinterpret_cast<const char*>(p + kFixed), nameLength);
    out.headerLength = length;
    return true;
}

template <class Table>
void applyRecord(Table& table, const JournalPart& part) {
    using Record = typename Table::RecordType;
    // A part with present false removes the record from its slot.
    if (!part.present) {
        table.take(part.slot);
        return;
    }
    // A record of another size is not applied; the part is skipped.
    if (part.bytes.size() != sizeof(Record)) return;
    Record* record = table.at(part.slot);
    // An existing record is overwritten in place; an empty slot first gets a new zeroed record,
    // and if that cannot be allocated or placed, the part is skipped.
    if (!record) {
        std::unique_ptr<Record> fresh(new (std::nothrow) Record{});
        if (!fresh) return;
        record = table.put(part.slot, std::move(fresh));
        if (!record) return;
    }
    std::memcpy(record, part.bytes.data(), sizeof(Record));
}

template <class Table>
void applyTable(Table& table, const JournalPart& part) {
    using Record = typename Table::RecordType;
    constexpr std::size_t kItem = 4 + sizeof(Record);
    // Here slot holds the record count, and each item is a 4-byte slot followed by one record, so
    // 3 records of 100 bytes must be 312 bytes. The check comes before clear(), so a part that
    // does not add up leaves the table as it was.
    if (part.bytes.size() != static_cast<std::size_t>(part.slot) * kItem) return;
    table.clear();
    for (std::size_t pos = 0; pos < part.bytes.size(); pos += kItem) {
        std::unique_ptr<Record> record(new (std::nothrow) Record{});
        if (!record) return;
        std::memcpy(record.get(), part.bytes.data() + pos + 4, sizeof(Record));
        table.put(static_cast<int>(get<std::uint32_t>(part.bytes.data() + pos)), std::move(record));
    }
}

void applyPart(Competition& c, const JournalPart& part) {
    switch (part.kind) {
        case JournalPartKind::Record:
            withTable(c, part.table, [&](auto& table) { applyRecord(table, part); });
            break;
        case JournalPartKind::Table:
            withTable(c, part.table, [&](auto& table) { applyTable(table, part); });
            break;
        case JournalPartKind::Settings:
            // Settings and control point parts replace the whole block only when their size
            // matches it.
            if (part.bytes.size() == sizeof c.settings) std::memcpy(&c.settings, part.bytes.data(), sizeof c.settings);
            break;
        case JournalPartKind::ControlPoints:
            if (part.bytes.size() == sizeof c.controlPoints)
                std::memcpy(c.controlPoints.data(), part.bytes.data(), sizeof c.controlPoints);
            break;
    }
}

const char* tableName(TableKind table) {
    static constexpr const char* kNames[] = {"runners", "clubs", "categories", "courses",
                                             "finish", "readouts", "controlPoints"};
    // Indexed by the enum's value; decodeParts accepts only table bytes within the enum's range.
    return kNames[static_cast<int>(table)];
}
}  // namespace

// The path is the followed file's path with .journal appended, so opening the competition through
// a link or directly leads to one journal.
std::string journalPathFor(const std::string& competitionPath) { return followLinks(competitionPath) + ".journal"; }

void JournalChangeBuilder::addPart(JournalPartKind kind, TableKind table, int slotOrCount, bool present,
                                   const void* bytes, std::size_t n) {
    // Appends one part in the layout decodeParts reads; the part count goes in front only in
    // payload().
    m_body.push_back(static_cast<std::uint8_t>(kind));
    m_body.push_back(static_cast<std::uint8_t>(table));
    m_body.push_back(present ? 1 : 0);
    m_body.push_back(0);
    put(m_body, static_cast<std::uint32_t>(slotOrCount));
    put(m_body, static_cast<std::uint32_t>(n));
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    m_body.insert(m_body.end(), p, p + n);
    ++m_parts;
}

void JournalChangeBuilder::addRecord(const Competition& c, TableKind table, int slot) {
    // Control points are always journaled as the whole array.
    if (table == TableKind::ControlPoints) {
        addTable(c, table);
        return;
    }
    withTable(c, table, [&](const auto& t) {
        const auto* record = t.at(slot);
        // A slot with no record becomes a part with present false and no bytes, which replay turns
        // into removing that slot.
        addPart(JournalPartKind::Record, table, slot, record != nullptr, record, record ? sizeof *record : 0);
    });
}

void JournalChangeBuilder::addTable(const Competition& c, TableKind table) {
    if (table == TableKind::ControlPoints) {
        addPart(JournalPartKind::ControlPoints, table, kControlPointCount, true, c.controlPoints.data(),
                sizeof c.controlPoints);
        return;
    }
    withTable(c, table, [&](const auto& t) {
        using Record = typename std::decay_t<decltype(t)>::RecordType;
        std::vector<std::uint8_t> image;
        image.reserve(static_cast<std::size_t>(t.occupied()) * (4 + sizeof(Record)));
        t.forEachOccupied([&](int slot, const Record& record) {
            put(image, static_cast<std::uint32_t>(slot));
            const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
            image.insert(image.end(), p, p + sizeof record);
        });
        // The occupied count goes in the slot field, where applyTable uses it to check the size.
        addPart(JournalPartKind::Table, table, t.occupied(), true, image.data(), image.size());
    });
}

void JournalChangeBuilder::addSettings(const Competition& c) {
    addPart(JournalPartKind::Settings, TableKind::Runners, 0, true, &c.settings, sizeof c.settings);
}

std::vector<std::uint8_t> JournalChangeBuilder::payload() const {
    std::vector<std::uint8_t> out;
    out.reserve(4 + m_body.size());
    put(out, m_parts);
    out.insert(out.end(), m_body.begin(), m_body.end());
    return out;
}

std::vector<std::uint8_t> encodeJournalHeader(const JournalHeader& header) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    // The name is cut to 4096 bytes so its length fits the 16-bit field.
    const std::string name = header.fileName.substr(0, 4096);
    put(out, kJournalVersion);
    // This is the same sum as kFixed plus the name plus the checksum in decodeHeader.
    put(out, static_cast<std::uint32_t>(8 + 4 + 4 + 8 + 8 + 2 + name.size() + 8));
    put(out, header.base.size);
    put(out, header.base.hash);
    put(out, static_cast<std::uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    put(out, contentHash(out.data(), out.size()));
    return out;
}

std::vector<std::uint8_t> encodeJournalEntry(JournalEntryKind kind, std::uint64_t seq,
                                             const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out;
    out.reserve(kEntryFrame + payload.size());
    // The length counts the frame too: a checkpoint's 24-byte payload gives 48.
    put(out, static_cast<std::uint32_t>(kEntryFrame + payload.size()));
    put(out, static_cast<std::uint32_t>(kind));
    put(out, seq);
    out.insert(out.end(), payload.begin(), payload.end());
    put(out, contentHash(out.data(), out.size()));
    return out;
}

std::vector<std::uint8_t> checkpointPayload(std::uint64_t coveredSeq, const FileIdentity& saved) {
    std::vector<std::uint8_t> out;
    put(out, coveredSeq);
    put(out, saved.size);
    put(out, saved.hash);
    return out;
}

JournalContents decodeJournal(const std::vector<std::uint8_t>& bytes) {
    JournalContents out;
    if (!decodeHeader(bytes, out)) {
        out.status = JournalContents::Status::Unreadable;
        return out;
    }
    std::size_t pos = out.headerLength;
    out.validEnd = pos;
    std::uint64_t lastSeq = 0;
    while (pos < bytes.size()) {
        JournalEntry entry;
        // An entry counts only if it checks out and its sequence rises above the last one kept, so
        // an entry that repeats or goes back in sequence is treated as damage.
        if (decodeEntryAt(bytes, pos, entry) && entry.seq > lastSeq) {
            lastSeq = entry.seq;
            pos += entry.length;
            out.validEnd = pos;
            out.entries.push_back(std::move(entry));
            continue;
        }
        // Look for the next entry that checks out; what lies between is damaged.
        std::size_t next = pos + 1;
        while (next < bytes.size() && !(decodeEntryAt(bytes, next, entry) && entry.seq > lastSeq)) ++next;
        // The scan above tries every byte offset after pos. With no later good entry, everything
        // from pos to the end counts as a dropped tail, not a damaged region, and validEnd stays
        // at the end of the last good entry.
        if (next >= bytes.size()) {
            out.droppedTailBytes = bytes.size() - pos;
            break;
        }
        ++out.damagedRegions;
        pos = next;
    }
    return out;
}

bool journalStartFor(const JournalContents& journal, const FileIdentity& file, std::uint64_t& afterSeq) {
    bool found = false;
    // A match with the header's base means replay from the first entry.
    if (journal.header.base == file) {
        afterSeq = 0;
        found = true;
    }
    for (const JournalEntry& entry : journal.entries) {
        // The loop does not stop at a match, so a later checkpoint wins: for a file saved twice
        // with the same content, replay starts after the later save's covered sequence.
        if (entry.kind == JournalEntryKind::Checkpoint && entry.saved == file) {
            afterSeq = entry.coveredSeq;
            found = true;
        }
    }
    return found;
}

void applyJournalEntry(Competition& competition, const JournalEntry& entry) {
    // Checkpoints change nothing in the competition.
    if (entry.kind != JournalEntryKind::Change) return;
    for (const JournalPart& part : entry.parts) applyPart(competition, part);
}

std::string journalEntryJson(const JournalEntry& entry) {
    std::string out = "{\"seq\":" + std::to_string(entry.seq) + ",\"offset\":" + std::to_string(entry.offset) +
                      ",\"length\":" + std::to_string(entry.length);
    if (entry.kind == JournalEntryKind::Checkpoint) {
        return out + ",\"kind\":\"checkpoint\",\"covers\":" + std::to_string(entry.coveredSeq) +
               ",\"fileSize\":" + std::to_string(entry.saved.size) + ",\"fileHash\":\"" +
               [&] {
                   char hex[17];
                   // The hash as 16 hex digits; the 17th char holds the terminator.
                   std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(entry.saved.hash));
                   return std::string(hex);
               }() + "\"}";
    }
    out += ",\"kind\":\"change\",\"parts\":[";
    for (std::size_t i = 0; i < entry.parts.size(); ++i) {
        const JournalPart& part = entry.parts[i];
        if (i > 0) out += ",";
        switch (part.kind) {
            case JournalPartKind::Record:
                out += std::string("{\"record\":\"") + tableName(part.table) + "\",\"slot\":" +
                       std::to_string(part.slot) + (part.present ? "" : ",\"empty\":true");
                // Finish records also show bib and time when the bytes have the record's size.
                if (part.table == TableKind::Finish && part.bytes.size() == sizeof(FinishRecord)) {
                    const auto record = get<FinishRecord>(part.bytes.data());
                    out += ",\"bib\":" + std::to_string(record.bib) + ",\"time\":" + std::to_string(record.time);
                }
                out += "}";
                break;
            case JournalPartKind::Table:
                // For a table part, slot carries the record count.
                out += std::string("{\"table\":\"") + tableName(part.table) + "\",\"records\":" +
                       std::to_string(part.slot) + "}";
                break;
            case JournalPartKind::Settings: out += "{\"settings\":true}"; break;
            case JournalPartKind::ControlPoints: out += "{\"table\":\"controlPoints\"}"; break;
        }
    }
    return out + "]}";
}

}  // namespace kestrelon
