/*
 * Builds the Russian and English text lists from two tab-separated tables linked into the program,
 * then copies the chosen language into the current list that lang() reads. Each table line holds
 * an index, the Russian text and the English text. The main table fills indexes below kSize, and
 * the extra table fills indexes from kExtraFirst up. langArgs then puts arguments into a current
 * text.
 */
#include "core/text/Language.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "core/text/Cp1251.h"

extern const unsigned char kestrelonLanguageTable[];
extern const std::size_t kestrelonLanguageTable_size;
extern const unsigned char kestrelonExtraLanguageTable[];
extern const std::size_t kestrelonExtraLanguageTable_size;

namespace kestrelon {
namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only \t, \n and \r are turned into control characters. Any other backslash, and one at
        // the very end, is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 't' || next == 'n' || next == 'r') {
                out += next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string_view nextField(std::string_view& line) {
    const auto tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    // With no tab left, the rest of the line becomes empty, so a missing English field reads as an
    // empty text.
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return field;
}

}  // namespace

LanguageTable::LanguageTable() {
    load(std::string_view(reinterpret_cast<const char*>(kestrelonLanguageTable), kestrelonLanguageTable_size), 0,
         kSize);
    load(std::string_view(reinterpret_cast<const char*>(kestrelonExtraLanguageTable),
                          kestrelonExtraLanguageTable_size),
         kExtraFirst, std::numeric_limits<int>::max());
    // Must follow both loads, because apply() sizes the current list from m_russian.
    apply(LanguageChoice::Russian);
}

void LanguageTable::load(std::string_view data, int first, int end) {
    while (!data.empty()) {
        const auto lineEnd = data.find('\n');
        std::string_view line = data.substr(0, lineEnd);
        data = lineEnd == std::string_view::npos ? std::string_view{} : data.substr(lineEnd + 1);
        if (line.empty() || line[0] == '#') continue;
        // std::stoi throws when the line does not start with a number, so a malformed line stops
        // the build of the table.
        const int index = std::stoi(std::string(nextField(line)));
        if (index < first || index >= end) continue;
        // The lists never shrink below kSize. Example: extra index 1005 grows them to 1006, and
        // slots 600 to 999 stay empty. A repeated index keeps its last line.
        const auto size = static_cast<std::size_t>(std::max(index + 1, kSize));
        if (m_russian.size() < size) {
            m_russian.resize(size);
            m_english.resize(size);
        }
        m_russian[index] = utf8ToCp1251(unescape(nextField(line)));
        m_english[index] = utf8ToCp1251(unescape(nextField(line)));
    }
}

void LanguageTable::apply(LanguageChoice choice) {
    m_choice = choice;
    m_current.resize(m_russian.size());
    for (std::size_t i = 0; i < m_current.size(); ++i) {
        if (choice == LanguageChoice::Test) {
            // Test mode shows each index as its text, for example "15" for row 15, and leaves the
            // gap between the tables empty.
            const bool inTable = i < kSize || i >= kExtraFirst;
            m_current[i] = inTable ? std::to_string(i) : std::string();
        } else {
            m_current[i] = choice == LanguageChoice::Russian ? m_russian[i] : m_english[i];
        }
    }
}

namespace {
const std::string& pick(const std::vector<std::string>& texts, int index) {
    // A static empty string, so a bad index still returns a reference that stays valid.
    static const std::string empty;
    return index >= 0 && static_cast<std::size_t>(index) < texts.size() ? texts[index] : empty;
}
}  // namespace

const std::string& LanguageTable::text(int index) const { return pick(m_current, index); }
const std::string& LanguageTable::russian(int index) const { return pick(m_russian, index); }
const std::string& LanguageTable::english(int index) const { return pick(m_english, index); }

std::string langArgs(int index, std::initializer_list<std::string_view> args) {
    const std::string& pattern = lang(index);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < args.size()) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

LanguageTable& LanguageTable::current() {
    // Built on first use, by the first lang() call or earlier.
    static LanguageTable table;
    return table;
}

}  // namespace kestrelon
