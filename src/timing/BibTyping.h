#pragma once
// Typing a start number into the finish line under the cursor: digits, Backspace, Esc, Enter.
// While a number is being typed the finish view ignores navigation and row commands.

#include <optional>

namespace kestrelon {

class Competition;
class Document;
class Operator;

// A number stored by Enter. The caller then runs the live place of bib (which refreshes the
// results) and the finish autosave.
struct BibEntered {
    int row;
    int bib;
};

class BibTyping {
public:
    bool typing() const { return m_typing; }
    int number() const { return m_number; }

    // A digit 0..9. Refused with "Занято" when the entry under the cursor already has a number.
    void digit(Competition& competition, int digit, Operator& op);
    void backspace();
    // Drops the typed number.
    void escape();
    // Not typing: starts editing the number of the entry under the cursor. Typing: stores the
    // number (with relay numbering and the 29,999 limit), moves the cursor down and commits.
    std::optional<BibEntered> enter(Document& document, Operator& op);

private:
    bool m_typing = false;
    int m_number = 0;
};

}  // namespace kestrelon
