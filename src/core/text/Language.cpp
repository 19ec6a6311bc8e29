#include "core/text/Language.h"

#include <cstddef>
#include <string>

#include "core/text/Cp1251.h"

extern const unsigned char kestrelonLanguageTable[];
extern const std::size_t kestrelonLanguageTable_size;

namespace kestrelon {
namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return field;
}

}  // namespace

LanguageTable::LanguageTable() {
    std::string_view data(reinterpret_cast<const char*>(kestrelonLanguageTable),
                          kestrelonLanguageTable_size);
    while (!data.empty()) {
        const auto end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        const int index = std::stoi(std::string(nextField(line)));
        if (index < 0 || index >= kSize) continue;
        m_russian[index] = utf8ToCp1251(unescape(nextField(line)));
        m_english[index] = utf8ToCp1251(unescape(nextField(line)));
    }
    apply(LanguageChoice::Russian);
}

void LanguageTable::apply(LanguageChoice choice) {
    m_choice = choice;
    for (int i = 0; i < kSize; ++i) {
        if (choice == LanguageChoice::Test) {
            m_current[i] = std::to_string(i);
        } else {
            m_current[i] = choice == LanguageChoice::Russian ? m_russian[i] : m_english[i];
        }
    }
}

namespace {
const std::string& pick(const std::array<std::string, LanguageTable::kSize>& texts, int index) {
    static const std::string empty;
    return index >= 0 && index < LanguageTable::kSize ? texts[index] : empty;
}
}  // namespace

const std::string& LanguageTable::text(int index) const { return pick(m_current, index); }
const std::string& LanguageTable::russian(int index) const { return pick(m_russian, index); }
const std::string& LanguageTable::english(int index) const { return pick(m_english, index); }

LanguageTable& LanguageTable::current() {
    static LanguageTable table;
    return table;
}

}  // namespace kestrelon
