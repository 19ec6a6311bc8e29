/*
 * Reads a competition file in its old layout into the current records. readLegacyWdb reads, in
 * order, the runner, club, category and course tables, one settings block, the finish and readout
 * tables, and then an optional tail. Each table is a count followed by fixed-size old images.
 * readOldTable reads each image into a reused buffer, makes a new record, and hands both to a
 * converter that copies fields from fixed byte offsets. Settings are rebuilt from zero, with named
 * texts, an offset table of option bytes, and status names from the tail.
 */
#include "core/file/LegacyWdb.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core/text/FixedText.h"
#include "core/file/WdbReadSupport.h"

namespace kestrelon {

namespace {
using namespace legacy;
using Image = const std::uint8_t*;

// Version 11 images begin with a 4-byte object header that carries nothing.
template <class T>
T get(Image image, std::size_t offset) {
    // memcpy reads unaligned values in the host's byte order.
    T value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

// The text of an old field of `width` bytes, up to its first zero.
std::string_view oldText(Image image, std::size_t offset, std::size_t width) {
    const char* text = reinterpret_cast<const char*>(image + offset);
    // strnlen stops at width when no zero byte is found, so the text never runs past the field.
    return std::string_view(text, strnlen(text, width));
}

template <std::size_t N>
void copyText(char (&field)[N], Image image, std::size_t offset, std::size_t width) {
    // The new field's size comes from the array type N; setFieldText decides how the old text fits
    // it.
    setFieldText(field, oldText(image, offset, width));
}

// A text field of the settings block that has no name, by offset.
void copySettingsText(EventSettings& s, std::size_t to, std::size_t width, Image image,
                      std::size_t offset) {
    // width minus one keeps the last byte free: with width 12 at most 11 text bytes are copied
    // into zeroed space, so the field always ends with a zero.
    const std::string_view text = oldText(image, offset, width - 1);
    std::memset(s.bytes() + to, 0, width);
    std::memcpy(s.bytes() + to, text.data(), text.size());
}

void convertRunner(Image o, RunnerRecord& r) {
    copyText(r.name, o, 4, 28);
    r.birthYear = get<std::uint16_t>(o, 32);
    r.rank = o[36];
    r.categoryId = get<std::int16_t>(o, 40);
    r.clubId = get<std::int16_t>(o, 44);
    r.heat = get<std::uint32_t>(o, 56);
    r.bib = get<std::uint16_t>(o, 60);
    r.startTime = get<std::uint32_t>(o, 64);
    r.finishTime = get<std::uint32_t>(o, 68);
    r.result = get<std::uint32_t>(o, 72);
    r.penalty = get<std::uint16_t>(o, 76);
    r.place = get<std::uint16_t>(o, 80);
    r.scorePoints = get<std::uint32_t>(o, 88);
    r.cardNumber = get<std::uint32_t>(o, 96);
    r.id = get<std::int32_t>(o, 100);
    r.marked = o[112];
    r.outOfCompetition = o[104];
    r.individual = o[105];
    r.evaluationFlag = o[106];
    r.feeFlags = o[107];
    r.foxCount = get<std::uint32_t>(o, 124);
    r.status = o[128];
    // The stage results are not in offset order: day 0 comes from 132, day 2 from 48 and day 4
    // from 120.
    constexpr std::array<std::size_t, 5> kStageOffsets = {132, 136, 48, 52, 120};
    for (std::size_t day = 0; day < kStageOffsets.size(); ++day) {
        r.stageResults[day] = get<std::uint32_t>(o, kStageOffsets[day]);
    }
    r.multiDayTotal = get<std::uint32_t>(o, 92);
}

void convertClub(Image o, ClubRecord& c) {
    c.id = get<std::int32_t>(o, 4);
    c.runnerCount = get<std::int16_t>(o, 188);
    c.finisherCount = get<std::int16_t>(o, 192);
    c.markedCount = get<std::int16_t>(o, 196);
    copyText(c.name, o, 8, 21);
    copyText(c.representative, o, 29, 21);
    c.marked = o[204];
}

void convertCategory(Image o, CategoryRecord& c) {
    c.id = get<std::int32_t>(o, 4);
    c.runnerCount = get<std::int16_t>(o, 28);
    c.finisherCount = get<std::int16_t>(o, 32);
    c.markedCount = get<std::int16_t>(o, 36);
    copyText(c.name, o, 8, 12);
    c.courseId = get<std::int16_t>(o, 20);
    // Bit 0x02 is set in every converted category whatever the old byte holds.
    c.flags = static_cast<std::uint8_t>(o[40] | 0x02);
    c.feeRentReduced = get<std::int16_t>(o, 44);
    c.feeRentNormal = get<std::int16_t>(o, 24);
    c.feeOwnReduced = get<std::int16_t>(o, 52);
    c.feeOwnNormal = get<std::int16_t>(o, 48);
}

void convertCourse(Image o, CourseRecord& c) {
    c.id = get<std::int32_t>(o, 4);
    c.lengthM = get<std::int32_t>(o, 276);
    c.startCorridor = get<std::int32_t>(o, 280);
    c.controlCount = get<std::int32_t>(o, 284);
    // The old code and value arrays overlap in the image; both are taken whole, as stored.
    std::memcpy(c.controlValue, o + 104, sizeof c.controlValue);
    std::memcpy(c.controls, o + 24, sizeof c.controls);
    c.runnerCount = get<std::int16_t>(o, 304);
    c.finisherCount = get<std::int16_t>(o, 308);
    c.markedCount = get<std::int16_t>(o, 312);
    c.climbM = get<std::int32_t>(o, 288);
    copyText(c.name, o, 12, 12);
    c.marked = o[316];
    c.timeLimitMin = get<std::int32_t>(o, 292);
}

void convertFinish(Image o, FinishRecord& f) {
    f.bib = get<std::uint16_t>(o, 4);
    // Only the bits kept by kTimeMask survive.
    f.time = get<std::uint32_t>(o, 8) & kTimeMask;
    f.source = o[12];
}

void convertReadout(Image o, ReadoutRecord& r) {
    r.cardNumber = get<std::int32_t>(o, 4);
    r.cardBib = get<std::int32_t>(o, 8);
    r.startTime = get<std::uint32_t>(o, 12);
    r.finishTime = get<std::uint32_t>(o, 16);
    r.punchCount = get<std::int32_t>(o, 20);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kReadoutPunches); ++i) {
        // Codes are one byte in 4-byte steps and times follow at 168; e.g. punch 2 takes its code
        // from 32 and its time from 176.
        r.punches[i].code = o[24 + 4 * i];
        r.punches[i].time = get<std::uint32_t>(o, 168 + 4 * i);
    }
}

// Option fields of the old settings block: old offset, new offset, bytes.
struct OptionCopy {
    std::uint16_t from;
    std::uint16_t to;
    std::uint8_t width;
};
// Each entry is copied byte for byte, with no change of size or byte order.
constexpr OptionCopy kOptionCopies[] = {
    {340, 896, 1},  {344, 897, 1},  {448, 998, 2},  {452, 1000, 2}, {456, 1002, 2}, {460, 1004, 2},
    {464, 1006, 2}, {468, 1018, 2}, {476, 1024, 4}, {480, 1020, 2}, {484, 1032, 4}, {496, 1036, 1},
    {500, 1037, 1}, {504, 1038, 1}, {508, 1039, 1}, {516, 1040, 8}, {524, 1014, 2}, {528, 1016, 2},
    {532, 1056, 4}, {540, 1060, 1}, {544, 1061, 1}, {552, 1008, 2}, {556, 1010, 2}, {560, 1012, 2},
    {564, 1066, 1}, {568, 1067, 1}, {572, 1068, 1}, {576, 1069, 1}, {580, 1072, 4}, {585, 1077, 9},
    {595, 1087, 8}, {603, 1124, 5}, {608, 1095, 4}, {613, 1100, 1}, {614, 1101, 1}, {617, 1104, 3},
};

void convertSettings(Image o, EventSettings& s) {
    // Resets every byte first, so fields the old block lacks start empty.
    s = EventSettings{};
    for (std::size_t line = 0; line < 3; ++line) copyText(s.title[line], o, 4 + 80 * line, 80);
    copyText(s.venue, o, 244, 25);
    copyText(s.chiefSecretary, o, 269, 25);
    copyText(s.chiefJudge, o, 294, 25);
    copyText(s.date, o, 319, 21);
    for (const OptionCopy& c : kOptionCopies) std::memcpy(s.bytes() + c.to, o + c.from, c.width);
    // Every other byte stays zero; the text at 1353 and the byte at 1453 are among them.
}

// Two tables of nine status names of 12 bytes each.
void convertTail(Image o, EventSettings& s) {
    constexpr std::size_t kName = 12;
    for (std::size_t i = 0; i < 9; ++i) {
        copySettingsText(s, 1137 + kName * i, kName, o, 4 + kName * i);
        copySettingsText(s, 1245 + kName * i, kName, o, 112 + kName * i);
    }
}

// ImageSize fixes the bytes read for each old record; convert fills the record newRecord made.
template <std::size_t ImageSize, class Table, class Convert>
bool readOldTable(ByteSource& in, Competition& c, TableKind kind, Table& table, WdbSection section,
                  Operator& op, WdbReadResult& r, Convert convert) {
    int count = 0;
    // count comes from readCount, which is given the table's free room.
    if (!wdb::readCount(in, section, wdb::roomIn(table), count, r)) return false;
    std::array<std::uint8_t, ImageSize> image;
    for (int i = 0; i < count; ++i) {
        // A short read stops the table, and the table's count and the index reached go into the
        // result.
        if (!in.read(image.data(), image.size())) return wdb::truncated(r, section, count, i);
        auto* record = wdb::newRecord(c, kind, table, op, section, r);
        // No record made ends the whole read.
        if (!record) return false;
        convert(image.data(), *record);
    }
    return true;
}
}  // namespace

bool readLegacyWdb(ByteSource& in, Competition& c, Operator& op, WdbReadResult& r) {
    if (!readOldTable<kRunnerSize>(in, c, TableKind::Runners, c.runners, WdbSection::Runners, op, r,
                                   convertRunner) ||
        !readOldTable<kClubSize>(in, c, TableKind::Clubs, c.clubs, WdbSection::Clubs, op, r,
                                 convertClub) ||
        !readOldTable<kCategorySize>(in, c, TableKind::Categories, c.categories,
                                     WdbSection::Categories, op, r, convertCategory) ||
        !readOldTable<kCourseSize>(in, c, TableKind::Courses, c.courses, WdbSection::Courses, op, r,
                                   convertCourse)) {
        return false;
    }
    std::array<std::uint8_t, kSettingsSize> settings;
    if (!in.read(settings.data(), settings.size())) {
        // The settings block counts as a section of one item, missing at index 0.
        return wdb::truncated(r, WdbSection::Settings, 1, 0);
    }
    convertSettings(settings.data(), c.settings);
    if (!readOldTable<kFinishSize>(in, c, TableKind::Finish, c.finish, WdbSection::Finish, op, r,
                                   convertFinish) ||
        !readOldTable<kReadoutSize>(in, c, TableKind::Readouts, c.readouts, WdbSection::Readouts,
                                    op, r, convertReadout)) {
        return false;
    }
    std::array<std::uint8_t, kTailSize> tail;
    // A file that ends before the tail is still read successfully; the status names then stay
    // empty.
    if (in.read(tail.data(), tail.size())) convertTail(tail.data(), c.settings);
    return true;
}

}  // namespace kestrelon
