#pragma once
// A fixed-capacity table of heap records kept packed: slots 0..count()-1 hold records and every
// later slot is empty, so walks that stop at the first empty slot see the whole table.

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

    int count() const { return static_cast<int>(m_slots.size()); }
    bool full() const { return count() >= Capacity; }
    bool empty() const { return m_slots.empty(); }
    // The first empty slot, or -1 when the table is full.
    int findFree() const { return full() ? -1 : count(); }

    // nullptr for an empty slot or an index outside the table.
    Record* at(int slot) { return inRange(slot) ? m_slots[slot].get() : nullptr; }
    const Record* at(int slot) const { return inRange(slot) ? m_slots[slot].get() : nullptr; }
    Record& operator[](int slot) { return *m_slots[slot]; }
    const Record& operator[](int slot) const { return *m_slots[slot]; }

    // A zero-filled record in the first empty slot; nullptr when full or out of memory.
    Record* append() {
        if (full()) return nullptr;
        std::unique_ptr<Record> record(new (std::nothrow) Record{});
        if (!record) return nullptr;
        return append(std::move(record));
    }
    Record* append(std::unique_ptr<Record> record) {
        if (full() || !record) return nullptr;
        m_slots.push_back(std::move(record));
        return m_slots.back().get();
    }
    // Inserts at slot (0..count()), moving later records down by one.
    Record* insert(int slot, std::unique_ptr<Record> record) {
        if (full() || !record || slot < 0 || slot > count()) return nullptr;
        return m_slots.insert(m_slots.begin() + slot, std::move(record))->get();
    }
    // Takes the record out of slot and closes the gap.
    std::unique_ptr<Record> remove(int slot) {
        if (!inRange(slot)) return nullptr;
        std::unique_ptr<Record> record = std::move(m_slots[slot]);
        m_slots.erase(m_slots.begin() + slot);
        return record;
    }
    std::unique_ptr<Record> removeLast() { return remove(count() - 1); }
    void swap(int a, int b) {
        if (inRange(a) && inRange(b)) std::swap(m_slots[a], m_slots[b]);
    }
    // Stable sort of the records; less compares two records.
    template <class Less>
    void sort(Less less) {
        std::stable_sort(m_slots.begin(), m_slots.end(),
                         [&](const auto& a, const auto& b) { return less(*a, *b); });
    }
    // Keeps the records for which keep(record) is true, in order.
    template <class Keep>
    void retain(Keep keep) {
        std::erase_if(m_slots, [&](const auto& r) { return !keep(*r); });
    }
    void clear() { m_slots.clear(); }
    void reserve(int n) { m_slots.reserve(static_cast<std::size_t>(std::min(n, Capacity))); }

    // Range over the records (not the pointers): for (RunnerRecord& r : table).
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
    using iterator = Iter<typename std::vector<std::unique_ptr<Record>>::iterator, Record>;
    using const_iterator =
        Iter<typename std::vector<std::unique_ptr<Record>>::const_iterator, const Record>;
    iterator begin() { return iterator(m_slots.begin()); }
    iterator end() { return iterator(m_slots.end()); }
    const_iterator begin() const { return const_iterator(m_slots.begin()); }
    const_iterator end() const { return const_iterator(m_slots.end()); }

private:
    bool inRange(int slot) const { return slot >= 0 && slot < count(); }
    std::vector<std::unique_ptr<Record>> m_slots;
};

}  // namespace kestrelon
