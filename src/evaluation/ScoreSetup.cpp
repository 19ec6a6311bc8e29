/*
 * Sets up score-event control points and edits cards. It can preset rogaine points, clear every
 * control, import names, points and positions from semicolon-separated text, find the fastest
 * runner between two controls for an ideal time, and insert a punch into a runner's card. Imported
 * text is split at newlines, stripped of trailing CRs and cut into 999-byte pieces, each parsed as
 * its own line.
 */
#include "evaluation/ScoreSetup.h"

#include <algorithm>
#include <vector>

#include "core/text/FixedText.h"

namespace kestrelon {
namespace {

constexpr std::size_t kCsvLineBytes = 999;
constexpr std::uint32_t kIdealTimeBound = 8639999;  // a pair a day or more apart never wins
// The finish is the last control code.
constexpr int kFinishCode = kControlPointCount - 1;

// Skips leading blanks, takes one sign, then reads digits up to the first non-digit. Digits stop
// accumulating past 10^12 and the value is capped at 2147483647, so " -12x" gives -12 and "" gives
// 0.
int atoiField(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 1'000'000'000'000LL) value = value * 10 + (text[i] - '0');
    }
    value = std::min(value, 2147483647LL);
    return static_cast<int>(negative ? -value : value);
}

// Every ";" ends a field, so "a;b;" gives three fields with an empty last one, and a line without
// ";" gives one.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t semi; (semi = line.find(';', from)) != std::string_view::npos;
         from = semi + 1) {
        out.push_back(line.substr(from, semi - from));
    }
    out.push_back(line.substr(from));
    return out;
}

// A field starting with S or s is the start (0), F or f the finish; anything else is read as a
// number.
int csvCode(std::string_view field) {
    if (!field.empty() && (field[0] == 'S' || field[0] == 's')) return 0;
    if (!field.empty() && (field[0] == 'F' || field[0] == 'f')) return kFinishCode;
    return atoiField(field);
}

// Example: "12;Oak;" sets only the name of control 12, while "12;Oak;3;100;200" also sets 3 points
// at (100,200). Every accepted line counts as a change, even when it hits a record already set.
void importCsvLine(std::string_view line, ControlPoints& controls, int& changed) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 3) return;  // fewer than two ";"
    const int code = csvCode(f[0]);
    // Codes outside 0..finish are ignored and not counted.
    if (code < 0 || code > kFinishCode) return;
    ControlPointRecord& c = controls[static_cast<std::size_t>(code)];
    setFieldText(c.name, f[1]);
    if (f.size() >= 5) {
        c.fixedPoints = atoiField(f[2]);
        c.x = atoiField(f[3]);
        c.y = atoiField(f[4]);
    }
    ++changed;
}

// The time of the last punch of code among the first 200 punches; nullopt when none.
std::optional<std::uint32_t> lastPunchTime(const ReadoutRecord& card, int code) {
    // The loop keeps overwriting, so the last occurrence wins.
    std::optional<std::uint32_t> time;
    const int count = std::clamp(card.punchCount, 0, kReadoutMaxPunches);
    for (int k = 0; k < count; ++k) {
        if (card.punches[k].code == code) time = card.punches[k].time & kTimeMask;
    }
    return time;
}

}  // namespace

// Codes 10..109 get their tens digit: 10..19 get 1 and 105 gets 10; other codes keep their points.
void assignRogainePoints(ControlPoints& controls) {
    for (int code = 10; code <= 109; ++code)
        controls[static_cast<std::size_t>(code)].fixedPoints = code / 10;
}

// Resets every rule, position and name of each control.
void clearControlPointValues(ControlPoints& controls) {
    for (ControlPointRecord& c : controls) {
        c.group = c.mode = c.fixedPoints = c.idealTimeS = c.idealPoints = c.reserved64 =
            c.minPoints = 0;
        c.pointsTarget = c.startsStopwatch = c.stopsStopwatch = c.stopwatchLimitS = 0;
        c.x = c.y = 0;
        setFieldText(c.name, "");
    }
}

// Empty text imports nothing, and a blank line still reaches importCsvLine once and is rejected
// there. A 2000-byte line is parsed as three pieces, so each piece after a cut starts mid-line.
int importControlPointCsv(std::string_view text, ControlPoints& controls) {
    int changed = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r')) line.remove_suffix(1);
        for (bool first = true; first || !line.empty(); first = false) {
            const std::string_view piece = line.substr(0, kCsvLineBytes);
            line.remove_prefix(piece.size());
            importCsvLine(piece, controls, changed);
        }
    }
    return changed;
}

// Each runner is checked against every readout with its card number. A pair counts when both codes
// were punched, the from time is nonzero and the to time is not earlier. The strict < keeps the
// first runner found on ties.
std::optional<IdealTime> findIdealTime(const Competition& competition, int fromCode, int toCode) {
    IdealTime best{kIdealTimeBound, -1};
    for (int slot = 0; slot < competition.runners.count(); ++slot) {
        const RunnerRecord& runner = competition.runners[slot];
        for (const ReadoutRecord& card : competition.readouts) {
            if (static_cast<std::uint32_t>(card.cardNumber) != runner.cardNumber) continue;
            const std::optional<std::uint32_t> a = lastPunchTime(card, fromCode);
            const std::optional<std::uint32_t> b = lastPunchTime(card, toCode);
            if (!a || *a == 0 || !b || *b < *a) continue;
            if (*b - *a < best.time) best = {*b - *a, slot};
        }
    }
    if (best.runnerSlot < 0) return std::nullopt;
    return best;
}

InsertPunch insertPunchAfter(Competition& competition, int code, int afterCode, int bib) {
    InsertPunch outcome;
    // Without a runner for the bib, the outcome is returned as constructed.
    const RunnerRecord* runner = bib > 0 && bib < kMaxBib ? competition.runnerByBib(bib) : nullptr;
    if (!runner) return outcome;
    outcome.result = InsertPunchResult::NoSuchPunch;
    for (int slot = 0; slot < competition.readouts.count(); ++slot) {
        ReadoutRecord& card = competition.readouts[slot];
        if (static_cast<std::uint32_t>(card.cardNumber) != runner->cardNumber) continue;
        const int count = std::clamp(card.punchCount, 0, kReadoutMaxPunches);
        const auto begin = card.punches, end = card.punches + count;
        const auto after =
            std::find_if(begin, end, [&](const Punch& p) { return p.code == afterCode; });
        // Only the first readout with the runner's card is tried; if it lacks afterCode, later
        // readouts are not searched.
        if (after == end) return outcome;
        // The new punch goes right after the first occurrence of afterCode and takes that punch's
        // time.
        const int at = static_cast<int>(after - begin) + 1;
        // On a full card the last punch is shifted out: kept is one less than count, so punches
        // from at to kept-1 move up one and the final slot is overwritten.
        const int kept = std::min(count, kReadoutMaxPunches - 1);
        std::move_backward(card.punches + at, card.punches + kept, card.punches + kept + 1);
        if (at < kReadoutMaxPunches) {
            // The punch is reset first, so any fields besides code and time start from their
            // defaults.
            card.punches[at] = Punch{};
            card.punches[at].code = static_cast<std::uint8_t>(code);
            card.punches[at].time = after->time;
        }
        card.punchCount = std::min(count + 1, kReadoutMaxPunches);
        outcome.result = InsertPunchResult::Inserted;
        // readoutSlot tells the caller which readout changed.
        outcome.readoutSlot = slot;
        return outcome;
    }
    return outcome;
}

}  // namespace kestrelon
