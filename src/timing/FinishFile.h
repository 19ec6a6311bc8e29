#pragma once
// The finish list as a text file, one line per entry: "%4d %11s %d\r\n" - start number, time
// with hundredths, and the status of the number's runner (-1 when the number has no runner).
// Windows-1251, CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrelon {

class Competition;
class Document;
class Operator;

inline constexpr int kFinishFileMaxLines = 20000;
inline constexpr std::size_t kFinishFileMaxLineLength = 99;
// A status is read only from a line longer than this.
inline constexpr std::size_t kFinishFileStatusAfter = 16;

std::string finishFileLine(int bib, std::uint32_t time, int status);
// Every entry in list order; rebuilds bibIndex first.
std::string finishFileText(const Competition& competition);
// Writes finishFileText; on failure says "Не могу записать в файл!" and returns false.
bool writeFinishFile(const Competition& competition, const std::string& path, Operator& op);

// A time as the text files write it: two-digit fractions are hundredths exactly as written,
// anything else goes through the common time parser.
std::uint32_t fileTime(std::string_view text);

struct FinishFileLine {
    int bib = 0;
    std::uint32_t time = 0;
    std::optional<int> status;  // present when the line has a third field
};
// Fields are separated by blanks, so five-digit numbers (which widen the first column) read
// the same as four-digit ones. Two-digit fractions are hundredths, exactly as written. The
// status is taken only from a line longer than 16 characters.
FinishFileLine parseFinishFileLine(std::string_view line);

struct FinishImportOptions {
    bool readStatuses = true;         // "Считывать информацию о снятых?"
    bool removeRepeatedLines = true;  // "Удалить повторяющиеся строки?"
};
// Appends the file's lines to the list (at most 20,000 lines, each cut at 99 characters), sets
// the status of a line's runner from its third field when asked (only a status 0..8), sorts the
// list by time and number and shows the finish view. Returns the number of lines read, or
// nullopt with "Не могу читать файл!" when the file cannot be opened.
std::optional<int> readFinishFile(Document& document, const std::string& path, bool readStatuses,
                                  Operator& op);
// readFinishFile, then the removal of repeated lines when asked and at least two lines were read.
std::optional<int> importFinishFile(Document& document, const std::string& path,
                                    const FinishImportOptions& options, Operator& op);

// The menu commands, with their questions and file dialogs.
void exportFinishCommand(const Competition& competition, Operator& op);
void importFinishCommand(Document& document, Operator& op);

}  // namespace kestrelon
