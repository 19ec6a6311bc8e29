/*
 * Reads and writes the result-list options in the event settings, using named fields for the
 * ranking and output choices and raw bytes at fixed offsets for the rest. resultListOptionsFrom
 * and storeResultListOptions use the same offsets and bit layout, so what one writes the other
 * reads. On reading, stored values out of range are clamped to the last valid choice.
 */
#include "reports/ResultListSettings.h"

#include <algorithm>
#include <cstring>

namespace kestrelon {
namespace {

// Byte offsets into the settings bytes. Each formula value is 16-bit and takes two bytes, so
// kFormulaB sits two past kFormulaA.
constexpr int kSelection = 1137, kSplits = 1138, kFlags = 1139, kMoreFlags = 1140, kFormulaA = 1141,
              kFormulaB = 1143;

// Bit positions in a 16-bit flag word. Bits 0..7 come from the kFlags byte and bits 8..9 from the
// kMoreFlags byte.
enum Flag : unsigned {
    Representative = 1u << 0,
    AllFinishPasses = 1u << 1,
    CourseTimeLimit = 1u << 2,
    SplitCodes = 1u << 3,
    SplitPlaces = 1u << 4,
    SplitClock = 1u << 5,
    SplitSecondLine = 1u << 6,
    ExtendedHtml = 1u << 7,
    Comment = 1u << 8,
    // Stored inverted, so a flag word of all zeros still gives groupIndex its default of true.
    NoGroupIndex = 1u << 9,
};

// memcpy reads two bytes with no alignment requirement. The value is taken in the host's byte
// order.
std::int16_t readShort(const EventSettings& s, int at) {
    std::int16_t value = 0;
    std::memcpy(&value, s.bytes() + at, sizeof value);
    return value;
}

void writeShort(EventSettings& s, int at, int value) {
    // Clamps values outside the 16-bit range instead of wrapping them: 40000 is stored as 32767
    // and -40000 as -32768.
    const auto v = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
    std::memcpy(s.bytes() + at, &v, sizeof v);
}

}  // namespace

ResultListOptions resultListOptionsFrom(const EventSettings& s) {
    ResultListOptions o;
    o.rank = rankOptionsFrom(s);
    // The selection byte packs two choices: 2 adds by-course and 1 adds only-marked. So 1 means
    // only marked, 2 means by course, and 3 means both. Any larger stored value reads as 3.
    const int selection = std::min<int>(s.bytes()[kSelection], 3);
    o.rank.byCourse = selection >= 2;
    o.rank.onlyMarked = selection % 2 == 1;
    const std::int16_t a = readShort(s, kFormulaA), b = readShort(s, kFormulaB);
    if (a != 0 || b != 0) {  // both 0: never stored, keep the defaults
        o.rank.formulaA = a;
        o.rank.formulaB = b;
    }
    // A stored value above 2 reads as 2 (HtmlTable). The split mode below is capped at AllPunches
    // the same way.
    o.target = static_cast<ResultListTarget>(std::min<int>(s.listOutput, 2));
    o.landscape = s.landscapeLists != 0;
    o.splits = static_cast<SplitMode>(std::min<int>(s.bytes()[kSplits], 2));
    // Example: a kFlags byte of 0x81 and a kMoreFlags byte of 0x02 give 0x281. That sets
    // representative and extended HTML, and clears groupIndex.
    const unsigned flags = s.bytes()[kFlags] | (unsigned(s.bytes()[kMoreFlags]) << 8);
    o.representative = flags & Representative;
    o.allFinishPasses = flags & AllFinishPasses;
    o.courseTimeLimit = flags & CourseTimeLimit;
    o.splitCodes = flags & SplitCodes;
    o.splitPlaces = flags & SplitPlaces;
    o.splitClock = flags & SplitClock;
    o.splitSecondLine = flags & SplitSecondLine;
    o.extendedHtml = flags & ExtendedHtml;
    o.comment = flags & Comment;
    o.groupIndex = !(flags & NoGroupIndex);
    return o;
}

void storeResultListOptions(EventSettings& s, const ResultListOptions& o) {
    // firstN is clamped to one byte, so a count above 255 stores 255 instead of wrapping.
    s.listFirstN = static_cast<std::uint8_t>(std::clamp(o.rank.firstN, 0, 255));
    s.listKind = static_cast<std::uint8_t>(o.rank.kind);
    s.listByLaps = o.rank.laps;
    s.listNonStarters = o.rank.nonStarters;
    s.listQualification = o.rank.qualification;
    s.listTimeLag = o.rank.timeLag;
    s.listWinnerMeanOfSix = o.rank.winnerMeanOfSix;
    s.listPointsMode = static_cast<std::uint8_t>(o.rank.pointsMode);
    s.listOutput = static_cast<std::uint8_t>(o.target);
    s.landscapeLists = o.landscape;
    // The inverse of the decoding in resultListOptionsFrom: by-course adds 2 and only-marked adds
    // 1.
    s.bytes()[kSelection] = static_cast<std::uint8_t>((o.rank.byCourse ? 2 : 0) + (o.rank.onlyMarked ? 1 : 0));
    s.bytes()[kSplits] = static_cast<std::uint8_t>(o.splits);
    unsigned flags = 0;
    // Each option is paired with its bit. groupIndex is negated to match the inverted NoGroupIndex
    // bit.
    const std::pair<bool, Flag> bits[] = {
        {o.representative, Representative}, {o.allFinishPasses, AllFinishPasses},
        {o.courseTimeLimit, CourseTimeLimit}, {o.splitCodes, SplitCodes},
        {o.splitPlaces, SplitPlaces},       {o.splitClock, SplitClock},
        {o.splitSecondLine, SplitSecondLine}, {o.extendedHtml, ExtendedHtml},
        {o.comment, Comment},               {!o.groupIndex, NoGroupIndex}};
    for (const auto& [on, bit] : bits) {
        if (on) flags |= bit;
    }
    // The low eight bits go to kFlags. Comment (bit 8) and NoGroupIndex (bit 9) end up in
    // kMoreFlags.
    s.bytes()[kFlags] = static_cast<std::uint8_t>(flags & 0xFF);
    s.bytes()[kMoreFlags] = static_cast<std::uint8_t>(flags >> 8);
    writeShort(s, kFormulaA, o.rank.formulaA);
    writeShort(s, kFormulaB, o.rank.formulaB);
}

}  // namespace kestrelon
