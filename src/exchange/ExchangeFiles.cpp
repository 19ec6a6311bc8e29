/*
 * Helpers shared by the file imports and exports: reading a whole file up to a size limit, taking
 * a file's bare name for Undo labels, two operator error messages, and an atoi-like integer reader
 * that clamps to the int range.
 */
#include "exchange/ExchangeFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text/LanguageRows.h"
#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "exchange/XmlReader.h"

namespace kestrelon {

namespace {
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // A file larger than kMaxXmlFileBytes, or one whose size cannot be told, is refused before any
    // buffer is allocated.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxXmlFileBytes) return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void tellCannotRead(Operator& op) {
    op.message(lang(row::kCannotRead), {}, MessageIcon::Error);
}

void tellMalformedXml(Operator& op, const std::string& path, const std::string& errorUtf8) {
    // The path and the parser text both arrive as UTF-8 and are converted to Windows-1251 for the
    // message, joined by a newline.
    op.message(lang(row::kFileWasNotRead) +
                   utf8ToCp1251(path) + "\n" + utf8ToCp1251(errorUtf8),
               {}, MessageIcon::Error);
}

int leadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits past ten billion stop adding to the value, so a long digit run cannot overflow
        // long long while the clamp below still sees an out-of-range number.
        if (value < 10'000'000'000LL) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    // The result is clamped to ±2147483647: "-99999999999" gives -2147483647, and text with no
    // digits gives 0.
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL) return -2147483647;
    return static_cast<int>(value);
}

}  // namespace kestrelon
