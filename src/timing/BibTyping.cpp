/*
 * Keeps the number being typed in the finish view and writes it into the finish entry at the
 * cursor. Typing starts with a first digit or with an Enter. A later Enter finds or appends the
 * entry, applies the relay and size rules, stores the number, moves the cursor down and commits
 * the touched row.
 */
#include "timing/BibTyping.h"

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"
#include "timing/FinishList.h"
#include "timing/FinishTexts.h"

namespace kestrelon {
namespace {

// The entry under the cursor, appended (and committed) when the cursor is past the last one.
FinishRecord* entryForTyping(Document& document, Operator& op) {
    Competition& c = document.competition();
    if (FinishRecord* entry = entryAtCursor(c)) return entry;
    FinishRecord* entry = appendFinishEntry(c, op);
    if (!entry) return nullptr;
    // The new entry is last, so the cursor is set to its index and the row is committed before a
    // number goes into it.
    finishCursor(c) = c.finish.count() - 1;
    document.commit(Change().touchRecord(TableKind::Finish, finishCursor(c)).touchView());
    return entry;
}

int numberToStore(const Competition& c, int row, int typed, Operator& op) {
    int bib = typed;
    // Relay numbering; 0 clears the number and is no team.
    if (c.settings.relay && c.settings.padBibToFour && typed > 0 && typed < 1000) {
        bib = relayNumberedBib(c.finish, row, typed);
    }
    if (bib > kMaxEnteredBib) {
        bib = kMaxEnteredBib;
        op.message(lang(row::kBibTooLarge));
    }
    return bib;
}

}  // namespace

void BibTyping::digit(Competition& c, int digit, Operator& op) {
    // Appending stops once the number reaches 3000: 2999 followed by a 9 gives 29,999.
    if (m_typing) {
        // Five digits at most, and never above 29,999.
        if (m_number < 3000) m_number = m_number * 10 + digit;
        return;
    }
    // A first digit is allowed only when there is no entry at the cursor or its entry has no
    // number; a numbered entry is edited through Enter.
    if (const FinishRecord* entry = entryAtCursor(c); entry && entry->bib != 0) {
        op.message(lang(row::kBusy));
        return;
    }
    m_typing = true;
    m_number = digit;
}

void BibTyping::backspace() {
    if (m_typing) m_number /= 10;
}

void BibTyping::escape() { m_typing = false; }

std::optional<BibEntered> BibTyping::enter(Document& document, Operator& op) {
    Competition& c = document.competition();
    FinishRecord* entry = entryForTyping(document, op);
    if (!entry) return std::nullopt;  // full list: the typed number stays on screen
    // The first Enter loads the stored number, so later digits append to it and Backspace trims
    // it.
    if (!m_typing) {
        m_typing = true;
        m_number = entry->bib;
        return std::nullopt;
    }
    // The row is read before the cursor moves down, so the commit and the result name the stored
    // row.
    const int row = finishCursor(c);
    const int bib = numberToStore(c, row, m_number, op);
    entry->bib = static_cast<std::uint16_t>(bib);
    m_typing = false;
    moveFinishCursorDown(c);
    document.commit(Change().touchRecord(TableKind::Finish, row).touchView());
    return BibEntered{row, bib};
}

}  // namespace kestrelon
