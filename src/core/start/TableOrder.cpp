/*
 * Reorders the competition tables: sorting by name, time or readout field, the random draw of the
 * start order with optional club separation, gathering duplicated start numbers, and tidying
 * runner data. Records are reordered either through the table's own sort or by moving them out of
 * their slots, arranging the owning pointers and putting them back from slot 0. Each command ends
 * with one commit through the document that touches the tables it changed. The draw uses the
 * shared random generator, so its result depends on earlier draws.
 */
#include "core/start/TableOrder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "core/document/Document.h"
#include "core/services/Random.h"
#include "core/text/FixedText.h"

namespace kestrelon {
namespace {

// Moves the records out of slots 0..count()-1 in slot order; putWalk later puts them back into
// slots from 0 in vector order.
template <class Table>
std::vector<std::unique_ptr<typename Table::RecordType>> takeWalk(Table& table) {
    std::vector<std::unique_ptr<typename Table::RecordType>> records;
    const int n = table.count();
    records.reserve(static_cast<std::size_t>(n));
    for (int slot = 0; slot < n; ++slot) records.push_back(table.take(slot));
    return records;
}

template <class Table, class Records>
void putWalk(Table& table, Records& records) {
    for (std::size_t i = 0; i < records.size(); ++i)
        table.put(static_cast<int>(i), std::move(records[i]));
}

template <class Table>
int sortByName(Table& table) {
    // Names compare by Windows-1251 byte value, not by a language-aware collation.
    table.sort([](const auto& a, const auto& b) {
        return cp1251Less(fieldText(a.name), fieldText(b.name));
    });
    return table.count();
}

int sortReadouts(ReadoutTable& table, ReadoutSortKey key) {
    auto by = [&](auto field) {
        table.sort(
            [&](const ReadoutRecord& a, const ReadoutRecord& b) { return field(a) < field(b); });
    };
    switch (key) {
        case ReadoutSortKey::CardNumber:
            by([](const ReadoutRecord& r) { return r.cardNumber; });
            break;
        case ReadoutSortKey::CardBib:
            by([](const ReadoutRecord& r) { return r.cardBib; });
            break;
        case ReadoutSortKey::StartTime:
            by([](const ReadoutRecord& r) { return r.startTime; });
            break;
        case ReadoutSortKey::FinishTime:
            by([](const ReadoutRecord& r) { return r.finishTime; });
            break;
        case ReadoutSortKey::Club:
            // Club order returns 0, so the caller commits nothing.
            return 0;  // no ordering rule: the order stays
    }
    return table.count();
}

// One forward pass over order (indexes into clubs): a runner with the club of the runner before
// him is replaced by the first later runner of another club, the runners between moving one place
// on. Those runners all share one club, so they wait in a queue instead of being copied along.
std::vector<int> forwardPass(const std::vector<int>& order,
                             const std::vector<std::int32_t>& clubs) {
    const std::size_t n = order.size();
    std::vector<int> out;
    out.reserve(n);
    std::deque<int> held;  // the runners pushed along, all of one club
    std::size_t next = 0;  // first runner of order not yet looked at
    // For example, clubs A,A,A,B in order 0,1,2,3 give 0,3,1,2. Runner 1 clashes with 0, so 1 and
    // 2 are held and 3 moves forward; the held runners follow, and the clash of 1 and 2 stays
    // because no other club is left.
    while (out.size() < n) {
        const int current = held.empty() ? order[next] : held.front();
        const bool clash = !out.empty() && clubs[current] == clubs[out.back()];
        if (clash) {
            if (held.empty()) {
                held.push_back(current);
                ++next;
            }
            while (next < n && clubs[order[next]] == clubs[current]) held.push_back(order[next++]);
            // When no runner of another club remains, the clash is accepted and the held runner is
            // placed anyway.
            if (next < n) {
                out.push_back(order[next++]);
                continue;
            }
        }
        if (held.empty()) {
            out.push_back(order[next++]);
        } else {
            out.push_back(held.front());
            held.pop_front();
        }
    }
    return out;
}

}  // namespace

bool cp1251Less(std::string_view a, std::string_view b) {
    // Bytes compare as unsigned, so Cyrillic letters (above 127) sort after Latin ones, and a
    // prefix sorts before the longer text.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

int sortAlphabetically(Document& document, TableKind table, ReadoutSortKey readoutKey) {
    Competition& c = document.competition();
    int sorted = 0;
    switch (table) {
        case TableKind::Runners:
            // Equal names fall back to the start number, so the order is fully determined.
            c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) {
                const std::string_view na = fieldText(a.name), nb = fieldText(b.name);
                if (na != nb) return cp1251Less(na, nb);
                return a.bib < b.bib;
            });
            sorted = c.runners.count();
            break;
        case TableKind::Clubs:
            sorted = sortByName(c.clubs);
            break;
        case TableKind::Categories:
            sorted = sortByName(c.categories);
            break;
        case TableKind::Courses:
            sorted = sortByName(c.courses);
            break;
        case TableKind::Finish:
            c.finish.sort([](const FinishRecord& a, const FinishRecord& b) {
                // Only the low 24 bits of the time count; equal times are ordered by number.
                const std::uint32_t ta = a.time & 0xFFFFFF, tb = b.time & 0xFFFFFF;
                if (ta != tb) return ta < tb;
                return a.bib < b.bib;
            });
            sorted = c.finish.count();
            break;
        case TableKind::Readouts:
            sorted = sortReadouts(c.readouts, readoutKey);
            break;
        // A table without an ordering rule changes nothing and commits nothing.
        default:
            return 0;
    }
    if (sorted > 0) document.commit(Change().touch(table));
    return sorted;
}

std::vector<int> separateClubOrder(const std::vector<std::int32_t>& clubs) {
    std::vector<int> order(clubs.size());
    // The passes start from the identity order; the result lists indexes into clubs.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    order = forwardPass(order, clubs);
    // The backward pass is the forward pass read from the end.
    std::reverse(order.begin(), order.end());
    order = forwardPass(order, clubs);
    std::reverse(order.begin(), order.end());
    return order;
}

DrawRun drawRunners(Document& document, const DrawOptions& options) {
    Competition& c = document.competition();
    EventSettings& s = c.settings;
    s.drawSeparateClubs = options.separateClubs ? 1 : 0;
    s.drawKeepHeats = options.keepHeats ? 1 : 0;
    auto records = takeWalk(c.runners);
    DrawRun run;
    run.runners = static_cast<int>(records.size());

    RandomGenerator& random = RandomGenerator::shared();
    std::vector<std::pair<std::uint64_t, std::unique_ptr<RunnerRecord>>> keyed;
    keyed.reserve(records.size());
    for (auto& r : records) {
        // With heats kept, the heat is added in millions, so heat 2 with draw 517 gets 2000517 and
        // all of heat 1 sorts before heat 2.
        std::uint64_t key = static_cast<std::uint64_t>(random.next() % 1000000);
        if (options.keepHeats) key += static_cast<std::uint64_t>(r->heat) * 1000000u;
        r->foxCount = static_cast<std::uint32_t>(key);
        keyed.emplace_back(key, std::move(r));
    }
    // The sort is stable, so equal keys keep their table order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) records[i] = std::move(keyed[i].second);

    if (options.separateClubs) {
        // With heats kept, clubs are separated inside each heat, so no runner leaves his heat.
        std::size_t begin = 0;
        while (begin < records.size()) {
            std::size_t end = begin + 1;
            // Without kept heats the whole table is one block; with kept heats each run of one
            // heat is a block.
            while (end < records.size() &&
                   (!options.keepHeats || records[end]->heat == records[begin]->heat))
                ++end;
            std::vector<std::int32_t> clubs;
            for (std::size_t i = begin; i < end; ++i) clubs.push_back(records[i]->clubId);
            const std::vector<int> order = separateClubOrder(clubs);
            std::vector<std::unique_ptr<RunnerRecord>> part(end - begin);
            for (std::size_t i = 0; i < order.size(); ++i)
                part[i] = std::move(records[begin + order[i]]);
            for (std::size_t i = 0; i < part.size(); ++i) records[begin + i] = std::move(part[i]);
            for (std::size_t i = begin + 1; i < end; ++i) {
                // Any adjacent pair still of one club after both passes clears clubsSeparated.
                if (records[i]->clubId == records[i - 1]->clubId) run.clubsSeparated = false;
            }
            begin = end;
        }
    }
    putWalk(c.runners, records);
    // The draw options were written into the settings, so the settings are committed along with
    // the runners.
    document.commit(Change().touch(TableKind::Runners).touchSettings());
    return run;
}

DoubleNumbers findDoubleNumbers(const Document& document) {
    // There is one counter for each possible 16-bit number. Number 0 means no number and is
    // neither counted nor reported.
    std::vector<int> counts(65536, 0);
    DoubleNumbers found;
    document.competition().runners.forEachOccupied([&](int, const RunnerRecord& r) {
        if (r.bib != 0) {
            ++counts[r.bib];
            ++found.runners;
        }
    });
    document.competition().runners.forEachOccupied([&](int, const RunnerRecord& r) {
        // Every runner that shares a number is counted, so two runners with 25 and three with 40
        // give 5.
        if (r.bib != 0 && counts[r.bib] > 1) ++found.duplicatedRunners;
    });
    return found;
}

void gatherDoubleNumbers(Document& document) {
    RunnerTable& runners = document.competition().runners;
    std::vector<std::unique_ptr<RunnerRecord>> all;
    std::vector<int> counts(65536, 0);
    // Every slot of the table is emptied, not only the walked ones, so gaps between records
    // disappear.
    for (int slot = 0; slot < RunnerTable::kCapacity; ++slot) {
        if (runners.at(slot)) all.push_back(runners.take(slot));
    }
    for (const auto& r : all) ++counts[r->bib];
    // The sort is stable, so runners with one number keep their slot order.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a->bib < b->bib; });
    int front = 0;
    int back = RunnerTable::kCapacity - 1;
    for (auto& r : all) {
        // Runners whose number is shared fill the table from slot 0, grouped by number.
        if (r->bib != 0 && counts[r->bib] > 1) runners.put(front++, std::move(r));
    }
    for (auto& r : all) {
        // Pointers already moved out are null and are skipped. The rest fill from the last slot
        // downward, so the back of the table holds them in descending number order.
        if (r) runners.put(back--, std::move(r));
    }
    document.commit(Change().touch(TableKind::Runners));
}

void optimiseDatabase(Document& document, const OptimiseOptions& o) {
    Competition& c = document.competition();
    Change change;
    std::int32_t id = 1;
    for (RunnerRecord& r : c.runners) {
        // Names longer than 25 bytes are cut to 25 bytes, and comments longer than 20 bytes are
        // cut to 20.
        if (o.fixNames && fieldText(r.name).size() > 25)
            setFieldText(r.name, fieldText(r.name).substr(0, 25));
        if (o.cutComments && fieldText(r.comment).size() > 20)
            setFieldText(r.comment, fieldText(r.comment).substr(0, 20));
        // Ids are renumbered 1, 2, 3... in table order.
        if (o.renumberRunners) r.id = id++;
        if (o.clearBadValues) {
            if (r.bib > 30000) r.bib = 0;
            if (r.heat > 100000) r.heat = 0;
            if (r.clubId > 10000) r.clubId = 0;
            if (r.rank > 11) r.rank = 0;
            if (r.birthYear > 2020) r.birthYear = 0;
            if (r.cardNumber > 20000000) r.cardNumber = 0;
        }
    }
    // Runners are marked as changed whenever any runner option is on, even if no record differed.
    if (o.fixNames || o.cutComments || o.renumberRunners || o.clearBadValues)
        change.touch(TableKind::Runners);
    if (o.renumberCategories) {
        // Categories are put in ascending id order.
        c.categories.sort(
            [](const CategoryRecord& a, const CategoryRecord& b) { return a.id < b.id; });
        change.touch(TableKind::Categories);
    }
    if (o.renumberClubs) {
        c.clubs.sort([](const ClubRecord& a, const ClubRecord& b) { return a.id < b.id; });
        // Clubs sorted by old id get new ids 1, 2, 3... For example, old ids 5, 9, 12 become 1, 2,
        // 3, and a runner with clubId 9 moves to 2.
        std::map<std::int32_t, std::int32_t> newIds;
        std::int32_t next = 1;
        for (ClubRecord& club : c.clubs) {
            newIds.emplace(club.id, next);
            club.id = next++;
        }
        for (RunnerRecord& r : c.runners) {
            const auto found = newIds.find(r.clubId);
            // A runner whose club id matches no club keeps that id.
            if (found != newIds.end()) r.clubId = static_cast<std::int16_t>(found->second);
        }
        change.touch(TableKind::Clubs).touch(TableKind::Runners);
    }
    // Nothing is committed when no option was chosen.
    if (!change.empty()) document.commit(change);
}

}  // namespace kestrelon
