#pragma once
// The language table: 600 texts in Russian and English with the same index, and the current
// copy every user-interface text is read from. Texts are Windows-1251 with real tabs and line
// breaks. The table is built into the program.

#include <array>
#include <string>
#include <string_view>

namespace kestrelon {

enum class LanguageChoice : int { Russian = 0, English = 1, Test = 2 };

class LanguageTable {
public:
    static constexpr int kSize = 600;

    // The table built into the program, with Russian current.
    LanguageTable();

    // Russian for 0, English otherwise; in test mode every text is its own index.
    void apply(LanguageChoice choice);
    LanguageChoice choice() const { return m_choice; }

    // The current text of an index; an index outside the table gives an empty text.
    const std::string& text(int index) const;
    const std::string& russian(int index) const;
    const std::string& english(int index) const;

    // The table of the running program.
    static LanguageTable& current();

private:
    std::array<std::string, kSize> m_russian;
    std::array<std::string, kSize> m_english;
    std::array<std::string, kSize> m_current;
    LanguageChoice m_choice = LanguageChoice::Russian;
};

// Shorthand for the current text of an index.
inline const std::string& lang(int index) { return LanguageTable::current().text(index); }

}  // namespace kestrelon
