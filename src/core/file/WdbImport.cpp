/*
 * Imports another version 21 competition file into the open document in stages. readImportFile
 * reads the whole file into a separate scratch Competition, planImport counts what the chosen
 * options would bring over, fits checks every target table's free slots, and only then does merge
 * move records across. Any failure before merge shows one error and returns an empty summary, so
 * the open competition is untouched until the merge starts. checkImportFile looks only at the
 * version word, as a cheaper check before the dialog, and importWdbFile runs the stages in order
 * and commits the result.
 */
#include "core/file/WdbImport.h"

#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/document/Document.h"
#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/file/WdbMessages.h"
#include "core/file/WdbReadSupport.h"
#include "core/file/WdbReader.h"

namespace kestrelon {

namespace {

// Identifier arithmetic wraps as the stored integers do, whatever the file holds.
template <class T>
T shifted(T value, int offset) {
    // The sum is taken in unsigned 32-bit arithmetic and cast back, so an out-of-range identifier
    // from the file wraps instead of overflowing a signed type; e.g. club id 3 with offset 40
    // becomes 43.
    return static_cast<T>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(offset));
}

void showError(Operator& op, const std::string& text) {
    op.message(text, {}, MessageIcon::Error);
}

// The whole file goes into a scratch competition first, so that a damaged file changes nothing.
bool readImportFile(const std::string& path, Competition& file, Operator& op) {
    FileSource in(path);
    if (!in.isOpen()) {
        showError(op, cannotReadText());
        return false;
    }
    WdbReadOptions options;
    // A version 11 file therefore comes back as UnknownVersion and gets the wrong-version text
    // below.
    options.acceptLegacy = false;
    // The reserved records are left unread because merge never moves them.
    options.stopAfterReadouts = true;
    const WdbReadResult result = readWdb(in, file, op, options);
    if (result.ok()) return true;
    // A system read failure shows the plain cannot-read text, whatever section it happened in; an
    // out-of-memory status still gets the detailed description even if the source also failed.
    if (result.status != WdbStatus::OutOfMemory && in.failed()) {
        showError(op, cannotReadText());
    } else if (result.status == WdbStatus::UnknownVersion) {
        showError(op, wrongVersionText());
    } else {
        // Only the bare file name is shown, converted to cp1251 because the message texts are
        // Windows-1251.
        showError(op, describeReadFailure(result, utf8ToCp1251(std::filesystem::path(path).filename().string())) +
                           "\n" + nothingImportedNote());
    }
    return false;
}

// With onlyMarked, runners count only the marked ones, but clubs and categories are counted whole;
// settings take no slot and are not counted.
ImportSummary planImport(const Competition& file, const ImportOptions& o) {
    ImportSummary plan;
    if (o.runners) {
        file.runners.forEachOccupied([&](int, const RunnerRecord& r) {
            if (!o.onlyMarked || r.marked) ++plan.runners;
        });
        plan.clubs = file.clubs.occupied();
        plan.categories = file.categories.occupied();
    }
    if (o.courses) plan.courses = file.courses.occupied();
    if (o.finish) plan.finish = file.finish.occupied();
    if (o.readouts) plan.readouts = file.readouts.occupied();
    return plan;
}

template <class Table>
bool hasRoom(const Table& table, int needed, WdbSection section, Operator& op) {
    // roomIn is the table capacity minus its occupied slots.
    const int room = wdb::roomIn(table);
    if (needed <= room) return true;
    showError(op, noRoomForImportText(section, room, needed) + "\n" + nothingImportedNote());
    return false;
}

bool fits(const Competition& c, const ImportSummary& plan, Operator& op) {
    // The && chain stops at the first table without room, so only that one is reported; a table
    // with nothing planned always passes.
    return hasRoom(c.runners, plan.runners, WdbSection::Runners, op) &&
           hasRoom(c.clubs, plan.clubs, WdbSection::Clubs, op) &&
           hasRoom(c.categories, plan.categories, WdbSection::Categories, op) &&
           hasRoom(c.courses, plan.courses, WdbSection::Courses, op) &&
           hasRoom(c.finish, plan.finish, WdbSection::Finish, op) &&
           hasRoom(c.readouts, plan.readouts, WdbSection::Readouts, op);
}

// Moves the records that `take` accepts (and adjusts) to the end of `to`, in slot order.
template <class Table, class Take>
void moveRecords(Table& from, Table& to, Take take) {
    // Every slot up to capacity is scanned; take may modify the record before it moves, and a
    // record it rejects stays in the scratch table.
    for (int slot = 0; slot < Table::kCapacity; ++slot) {
        if (!from.at(slot) || !take(from[slot])) continue;
        to.append(from.take(slot));
    }
}

void merge(Competition& file, Competition& into, const ImportOptions& o) {
    // Taken before anything is added, so that references inside the file stay consistent.
    const int clubOffset = into.nextId(TableKind::Clubs);
    // Example: if the open competition's next club id is 40, club 3 in the file becomes 43, and
    // every runner that pointed at club 3 now points at 43.
    const int categoryOffset = into.nextId(TableKind::Categories);
    const int courseOffset = into.nextId(TableKind::Courses);
    auto all = [](const auto&) { return true; };
    if (o.runners) {
        int nextRunnerId = into.nextId(TableKind::Runners);
        moveRecords(file.runners, into.runners, [&](RunnerRecord& r) {
            // Unmarked runners are skipped, but their clubs and categories are still moved below.
            if (o.onlyMarked && !r.marked) return false;
            r.clubId = shifted(r.clubId, clubOffset);
            r.categoryId = shifted(r.categoryId, categoryOffset);
            r.id = nextRunnerId;
            // Identifiers above the start-number range do not count for the next one.
            if (nextRunnerId <= kMaxBib) ++nextRunnerId;
            return true;
        });
        moveRecords(file.clubs, into.clubs, [&](ClubRecord& c) {
            c.id = shifted(c.id, clubOffset);
            return true;
        });
        moveRecords(file.categories, into.categories, [&](CategoryRecord& c) {
            c.id = shifted(c.id, categoryOffset);
            c.courseId = shifted(c.courseId, courseOffset);
            return true;
        });
    }
    if (o.courses) {
        moveRecords(file.courses, into.courses, [&](CourseRecord& c) {
            c.id = shifted(c.id, courseOffset);
            return true;
        });
    }
    // The whole settings block is copied, but importWdbFile then overwrites importOnlyMarked with
    // the dialog's choice.
    if (o.replaceSettings) into.settings = file.settings;
    // Finish and readout records are moved with no identifier shift, exactly as stored in the
    // file.
    if (o.finish) moveRecords(file.finish, into.finish, all);
    if (o.readouts) moveRecords(file.readouts, into.readouts, all);
}

}  // namespace

ImportOptions defaultImportOptions(const Competition& competition) {
    ImportOptions options;
    // Only onlyMarked comes from the settings; every other choice keeps the ImportOptions
    // defaults.
    options.onlyMarked = competition.settings.importOnlyMarked != 0;
    return options;
}

bool checkImportFile(const std::string& path, Operator& op) {
    FileSource in(path);
    std::int32_t version = 0;
    // A read that fails without a system failure means the file is shorter than a word; version
    // stays 0 and the wrong-version text follows.
    if (!in.isOpen() || (!in.read(&version, sizeof version) && in.failed())) {
        showError(op, cannotReadText());
        return false;
    }
    if (version != kWdbVersion) {
        showError(op, wrongVersionText());
        return false;
    }
    return true;
}

ImportSummary importWdbFile(const std::string& path, Document& document,
                            const ImportOptions& options, Operator& op) {
    Competition& into = document.competition();
    // The scratch competition lives on the heap and is destroyed on return, together with any
    // records not moved.
    auto file = std::make_unique<Competition>();
    if (!readImportFile(path, *file, op)) return {};
    ImportSummary summary = planImport(*file, options);
    // The failing table has already been reported; the empty summary has imported false.
    if (!fits(into, summary, op)) return {};
    merge(*file, into, options);
    into.settings.importOnlyMarked = options.onlyMarked ? 1 : 0;
    // The commit comes only after a successful merge, as one change covering all tables.
    document.commit(Change::all());
    summary.imported = true;
    return summary;
}

}  // namespace kestrelon
