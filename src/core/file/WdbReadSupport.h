#pragma once
// Steps shared by the readers of the current and the older file layouts.

#include <cstdint>

#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/file/WdbFormat.h"

namespace kestrelon::wdb {

inline bool stop(WdbReadResult& r, WdbStatus status, WdbSection section) {
    r.status = status;
    r.section = section;
    return false;
}

// The input ended after `done` of `announced` records of a section.
inline bool truncated(WdbReadResult& r, WdbSection section, std::int64_t announced, int done) {
    r.announced = announced;
    r.done = done;
    return stop(r, WdbStatus::Truncated, section);
}

// Reads a section's record count and checks it against the room left in its table.
inline bool readCount(ByteSource& in, WdbSection section, int room, int& count, WdbReadResult& r) {
    std::int32_t value = 0;
    if (!in.read(&value, sizeof value)) return truncated(r, section, -1, 0);
    r.announced = value;
    r.capacity = room;
    if (value < 0) return stop(r, WdbStatus::NegativeCount, section);
    if (value > room) return stop(r, WdbStatus::CountTooLarge, section);
    count = value;
    return true;
}

template <class Table>
int roomIn(const Table& table) {
    return Table::kCapacity - table.occupied();
}

// A zero-filled record at the first free slot of one of the six tables; nullptr when it could
// not be created (the operator has been told).
template <class Table>
typename Table::RecordType* newRecord(Competition& c, TableKind kind, Table& table, Operator& op,
                                      WdbSection section, WdbReadResult& r) {
    const int slot = c.createRecord(kind, op);
    if (slot < 0) {
        stop(r, WdbStatus::OutOfMemory, section);
        return nullptr;
    }
    return &table[slot];
}

}  // namespace kestrelon::wdb
