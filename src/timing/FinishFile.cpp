/*
 * Writes the finish list to a fixed-column text file and reads such files back, appending their
 * entries, optionally setting runner statuses, then sorting and committing. Reading splits each
 * line into blank-separated fields; the number and status come from a lenient integer parser, and
 * the time comes from fileTime. The menu commands wrap both directions in the operator's questions
 * and file dialogs.
 */
#include "timing/FinishFile.h"

#include <cstdio>
#include <fstream>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"
#include "core/text/TimeText.h"
#include "timing/FinishCleanup.h"
#include "timing/FinishList.h"
#include "timing/FinishTexts.h"

namespace kestrelon {
namespace {

constexpr std::string_view kProposedName = "fin.txt";
constexpr std::string_view kFilter = "TXT-file (*.txt)";

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Skips leading blanks, returns the run of non-blanks after them and leaves pos just past it, so
// repeated calls walk the fields; past the end it returns an empty view.
std::string_view nextField(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

// A decimal integer at the start of text, with an optional sign; nullopt when there is none.
std::optional<int> leadingInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // A lone sign, or a sign followed by a non-digit, gives nullopt.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Further digits are consumed but no longer added once the value reaches a million, which
        // keeps it well within int: "12345678" reads as 1234567.
        if (value < 1000000) value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

bool validStatus(int status) { return status >= StatusOk && status <= StatusDidNotStart; }

// Appends one line's entry; false when the list is full.
bool appendLine(Competition& c, const FinishFileLine& line, bool readStatuses, Operator& op) {
    // A full list has already been reported to the operator by appendFinishEntry, and the caller
    // stops reading.
    FinishRecord* entry = appendFinishEntry(c, op);
    if (!entry) return false;
    entry->bib = static_cast<std::uint16_t>(line.bib);
    entry->time = line.time;
    // A status outside StatusOk..StatusDidNotStart, or a number with no runner, leaves every
    // runner as it was, but the entry is still added.
    if (readStatuses && line.status && validStatus(*line.status)) {
        if (RunnerRecord* runner = c.runnerByBib(line.bib)) runner->status = static_cast<std::uint8_t>(*line.status);
    }
    return true;
}

}  // namespace

std::uint32_t fileTime(std::string_view text) {
    const std::size_t comma = text.find(',');
    const std::string_view fraction = comma == std::string_view::npos ? "" : text.substr(comma + 1);
    // "12:34:56,78" adds 78 hundredths to the parsed "12:34:56"; ",7" or no comma at all sends the
    // whole text to textToTime.
    if (fraction.size() == 2 && isDigit(fraction[0]) && isDigit(fraction[1])) {
        return textToTime(text.substr(0, comma)) + static_cast<std::uint32_t>((fraction[0] - '0') * 10 + fraction[1] - '0');
    }
    return textToTime(text);
}

std::string finishFileLine(int bib, std::uint32_t time, int status) {
    char line[64];
    // The fields are padded, not cut: a five-digit number widens the first column, which the
    // blank-separated reader tolerates.
    std::snprintf(line, sizeof line, "%4d %11s %d\r\n", bib, timeToText(time, TimePrecision::Hundredths).c_str(),
                  status);
    return line;
}

std::string finishFileText(const Competition& c) {
    std::string text;
    text.reserve(static_cast<std::size_t>(c.finish.count()) * 20);
    for (const FinishRecord& entry : c.finish) {
        const RunnerRecord* runner = c.runnerByBib(entry.bib);
        text += finishFileLine(entry.bib, entry.time, runner ? runner->status : -1);
    }
    return text;
}

bool writeFinishFile(const Competition& c, const std::string& path, Operator& op) {
    const std::string text = finishFileText(c);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose is checked as well, since buffered data may fail to reach the disk only on
        // closing.
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok) op.message(lang(row::kCannotWrite));
    return ok;
}

FinishFileLine parseFinishFileLine(std::string_view line) {
    FinishFileLine parsed;
    std::size_t pos = 0;
    parsed.bib = leadingInteger(nextField(line, pos)).value_or(0);
    parsed.time = fileTime(nextField(line, pos));
    // Short lines carry no status: a third field counts only on a line longer than 16
    // characters, as wide as the file's own lines are.
    const std::string_view status = nextField(line, pos);
    if (!status.empty() && line.size() > kFinishFileStatusAfter) parsed.status = leadingInteger(status);
    return parsed;
}

std::optional<int> readFinishFile(Document& document, const std::string& path, bool readStatuses, Operator& op) {
    Competition& c = document.competition();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        op.message(lang(row::kCannotRead));
        return std::nullopt;
    }
    int lines = 0;
    std::string line;
    // lines counts only the entries appended, so it is the count that importFinishFile's two-line
    // check sees.
    while (lines < kFinishFileMaxLines && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kFinishFileMaxLineLength) line.resize(kFinishFileMaxLineLength);
        if (!appendLine(c, parseFinishFileLine(line), readStatuses, op)) break;
        ++lines;
    }
    c.view.mode = ViewMode::Finish;
    sortFinishEntries(c.finish);
    // Sorting after all appends leaves the list in time order whatever the file's order; runners
    // are touched because statuses may have changed.
    document.commit(Change().touch(TableKind::Finish).touch(TableKind::Runners).touchView());
    return lines;
}

std::optional<int> importFinishFile(Document& document, const std::string& path, const FinishImportOptions& options,
                                    Operator& op) {
    const std::optional<int> lines = readFinishFile(document, path, options.readStatuses, op);
    if (lines && options.removeRepeatedLines && *lines >= 2) removeRepeatedLines(document);
    return lines;
}

void exportFinishCommand(const Competition& c, Operator& op) {
    if (!op.askYesNo(lang(row::kAskExportFinish))) return;
    std::optional<std::string> path = op.chooseSaveFile({}, kProposedName, kFilter);
    if (!path) return;
    // The default extension, as the save dialog would add it.
    const std::size_t name = path->find_last_of('/') + 1;
    if (path->find('.', name) == std::string::npos) *path += ".txt";
    writeFinishFile(c, *path, op);
}

void importFinishCommand(Document& document, Operator& op) {
    if (!op.askYesNo(finish_text::askImport())) return;
    const std::optional<std::string> path = op.chooseOpenFile({}, kFilter);
    if (!path) return;
    const bool readStatuses = op.askYesNo(finish_text::askReadStatuses());
    const std::optional<int> lines = readFinishFile(document, *path, readStatuses, op);
    if (!lines) return;
    // The question comes before the count is checked, so it is asked even after a one-line file.
    if (op.askYesNo(finish_text::askRemoveRepeatedLines()) && *lines >= 2) removeRepeatedLines(document);
}

}  // namespace kestrelon
