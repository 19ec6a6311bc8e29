/*
 * Writes a competition in the version 21 layout, in the same section order the reader expects:
 * each table as its occupied count followed by its records in slot order. All writes are chained
 * with && so the first failure ends the file there.
 */
#include "core/file/WdbWriter.h"

#include <cstdint>

#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/file/WdbFormat.h"

namespace kestrelon {

namespace {
bool writeWord(ByteSink& out, std::int32_t value) {
    return out.write(&value, sizeof value);
}

template <class Table>
bool writeTable(ByteSink& out, const Table& table) {
    // Count and images come from the same occupied slots, so the count matches the records
    // written; after a failed write the lambda still visits each slot but writes nothing.
    bool ok = writeWord(out, table.occupied());
    table.forEachOccupied(
        [&](int, const auto& record) { ok = ok && out.write(&record, sizeof record); });
    return ok;
}
}  // namespace

EventSettings settingsForSave(const Competition& c) {
    EventSettings settings = c.settings;
    const ViewMode mode = c.view.mode;
    // The view mode and its current and first rows are narrowed to one byte each, so a row above
    // 255 is stored modulo 256.
    settings.savedViewMode = static_cast<std::uint8_t>(viewModeNumber(mode));
    settings.savedCurrentRow = static_cast<std::uint8_t>(c.view.currentRow[mode]);
    settings.savedFirstRow = static_cast<std::uint8_t>(c.view.firstRow[mode]);
    return settings;
}

bool writeWdb(ByteSink& out, const Competition& c, const EventSettings& settings) {
    // Four zero words end the file; the reader never reads them.
    static constexpr std::int32_t kEnd[4] = {0, 0, 0, 0};
    return writeWord(out, kWdbVersion) && writeTable(out, c.runners) && writeTable(out, c.clubs) &&
           writeTable(out, c.categories) && writeTable(out, c.courses) &&
           out.write(&settings, sizeof settings) && writeTable(out, c.finish) &&
           writeWord(out, 0) &&  // old-format readouts are never written
           writeWord(out, kControlPointCount) &&
           out.write(c.controlPoints.data(), sizeof c.controlPoints) &&
           writeTable(out, c.readouts) && writeTable(out, c.reserved) &&
           out.write(kEnd, sizeof kEnd);
}

}  // namespace kestrelon
