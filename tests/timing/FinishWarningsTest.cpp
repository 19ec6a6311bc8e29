// Which finish lines the operator is warned about, and the note in both languages.
#include <gtest/gtest.h>

#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "support/FinishFixtures.h"
#include "timing/FinishWarnings.h"

using namespace kestrelon;
using test::addFinish;
using test::addRunner;
using test::hms;
using Kind = FinishWarning::Kind;

// Only two kinds of finish row earn a warning: a bib with no runner, and a bib seen again.
// Unnumbered rows, first crossings and gate rows get none.
TEST(FinishWarnings, NumbersWithoutRunnerAndRepeatedCrossingsAreWarnedAboutNothingElse) {
    Competition c;
    addRunner(c, 101);
    addRunner(c, 102);
    addFinish(c, 101, hms(10, 0, 0));   // 0 first crossing of 101
    addFinish(c, 999, hms(10, 0, 5));   // 1 no runner
    addFinish(c, 0, hms(10, 0, 9));     // 2 not numbered yet
    addFinish(c, 102, hms(10, 1, 0));   // 3 first crossing of 102
    addFinish(c, 101, hms(10, 2, 0));   // 4 second crossing of 101
    // Although it was typed with time 0, this entry still counts as the third crossing.
    addFinish(c, 101, 0);               // 5 third, typed before its stamp
    FinishRecord& gate = addFinish(c, 0, hms(10, 3, 0));  // 6 start-gate message
    // With the gate bit set, the row gets no warning, whatever the other bits hold.
    gate.bib = kFinishGateBit | 0x7F00;
    // The runners and entries were added directly, so the indexes are rebuilt before any warning
    // is looked up.
    Document::rebuildIndexes(c);

    struct Case {
        int row;
        Kind kind;
        int bib;
        int crossing;
    };
    // Every None case has bib and crossing 0. For a repeat, crossing counts the rows with that bib
    // up to and including this one: row 4 is the second 101 and row 5 the third.
    const Case cases[] = {
        {0, Kind::None, 0, 0},
        {1, Kind::NoRunner, 999, 0},
        {2, Kind::None, 0, 0},
        {3, Kind::None, 0, 0},
        {4, Kind::RepeatedCrossing, 101, 2},
        {5, Kind::RepeatedCrossing, 101, 3},
        {6, Kind::None, 0, 0},
        {7, Kind::None, 0, 0},  // past the last line
    };
    for (const Case& expected : cases) {
        const FinishWarning w = finishWarningAt(c, expected.row);
        EXPECT_EQ(w.kind, expected.kind) << "row " << expected.row;
        EXPECT_EQ(w.bib, expected.bib) << "row " << expected.row;
        EXPECT_EQ(w.crossing, expected.crossing) << "row " << expected.row;
    }
}

TEST(FinishWarnings, TheNoteIsShortAndInTheUsersLanguage) {
    const FinishWarning noRunner{Kind::NoRunner, 999, 0};
    const FinishWarning second{Kind::RepeatedCrossing, 101, 2};
    const FinishWarning third{Kind::RepeatedCrossing, 101, 3};
    // The language is set on the shared current table, so each note follows the last apply call.
    LanguageTable::current().apply(LanguageChoice::English);
    EXPECT_EQ(finishWarningText(noRunner), "bib 999: no runner");
    // Crossing 2 is worded as "second"; from 3 on, the number itself is printed.
    EXPECT_EQ(finishWarningText(second), "bib 101: second crossing");
    EXPECT_EQ(finishWarningText(third), "bib 101: crossing 3");
    // A value-initialized warning gives an empty note.
    EXPECT_EQ(finishWarningText({}), "");
    LanguageTable::current().apply(LanguageChoice::Russian);
    // Russian notes come back in CP1251 and are converted to UTF-8 so they can be compared with
    // the literals.
    EXPECT_EQ(cp1251ToUtf8(finishWarningText(noRunner)), "номер 999: нет участника");
    EXPECT_EQ(cp1251ToUtf8(finishWarningText(second)), "номер 101: второе пересечение");
    EXPECT_EQ(cp1251ToUtf8(finishWarningText(third)), "номер 101: пересечение 3");
}
