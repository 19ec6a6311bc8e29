/*
 * Converts a course's control order and a readout's punches to and from the line texts the editors
 * show. Writing produces one line per non-zero code with CRLF endings, and reading accepts either
 * line ending.
 */
#include "core/editing/ControlText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/text/NumberText.h"
#include "core/text/TimeText.h"

namespace kestrelon {

namespace {

// The lines of a text: each ends at a line feed; carriage returns are dropped.
std::vector<std::string> splitLines(std::string_view text) {
    // Starting with one empty line means an empty text gives one empty line, and a trailing line
    // feed adds an empty last line.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    return lines;
}

// The code part of a course line: its digits in order, plus 20 for F or 10 for S.
std::uint8_t courseCode(std::string_view part) {
    unsigned digits = 0;
    unsigned letter = 0;
    for (const char c : part) {
        // Masking to 16 bits keeps long digit runs from overflowing; only the low 8 bits reach the
        // code, so "300" gives 44 and "12F" gives 32.
        if (c >= '0' && c <= '9') digits = (digits * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
        if (c == 'F' || c == 'f') letter = 20;
        if (c == 'S' || c == 's') letter = 10;
    }
    return static_cast<std::uint8_t>((digits & 0xFF) + letter);
}

}  // namespace

std::string courseOrderToText(const CourseRecord& course) {
    std::string text;
    for (int i = 0; i < kCourseMaxControls; ++i) {
        // Zero codes are skipped, so a gap closes when the text is read back: codes 31, 0, 45 come
        // back at positions 0 and 1.
        if (course.controls[i] == 0) continue;
        text += std::to_string(course.controls[i]) + ';' + std::to_string(course.controlValue[i]) +
                "\r\n";
    }
    return text;
}

void courseOrderFromText(CourseRecord& course, std::string_view text) {
    std::memset(course.controls, 0, sizeof course.controls);
    std::memset(course.controlValue, 0, sizeof course.controlValue);
    const std::vector<std::string> lines = splitLines(text);
    // Lines past kCourseMaxControls are ignored; the empty line after a final CRLF only writes
    // zeros into a position that was already cleared.
    const int n = std::min<int>(static_cast<int>(lines.size()), kCourseMaxControls);
    for (int i = 0; i < n; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i)];
        const auto semicolon = line.find(';');
        course.controls[i] = courseCode(line.substr(0, semicolon));
        if (semicolon != std::string_view::npos) {
            course.controlValue[i] =
                static_cast<std::uint16_t>(leadingInteger(line.substr(semicolon + 1)));
        }
    }
}

std::string punchesToText(const ReadoutRecord& readout) {
    std::string text;
    // Clamping keeps a stored punchCount outside 0 to kReadoutMaxPunches from reading past the
    // punch array.
    const int count = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    for (int i = 0; i < count; ++i) {
        const Punch& p = readout.punches[i];
        if (p.code == 0) continue;
        text += std::to_string(p.code) + ';' + timeToText(p.time, TimePrecision::Seconds) + "\r\n";
    }
    return text;
}

void punchesFromText(ReadoutRecord& readout, std::string_view text) {
    std::memset(readout.punches, 0, sizeof readout.punches);
    const std::vector<std::string> lines = splitLines(text);
    int count = 0;
    for (const std::string& line : lines) {
        if (count >= kReadoutMaxPunches) break;
        const auto semicolon = line.find(';');
        // The empty line after the last CRLF has no semicolon, so it ends reading without adding a
        // punch.
        if (semicolon == std::string::npos) break;
        Punch& p = readout.punches[count++];
        p.code = static_cast<std::uint8_t>(leadingInteger(line));
        p.time = textToTime(std::string_view(line).substr(semicolon + 1));
    }
    readout.punchCount = count;
}

}  // namespace kestrelon
