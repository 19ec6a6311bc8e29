#pragma once
// A fixed-capacity table of heap records. New records go to the first empty slot and delete
// closes the gap, so a table normally stays packed; a few commands (the runner filter, the
// lists by number) leave records behind empty slots on purpose, and every walk that stops at
// the first empty slot then sees only the records before it. Saving writes every occupied slot.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kestrelon {

template <class Record, int Capacity>
class SlotTable {
public:
    static constexpr int kCapacity = Capacity;
    using RecordType = Record;

    SlotTable() : m_slots(Capacity) {}

    // The walk length: index of the first empty slot (Capacity when full).
    int count() const { return m_firstEmpty; }
    // Occupied slots anywhere in the table, behind empty slots too.
    int occupied() const { return m_occupied; }
    bool full() const { return m_firstEmpty >= Capacity; }
    bool empty() const { return m_occupied == 0; }
    // The first empty slot, or -1 when the table is full.
    int findFree() const { return full() ? -1 : m_firstEmpty; }

    // nullptr for an empty slot or an index outside the table.
    Record* at(int slot) { return inRange(slot) ? m_slots[slot].get() : nullptr; }
    const Record* at(int slot) const { return inRange(slot) ? m_slots[slot].get() : nullptr; }
    Record& operator[](int slot) { return *m_slots[slot]; }
    // The slot holding record; -1 when the table does not hold it.
    int slotOf(const Record* record) const {
        for (int i = 0; i < Capacity; ++i) {
            if (record && m_slots[i].get() == record) return i;
        }
        return -1;
    }
    const Record& operator[](int slot) const { return *m_slots[slot]; }

    // A zero-filled record in the first empty slot; nullptr when full or out of memory.
    Record* append() {
        if (full()) return nullptr;
        std::unique_ptr<Record> record(new (std::nothrow) Record{});
        return record ? append(std::move(record)) : nullptr;
    }
    Record* append(std::unique_ptr<Record> record) {
        return full() ? nullptr : put(m_firstEmpty, std::move(record));
    }
    // Puts a record into an empty slot; nullptr when the slot is taken or out of range.
    Record* put(int slot, std::unique_ptr<Record> record) {
        if (!inRange(slot) || m_slots[slot] || !record) return nullptr;
        m_slots[slot] = std::move(record);
        ++m_occupied;
        if (slot == m_firstEmpty) advanceFirstEmpty(slot);
        return m_slots[slot].get();
    }
    // Takes the record out and leaves the slot empty.
    std::unique_ptr<Record> take(int slot) {
        if (!inRange(slot) || !m_slots[slot]) return nullptr;
        --m_occupied;
        m_firstEmpty = std::min(m_firstEmpty, slot);
        return std::move(m_slots[slot]);
    }
    // Takes the record out and moves every later slot down by one; the last slot becomes empty.
    std::unique_ptr<Record> remove(int slot) {
        std::unique_ptr<Record> record = take(slot);
        if (!record) return nullptr;
        std::move(m_slots.begin() + slot + 1, m_slots.end(), m_slots.begin() + slot);
        m_slots.back().reset();
        recount();
        return record;
    }
    // The record in the last occupied slot before the first empty one.
    std::unique_ptr<Record> removeLast() { return remove(m_firstEmpty - 1); }
    // Inserts at slot, moving that slot and every later one up by one; needs an empty last slot.
    Record* insert(int slot, std::unique_ptr<Record> record) {
        if (!inRange(slot) || !record || m_slots.back()) return nullptr;
        std::move_backward(m_slots.begin() + slot, m_slots.end() - 1, m_slots.end());
        m_slots[slot] = std::move(record);
        recount();
        return m_slots[slot].get();
    }
    void swap(int a, int b) {
        if (!inRange(a) || !inRange(b)) return;
        std::swap(m_slots[a], m_slots[b]);
        recount();
    }
    // Stable sort of the records before the first empty slot.
    template <class Less>
    void sort(Less less) {
        std::stable_sort(m_slots.begin(), m_slots.begin() + m_firstEmpty,
                         [&](const auto& a, const auto& b) { return less(*a, *b); });
    }
    // Moves every record down over the empty slots, keeping their order.
    void pack() {
        std::stable_partition(m_slots.begin(), m_slots.end(), [](const auto& p) { return p != nullptr; });
        recount();
    }
    // Keeps the records before the first empty slot for which keep(record) is true, packed.
    template <class Keep>
    void retain(Keep keep) {
        for (int i = 0; i < m_firstEmpty; ++i) {
            if (!keep(*m_slots[i])) m_slots[i].reset();
        }
        std::stable_partition(m_slots.begin(), m_slots.begin() + m_firstEmpty,
                              [](const auto& p) { return p != nullptr; });
        recount();
    }
    void clear() {
        for (auto& p : m_slots) p.reset();
        m_firstEmpty = 0;
        m_occupied = 0;
    }
    // Calls f(slot, record) for every occupied slot, behind empty slots too.
    template <class F>
    void forEachOccupied(F f) {
        for (int i = 0; i < Capacity; ++i) {
            if (m_slots[i]) f(i, *m_slots[i]);
        }
    }
    template <class F>
    void forEachOccupied(F f) const {
        for (int i = 0; i < Capacity; ++i) {
            if (m_slots[i]) f(i, static_cast<const Record&>(*m_slots[i]));
        }
    }

    // Range over the records before the first empty slot: for (RunnerRecord& r : table).
    template <class Ptr, class Value>
    class Iter {
    public:
        explicit Iter(Ptr p) : m_p(p) {}
        Value& operator*() const { return **m_p; }
        Value* operator->() const { return m_p->get(); }
        Iter& operator++() { ++m_p; return *this; }
        bool operator==(const Iter& o) const { return m_p == o.m_p; }
        bool operator!=(const Iter& o) const { return m_p != o.m_p; }
    private:
        Ptr m_p;
    };
    using Slots = std::vector<std::unique_ptr<Record>>;
    using iterator = Iter<typename Slots::iterator, Record>;
    using const_iterator = Iter<typename Slots::const_iterator, const Record>;
    iterator begin() { return iterator(m_slots.begin()); }
    iterator end() { return iterator(m_slots.begin() + m_firstEmpty); }
    const_iterator begin() const { return const_iterator(m_slots.begin()); }
    const_iterator end() const { return const_iterator(m_slots.begin() + m_firstEmpty); }

private:
    bool inRange(int slot) const { return slot >= 0 && slot < Capacity; }
    void advanceFirstEmpty(int from) {
        m_firstEmpty = from;
        while (m_firstEmpty < Capacity && m_slots[m_firstEmpty]) ++m_firstEmpty;
    }
    void recount() {
        m_occupied = static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(),
                                                    [](const auto& p) { return p != nullptr; }));
        advanceFirstEmpty(0);
    }

    Slots m_slots;
    int m_firstEmpty = 0;
    int m_occupied = 0;
};

}  // namespace kestrelon
