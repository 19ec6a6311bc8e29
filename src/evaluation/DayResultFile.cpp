/*
 * Writes and reads the day-result files of a multi-day event. saveDayResults refreshes the
 * results, recounts ARDF controls and writes dayResultFileText through saveTextFile.
 * readDayResults loads a whole file with readTextFile. applyDayResults splits it into lines, which
 * parseDayLine reads and makeStage stores in the runner's day slot. dayFileProblems sums up what
 * was skipped. Times on both paths pass through normalisedDayTime, so zero and over-day times
 * collapse to the two sentinels.
 */
#include "evaluation/DayResultFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/document/Document.h"
#include "core/file/AtomicFile.h"
#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "core/text/TimeText.h"
#include "evaluation/ArdfFoxes.h"
#include "evaluation/ResultRefresh.h"
#include "timing/FinishFile.h"

namespace kestrelon {
namespace {

constexpr std::size_t kMaxLineLength = 99;
constexpr std::size_t kListedUnknown = 10;
constexpr int kMaxFoxes = 255;

// Splits on runs of blanks and tabs; an empty or all-blank line gives no fields.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        if (pos > start) fields.push_back(line.substr(start, pos - start));
    }
    return fields;
}

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be the number, so 12a is refused; a leading minus sign is accepted.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A time read from a file: anything from 24 hours on stands for "not valid" or "no result",
// and a zero time is no result, so a list never shows a day it cannot rank.
std::uint32_t normalisedDayTime(std::uint32_t time) {
    // Example: 24:30:00,00 is not valid, while 0 and anything from 25:00:00,00 up is no result.
    // Anything below 24 hours passes unchanged.
    if (time == 0 || time >= kNoStageResult) return kNoStageResult;
    if (time >= kStageNotValid) return kStageNotValid;
    return time;
}

struct DayLine {
    int bib = 0;
    int foxes = 0;
    std::uint32_t time = 0;
};

// Normal lines have two fields and ARDF lines three, so a file of the other variant is not
// taken silently (a count of controls would read as minutes).
std::optional<DayLine> parseDayLine(std::string_view line, bool ardf) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() != (ardf ? 3u : 2u)) return std::nullopt;
    DayLine parsed;
    const auto bib = wholeNumber(fields[0]);
    if (!bib) return std::nullopt;
    parsed.bib = *bib;
    if (ardf) {
        const auto foxes = wholeNumber(fields[1]);
        if (!foxes) return std::nullopt;
        // The count of controls found is held to one byte: 300 becomes 255 and -2 becomes 0.
        parsed.foxes = std::clamp(*foxes, 0, kMaxFoxes);
    }
    const std::string_view time = fields.back();
    // The time field must start with a digit before fileTime reads it.
    if (time.empty() || time[0] < '0' || time[0] > '9') return std::nullopt;
    parsed.time = normalisedDayTime(fileTime(time));
    return parsed;
}

// The whole file, or nullopt when any read fails (a folder, a file gone, an I/O error): a day
// is replaced only by a file read to its end.
std::optional<std::string> readTextFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

}  // namespace

std::uint32_t makeStage(std::uint32_t time, int foxes) {
    if (!stageValid(time)) return stageTime(time);
    // Sentinels are stored without a control count. Example: 5 controls at 1:02:03,00 (372300
    // hundredths) gives 5 << 24 | 372300. A valid day time is under 24 hours, so it fits the low
    // 24 bits.
    return stageTime(time) | static_cast<std::uint32_t>(std::clamp(foxes, 0, kMaxFoxes)) << 24;
}

std::uint32_t dayResultOf(const RunnerRecord& r) {
    // Non-starters get no result, every other status gets not valid, and a valid status without a
    // result gets no result.
    if (r.status == StatusDidNotStart) return kNoStageResult;
    if (r.status != StatusOk) return kStageNotValid;
    if (r.result == 0) return kNoStageResult;
    return normalisedDayTime(r.result & kTimeMask);
}

std::string dayResultFileText(const Competition& c, bool ardf) {
    std::string text;
    // The 20 bytes per runner only reserve room for the usual line length.
    text.reserve(static_cast<std::size_t>(c.runners.count()) * 20);
    c.runners.forEachOccupied([&](int, const RunnerRecord& r) {
        // Runners without a start number are left out, since reading finds each line's runner by
        // that number.
        if (r.bib == 0) return;
        const std::string time = timeToText(dayResultOf(r), TimePrecision::Hundredths);
        char line[64];
        if (ardf) {
            std::snprintf(line, sizeof line, "%d %d %s\r\n", r.bib, static_cast<int>(r.foxCount), time.c_str());
        } else {
            std::snprintf(line, sizeof line, "%d %s\r\n", r.bib, time.c_str());
        }
        text += line;
    });
    return text;
}

bool saveTextFile(const std::string& text, const std::string& path, Operator& op) {
    AtomicFileWriter file(path);
    // The write runs only on an open file and the commit only after a full write, so any failed
    // step leaves the old file in place.
    if (!(file.isOpen() && file.write(text.data(), text.size()) && file.commit())) {
        op.message(lang(row::kCannotWrite));
        return false;
    }
    return true;
}

bool saveDayResults(Competition& c, const BonusLegs& legs, bool ardf, const std::string& path, Operator& op) {
    // The results are refreshed first so that dayResultOf reads current results and statuses.
    refreshResults(c, legs);
    if (ardf) {
        // Counted afresh: foxCount is a shared working field (the draw keeps its keys there), and
        // a runner whose card was not read found nothing.
        c.runners.forEachOccupied([](int, RunnerRecord& r) { r.foxCount = 0; });
        countFoxes(c, op);
    }
    return saveTextFile(dayResultFileText(c, ardf), path, op);
}

DayFileReading applyDayResults(Competition& c, int day, std::string_view text, bool ardf) {
    DayFileReading reading;
    // A day outside 1..10 returns an empty reading and changes no runner.
    if (day < 1 || day > kMultiDayCount) return reading;
    const int index = day - 1;
    // Every runner's day is reset first, so a runner missing from the file ends with no result for
    // that day.
    c.runners.forEachOccupied([&](int, RunnerRecord& r) { r.stageResults[index] = kNoStageResult; });
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos then consumes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines longer than 99 characters are cut before they are split.
        line = line.substr(0, std::min(line.size(), kMaxLineLength));
        // Blank lines count neither as read nor as unreadable.
        if (fieldsOf(line).empty()) continue;
        const std::optional<DayLine> parsed = parseDayLine(line, ardf);
        if (!parsed) {
            ++reading.unreadable;
            continue;
        }
        ++reading.lines;
        RunnerRecord* runner = c.runnerByBib(parsed->bib);
        if (!runner) {
            // Only the first ten unknown numbers are listed, but all of them are counted.
            if (reading.unknownBibs.size() < kListedUnknown) reading.unknownBibs.push_back(parsed->bib);
            ++reading.unknownCount;
            continue;
        }
        runner->stageResults[index] = makeStage(parsed->time, parsed->foxes);
        ++reading.runners;
    }
    return reading;
}

std::string dayFileProblems(const DayFileReading& reading) {
    std::string message;
    if (reading.unknownCount > 0) {
        std::string bibs;
        for (const int bib : reading.unknownBibs) bibs += (bibs.empty() ? "" : ", ") + std::to_string(bib);
        // Example: 12 unknown numbers with 10 listed end the list with ", ...".
        if (reading.unknownCount > static_cast<int>(reading.unknownBibs.size())) bibs += ", ...";
        message += lang(row::kNumbersNoRunner) +
                   std::to_string(reading.unknownCount) + " (" + bibs + ")";
    }
    if (reading.unreadable > 0) {
        if (!message.empty()) message += "\n";
        message += lang(row::kLinesNotUnderstood) +
                   std::to_string(reading.unreadable);
    }
    return message;
}

std::optional<DayFileReading> readDayResults(Document& document, int day, const std::string& path, bool ardf,
                                             Operator& op) {
    const std::optional<std::string> text = readTextFile(path);
    // The file is read before the day is checked; either failure leaves the competition unchanged.
    if (!text || day < 1 || day > kMultiDayCount) {
        op.message(lang(row::kCannotRead));
        return std::nullopt;
    }
    const DayFileReading reading = applyDayResults(document.competition(), day, *text, ardf);
    // The runners are committed even when no line was taken, since every runner's day slot was
    // reset.
    document.commit(Change().touch(TableKind::Runners));
    if (const std::string problems = dayFileProblems(reading); !problems.empty()) {
        op.message(problems, {}, MessageIcon::Warning);
    }
    return reading;
}

}  // namespace kestrelon
