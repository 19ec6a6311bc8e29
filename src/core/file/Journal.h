#pragma once
// The change journal beside a competition file ("event.wdb" -> "event.wdb.journal"): a header
// naming the saved file it continues (size and fingerprint), then self-checking entries, each
//   u32 length, u32 kind, u64 sequence number, payload, u64 checksum of all before it.
// A change entry holds the new bytes of what one commit touched: single records (table, slot,
// the record or "now empty"), whole-table images, the settings block, the control points. A
// checkpoint entry says that a saved file with the given identity holds every change up to a
// sequence number; it is written before that file is renamed into place, so the journal always
// knows the file on disk. The .wdb format itself does not change.

#include <cstdint>
#include <string>
#include <vector>

#include "core/file/ContentHash.h"
#include "core/tables/Competition.h"

namespace kestrelon {

inline constexpr std::uint32_t kJournalVersion = 1;

std::string journalPathFor(const std::string& competitionPath);

struct JournalHeader {
    FileIdentity base;      // the saved file the entries apply to
    std::string fileName;   // its name when the journal was started (UTF-8), for people
};

enum class JournalEntryKind : std::uint32_t { Change = 1, Checkpoint = 2 };

enum class JournalPartKind : std::uint8_t { Record = 1, Table = 2, Settings = 3, ControlPoints = 4 };

struct JournalPart {
    JournalPartKind kind = JournalPartKind::Record;
    TableKind table = TableKind::Runners;
    int slot = 0;          // Record: the slot; Table: the number of records
    bool present = true;   // Record: false when the slot became empty
    std::vector<std::uint8_t> bytes;  // Table: (u32 slot, record) for every occupied slot
};

struct JournalEntry {
    JournalEntryKind kind = JournalEntryKind::Change;
    std::uint64_t seq = 0;
    std::vector<JournalPart> parts;  // Change
    std::uint64_t coveredSeq = 0;    // Checkpoint
    FileIdentity saved;              // Checkpoint
    std::uint64_t offset = 0;        // where it starts in the journal
    std::uint32_t length = 0;
};

// The payload of one change entry, built from the competition as it is now.
class JournalChangeBuilder {
public:
    void addRecord(const Competition& competition, TableKind table, int slot);
    void addTable(const Competition& competition, TableKind table);
    void addSettings(const Competition& competition);
    bool empty() const { return m_parts == 0; }
    std::vector<std::uint8_t> payload() const;

private:
    void addPart(JournalPartKind kind, TableKind table, int slotOrCount, bool present,
                 const void* bytes, std::size_t n);

    std::uint32_t m_parts = 0;
    std::vector<std::uint8_t> m_body;
};

std::vector<std::uint8_t> encodeJournalHeader(const JournalHeader& header);
// A whole framed entry: length, kind, seq, payload, checksum.
std::vector<std::uint8_t> encodeJournalEntry(JournalEntryKind kind, std::uint64_t seq,
                                             const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> checkpointPayload(std::uint64_t coveredSeq, const FileIdentity& saved);

struct JournalContents {
    enum class Status { Ok, Unreadable };  // Unreadable: no journal header (another kind of file, or damaged)
    Status status = Status::Ok;
    JournalHeader header;
    std::uint32_t headerLength = 0;
    std::vector<JournalEntry> entries;  // in order, sequence numbers rising
    int damagedRegions = 0;        // stretches in the middle that failed their checksum, skipped
    std::uint64_t droppedTailBytes = 0;  // a torn or failing end, dropped
    std::uint64_t validEnd = 0;    // end of the last good entry
};

// Decodes a journal. A damaged entry in the middle is skipped up to the next entry that checks
// out with a higher sequence number; what cannot be trusted at the end is dropped.
JournalContents decodeJournal(const std::vector<std::uint8_t>& bytes);

// Where a journal's entries start for the file on disk: the newest of the header's base and the
// checkpoints whose identity is the file's. false when none is: the journal is of another file.
bool journalStartFor(const JournalContents& journal, const FileIdentity& file, std::uint64_t& afterSeq);

// Puts the entry's bytes into the competition. Derived indexes are left to the caller.
void applyJournalEntry(Competition& competition, const JournalEntry& entry);

// One JSON object (one line) per entry, for people and scripts.
std::string journalEntryJson(const JournalEntry& entry);

}  // namespace kestrelon
