#pragma once
// The language table: 600 texts in Russian and English with the same index, and the current
// copy every user-interface text is read from. Texts are Windows-1251 with real tabs and line
// breaks. The table is built into the program.
//
// Texts of our own that the 600 rows lack stand in a supplementary table read the same way
// (data/language-extra.tsv), with indexes from kExtraFirst up so that one index names one text
// everywhere, in test mode too. Both are read with lang(); the rows are named in
// core/text/LanguageRows.h and core/text/ExtraRows.h.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

enum class LanguageChoice : int { Russian = 0, English = 1, Test = 2 };

class LanguageTable {
public:
    static constexpr int kSize = 600;
    static constexpr int kExtraFirst = 1000;

    // The tables built into the program, with Russian current.
    LanguageTable();

    // Russian for 0, English otherwise; in test mode every text is its own index.
    void apply(LanguageChoice choice);
    LanguageChoice choice() const { return m_choice; }

    // The current text of an index; an index in neither table gives an empty text.
    const std::string& text(int index) const;
    const std::string& russian(int index) const;
    const std::string& english(int index) const;
    // One past the last index of the supplementary table.
    int extraEnd() const { return static_cast<int>(m_russian.size()); }

    // The table of the running program.
    static LanguageTable& current();

private:
    void load(std::string_view tsv, int first, int end);

    // Indexes 0..kSize-1 and kExtraFirst..extraEnd()-1 hold texts; the gap stays empty.
    std::vector<std::string> m_russian;
    std::vector<std::string> m_english;
    std::vector<std::string> m_current;
    LanguageChoice m_choice = LanguageChoice::Russian;
};

// Shorthand for the current text of an index.
inline const std::string& lang(int index) { return LanguageTable::current().text(index); }

// A table text with %1..%9 replaced by the arguments, in order of their numbers ("%%" is "%").
std::string langArgs(int index, std::initializer_list<std::string_view> args);

}  // namespace kestrelon
