/*
 * Reads the version 21 layout section by section in stored order; each table section is a count
 * word followed by raw record images read straight into records created in the competition. Each
 * helper fills the result through stop or truncated and returns false, and readVersion21 quits at
 * the first false, so the result names the section where reading stopped. readWdb chooses between
 * this reader and the legacy one by the version word.
 */
#include "core/file/WdbReader.h"

#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/file/LegacyWdb.h"
#include "core/services/Operator.h"
#include "core/file/WdbReadSupport.h"

namespace kestrelon {

namespace {
using wdb::readCount;
using wdb::roomIn;
using wdb::truncated;

// Every record image goes straight into its new record: no copy through a buffer.
template <class Table>
bool readTable(ByteSource& in, Competition& c, TableKind kind, Table& table, WdbSection section,
               Operator& op, WdbReadResult& r) {
    int count = 0;
    // readCount rejects a count above the free slots before any record is created, so only a
    // failed allocation or a short input can end the loop early.
    if (!readCount(in, section, roomIn(table), count, r)) return false;
    for (int i = 0; i < count; ++i) {
        auto* record = wdb::newRecord(c, kind, table, op, section, r);
        if (!record) return false;
        // i records were complete; record i has been created and partly filled and stays in the
        // competition for the caller to clear.
        if (!in.read(record, sizeof *record)) return truncated(r, section, count, i);
    }
    return true;
}

// Old readouts share the first 44 bytes and the first 64 punches with ReadoutRecord; the
// later punches stay zero.
bool readOldReadouts(ByteSource& in, Competition& c, Operator& op, WdbReadResult& r) {
    constexpr WdbSection section = WdbSection::OldReadouts;
    // 556 - 44 leaves 512 bytes for 64 punches, so this holds only while a Punch is 8 bytes.
    static_assert(kOldReadoutSize == 44 + kOldReadoutPunches * sizeof(Punch));
    int count = 0;
    // Old readouts go into the same readouts table as the later section, so they reduce the room
    // that section is checked against.
    if (!readCount(in, section, roomIn(c.readouts), count, r)) return false;
    for (int i = 0; i < count; ++i) {
        ReadoutRecord* record = wdb::newRecord(c, TableKind::Readouts, c.readouts, op, section, r);
        if (!record) return false;
        // Only the old image size is read; the rest of the zero-filled record, the later punches
        // included, stays zero.
        if (!in.read(record, kOldReadoutSize)) return truncated(r, section, count, i);
    }
    // Set only once the whole section has been read.
    r.oldReadouts = count;
    return true;
}

bool readControlPoints(ByteSource& in, Competition& c, WdbReadResult& r) {
    constexpr WdbSection section = WdbSection::ControlPoints;
    int count = 0;
    // The count is limited to kControlPointCount, the count the writer always stores; with fewer,
    // later entries keep their previous contents.
    if (!readCount(in, section, kControlPointCount, count, r)) return false;
    for (int i = 0; i < count; ++i) {
        if (!in.read(&c.controlPoints[i], sizeof(ControlPointRecord))) {
            return truncated(r, section, count, i);
        }
    }
    return true;
}

// The reserved table has no table number; it is filled here directly.
bool readReserved(ByteSource& in, Competition& c, Operator& op, WdbReadResult& r) {
    constexpr WdbSection section = WdbSection::Reserved;
    int count = 0;
    if (!readCount(in, section, roomIn(c.reserved), count, r)) return false;
    for (int i = 0; i < count; ++i) {
        // The reserved table is appended to directly rather than through createRecord, so the
        // out-of-memory message is shown here.
        ReservedRecord* record = c.reserved.append();
        if (!record) {
            op.message(lang(row::kNoMemory));
            return wdb::stop(r, WdbStatus::OutOfMemory, section);
        }
        if (!in.read(record, sizeof *record)) return truncated(r, section, count, i);
    }
    return true;
}

bool readVersion21(ByteSource& in, Competition& c, Operator& op, const WdbReadOptions& options,
                   WdbReadResult& r) {
    if (!readTable(in, c, TableKind::Runners, c.runners, WdbSection::Runners, op, r)) return false;
    if (!readTable(in, c, TableKind::Clubs, c.clubs, WdbSection::Clubs, op, r)) return false;
    if (!readTable(in, c, TableKind::Categories, c.categories, WdbSection::Categories, op, r)) {
        return false;
    }
    if (!readTable(in, c, TableKind::Courses, c.courses, WdbSection::Courses, op, r)) return false;
    // The settings are one fixed-size block with no count, so a short read is reported as 0 of 1.
    if (!in.read(&c.settings, sizeof c.settings)) return truncated(r, WdbSection::Settings, 1, 0);
    if (!readTable(in, c, TableKind::Finish, c.finish, WdbSection::Finish, op, r)) return false;
    if (!readOldReadouts(in, c, op, r)) return false;
    if (!readControlPoints(in, c, r)) return false;
    if (!readTable(in, c, TableKind::Readouts, c.readouts, WdbSection::Readouts, op, r)) {
        return false;
    }
    if (options.stopAfterReadouts) return true;
    // The four zero words that end the file carry nothing and are not read.
    return readReserved(in, c, op, r);
}
}  // namespace

WdbReadResult readWdb(ByteSource& in, Competition& into, Operator& op,
                      const WdbReadOptions& options) {
    WdbReadResult r;
    // A file shorter than four bytes cannot hold the version word.
    if (!in.read(&r.version, sizeof r.version)) {
        // Shorter than a version word: not a competition file.
        r.status = WdbStatus::UnknownVersion;
        return r;
    }
    if (r.version == kWdbVersion) {
        readVersion21(in, into, op, options, r);
    } else if (r.version == kWdbLegacyVersion && options.acceptLegacy) {
        // The legacy reader's return value is not needed: its outcome is in r.
        readLegacyWdb(in, into, op, r);
    } else {
        r.status = WdbStatus::UnknownVersion;
    }
    return r;
}

}  // namespace kestrelon
