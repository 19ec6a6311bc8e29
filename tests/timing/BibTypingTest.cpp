/*
 * Tests the finish desk's typing of bibs, feeding keys to BibTyping as a string and checking the
 * number left in the finish-list row at the cursor. The table test builds a fresh document and
 * operator for each case, with the relay and padding settings, the rows above the cursor and an
 * optional entry at the cursor. Each case's ScriptedOperator checks on destruction that the
 * expected message was shown. The other tests check what Enter returns and changes: lap counts,
 * the cursor, the modified flag, and the empty row appended when typing past the end, which the
 * next stamp then fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timing/BibTyping.h"
#include "core/document/Document.h"
#include "timing/FinishList.h"
#include "support/FinishFixtures.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Keys: digits, 'b' Backspace, 'e' Esc, '\n' Enter.
std::optional<BibEntered> press(BibTyping& typing, Document& document, Operator& op, std::string_view keys) {
    // Stays empty unless an Enter is pressed, and a later Enter replaces an earlier result.
    // Characters other than digits, 'b', 'e' and newline are ignored.
    std::optional<BibEntered> entered;
    for (char key : keys) {
        // Digits get the competition and the operator because a digit can be refused with a
        // message, as in the "busy entry" case.
        if (key >= '0' && key <= '9') typing.digit(document.competition(), key - '0', op);
        if (key == 'b') typing.backspace();
        if (key == 'e') typing.escape();
        if (key == '\n') entered = typing.enter(document, op);
    }
    return entered;
}

struct Case {
    const char* what;
    bool relay;
    bool pad;
    std::vector<int> above;  // entries before the cursor row
    // With -1 no row exists at the cursor, so typing targets the position one past the last entry.
    int atCursor;            // number already in the cursor entry; -1 = cursor past the last entry
    const char* keys;
    int stored;              // number in the cursor row afterwards
    const char* message;     // expected message, or nullptr
};

// Worked example from the relay cases: with rows 1015, 7 and 2015 above the cursor, typing 15 is
// expected to store 3015. With only 7 above, it stores 1015. Without padToFour, or without the
// relay flag, 15 stays 15. In "relay clamp", 29 earlier crossings of 15 would give a number past
// the limit, so the case expects 29999 and the limit message.
const Case kCases[] = {
    {"plain number", false, false, {}, -1, "15\n", 15, nullptr},
    {"relay numbering", true, true, {1015, 7, 2015}, 0, "15\n", 3015, nullptr},
    {"relay first crossing", true, true, {7}, 0, "15\n", 1015, nullptr},
    {"relay without padding", true, false, {1015}, 0, "15\n", 15, nullptr},
    {"padding needs the relay flag", false, true, {1015}, 0, "15\n", 15, nullptr},
    {"relay number typed in full", true, true, {1015}, 0, "2015\n", 2015, nullptr},
    {"relay 0 clears", true, true, {0, 0}, 0, "0\n", 0, nullptr},
    {"fifth digit refused at 3000", false, false, {}, 0, "30000\n", 3000, nullptr},
    {"five digits below 3000", false, false, {}, 0, "29999\n", 29999, nullptr},
    {"backspace", false, false, {}, 0, "123b\n", 12, nullptr},
    {"escape drops the number", false, false, {}, 0, "12e", 0, nullptr},
    {"busy entry refuses a digit", false, false, {}, 5, "7", 5, "Занято"},
    {"enter edits the number", false, false, {}, 7, "\n3\n", 73, nullptr},
    {"clamp on enter", false, false, {}, 40000, "\n\n", 29999, "превышает максимально"},
    {"relay clamp", true, true, std::vector<int>(29, 15), 0, "15\n", 29999, "превышает максимально"},
};

TEST(BibTyping, KeySequences) {
    for (const Case& k : kCases) {
        // Each case gets its own Document and ScriptedOperator, so an expected message unmet in
        // one case fails that case and cannot leak into the next.
        SCOPED_TRACE(k.what);
        Document document;
        Competition& c = document.competition();
        ScriptedOperator op;
        if (k.message) op.expectMessage(k.message);
        c.settings.relay = k.relay;
        c.settings.padBibToFour = k.pad;
        // Rows above the cursor are stamped at 10:00:00, the cursor row at 10:05:00. Only the
        // order of the rows matters here.
        for (int bib : k.above) addFinish(c, bib, hms(10, 0, 0));
        if (k.atCursor >= 0) addFinish(c, k.atCursor, hms(10, 5, 0));
        // The cursor sits on the row right after the rows above. With atCursor -1 that row does
        // not exist.
        finishCursor(c) = static_cast<int>(k.above.size());
        BibTyping typing;
        press(typing, document, op, k.keys);
        // Every sequence ends with Enter, Esc or a refused digit, so typing must be closed
        // afterwards.
        EXPECT_FALSE(typing.typing());
        // at() can give null when no row exists at the cursor, as in "escape drops the number";
        // that case compares as 0.
        const FinishRecord* entry = c.finish.at(static_cast<int>(k.above.size()));
        EXPECT_EQ(entry ? entry->bib : 0, k.stored);
    }
}

// Runner 7 already has a finish row, so storing 7 in row 1 makes two crossings and lapCount[7]
// becomes 2. Enter then moves the cursor from 1 to 2 and marks the competition modified.
TEST(BibTyping, EnterStoresCountsLapsAndMovesDown) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addRunner(c, 7);
    addFinish(c, 7, hms(10, 0, 0));
    addFinish(c, 0, hms(10, 1, 0));
    finishCursor(c) = 1;
    BibTyping typing;
    const std::optional<BibEntered> entered = press(typing, document, op, "7\n");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->row, 1);
    EXPECT_EQ(entered->bib, 7);
    EXPECT_EQ(c.lapCount[7], 2);
    EXPECT_EQ(finishCursor(c), 2);
    EXPECT_TRUE(c.modified);
    EXPECT_FALSE(typing.typing());
}

// With the cursor one past the only row, Enter appends a row with bib 44 and time 0. The next
// stampCrossing fills that row and returns its index, 1.
TEST(BibTyping, NumberTypedPastTheEndIsAppendedAndTheNextStampFillsIt) {
    Document document;
    Competition& c = document.competition();
    ScriptedOperator op;
    addFinish(c, 3, hms(10, 0, 0));
    finishCursor(c) = 1;
    BibTyping typing;
    EXPECT_TRUE(press(typing, document, op, "44\n"));
    ASSERT_EQ(c.finish.count(), 2);
    EXPECT_EQ(c.finish[1].bib, 44);
    EXPECT_EQ(c.finish[1].time, 0u);
    EXPECT_EQ(stampCrossing(document, hms(10, 2, 0), false, op), 1);
}

}  // namespace
