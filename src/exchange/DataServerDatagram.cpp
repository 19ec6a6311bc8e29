/*
 * Builds and reads the fixed 128-byte text datagram for one finish entry. formatDatagram prints
 * the five fields into a zeroed buffer. parseDatagram takes the text up to the first zero byte and
 * reads exactly five whole numbers through nextWord and wholeNumber. It then checks each number
 * against its range before returning a FinishDatagram.
 */
#include "exchange/DataServerDatagram.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "core/tables/Records.h"

namespace kestrelon {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next whitespace-separated word, or empty at the end.
std::string_view nextWord(std::string_view& text) {
    // Leading blanks are skipped and text advances past the word, so repeated calls walk the words
    // and return empty once only blanks remain.
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

std::optional<std::int64_t> wholeNumber(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // from_chars rejects a leading '+', so it is dropped here, while a '-' is kept. The whole word
    // must parse, so "12a" fails.
    if (word.front() == '+') word.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// A 32-bit word as written unsigned, or as a signed number from an older sender.
std::optional<std::uint32_t> timeWord(std::int64_t value) {
    // The accepted range covers both forms: -1 from a signed sender becomes 4,294,967,295, the
    // same word an unsigned sender writes.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

DatagramBytes formatDatagram(const FinishDatagram& d) {
    DatagramBytes bytes{};
    // The times are unsigned 32-bit values, so they go through to_string and %12s rather than %d.
    const std::string time = std::to_string(d.time);
    const std::string start = std::to_string(d.startTime);
    // The buffer starts zeroed and snprintf writes at most 127 characters plus a terminating zero,
    // so the remaining bytes of the 128 stay zero.
    std::snprintf(reinterpret_cast<char*>(bytes.data()), bytes.size(), "%4d %12s %d %d %12s\n",
                  d.bib, time.c_str(), d.status, d.device, start.c_str());
    return bytes;
}

ParsedDatagram parseDatagram(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {DatagramFault::Empty, {}};
    if (bytes.size() > kDatagramSize) return {DatagramFault::Oversized, {}};
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    std::string_view text(
        chars, static_cast<std::size_t>(std::find(chars, chars + bytes.size(), '\0') - chars));
    std::int64_t numbers[5] = {};
    for (std::int64_t& number : numbers) {
        const auto value = wholeNumber(nextWord(text));
        if (!value) return {DatagramFault::Malformed, {}};
        number = *value;
    }
    // A sixth word makes the datagram malformed.
    if (!nextWord(text).empty()) return {DatagramFault::Malformed, {}};
    const auto time = timeWord(numbers[1]);
    const auto startTime = timeWord(numbers[4]);
    // The device only has to fit an int and is not checked further.
    const bool inRange = numbers[0] >= 1 && numbers[0] <= kMaxDatagramBib &&
                         numbers[2] >= StatusOk && numbers[2] <= StatusDidNotStart &&
                         numbers[3] >= std::numeric_limits<int>::min() &&
                         numbers[3] <= std::numeric_limits<int>::max();
    if (!time || !startTime || !inRange) return {DatagramFault::Malformed, {}};
    return {DatagramFault::None,
            {static_cast<int>(numbers[0]), *time, static_cast<int>(numbers[2]),
             static_cast<int>(numbers[3]), *startTime}};
}

}  // namespace kestrelon
