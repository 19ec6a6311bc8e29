/*
 * Tests the qualification table lookups and the qualification block that rankSections builds when
 * options.qualification is on. makeCategory builds a competition holding one category whose
 * runners all start at kStart and finish after their results. qualifySection ranks that
 * competition and returns its single section. footer and marks turn the section's CP1251 texts
 * into UTF-8 so they can be compared with Cyrillic literals. The level is summed from the ten best
 * ranks and mapped to a table row, whose percentages of the winner's time decide each runner's
 * rank text and title mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/Qualification.h"
#include "evaluation/ResultSections.h"
#include "support/FinishFixtures.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Every runner starts at 10:00:00, so a result equals its finish time minus this.
constexpr std::uint32_t kStart = hms(10, 0, 0);

// A category of runners with the given ranks; runner i (from 0) runs 1:00:00 + i minutes.
struct Category {
    // One runner per entry: entry i gets bib i + 1 and rank ranks[i].
    std::vector<int> ranks;
    QualificationMode mode = QualificationMode::Any;
    int msPlaces = 0;
    int kmsPlaces = 0;
    std::vector<std::uint32_t> results = {};  // overrides the default results when given
};

std::unique_ptr<Competition> makeCategory(const Category& spec) {
    auto c = std::make_unique<Competition>();
    CategoryRecord& category = *c->categories.append();
    category.id = 1;
    setFieldText(category.name, "M21");
    // The mode's integer value is stored one bit left in the category flags, so bit 0 stays clear.
    category.flags = static_cast<std::uint8_t>(static_cast<int>(spec.mode) << 1);
    category.msPlaces = static_cast<std::int8_t>(spec.msPlaces);
    category.kmsPlaces = static_cast<std::int8_t>(spec.kmsPlaces);
    for (std::size_t i = 0; i < spec.ranks.size(); ++i) {
        const int bib = static_cast<int>(i) + 1;
        RunnerRecord& r = addRunner(*c, bib, 1, kStart);
        r.rank = static_cast<std::uint8_t>(spec.ranks[i]);
        const std::uint32_t result =
            i < spec.results.size() ? spec.results[i] : hms(1, 0, 0) + static_cast<std::uint32_t>(i) * 6000u;
        addFinish(*c, bib, kStart + result);
    }
    return c;
}

// Every test here builds a single category, so exactly one section is expected and its front is
// returned.
ResultSection qualifySection(Competition& c) {
    RankOptions options;
    options.qualification = true;
    SilentOperator op;
    auto sections = rankSections(c, BonusLegs{}, options, op);
    EXPECT_EQ(sections.size(), 1u);
    return sections.front();
}

std::vector<std::string> footer(const ResultSection& s) {
    std::vector<std::string> lines;
    for (const std::string& line : s.qualification->footer) lines.push_back(cp1251ToUtf8(line));
    return lines;
}

std::vector<std::string> marks(const ResultSection& s) {
    std::vector<std::string> out;
    for (const SectionRunner& r : s.runners) {
        // The mark is the rank text followed by the title mark, as " I   " + " МС  " giving " I
        // МС  ".
        out.push_back(cp1251ToUtf8(r.qualification.rankText + r.qualification.titleMark));
    }
    return out;
}

TEST(QualificationTable, LevelsFindTheirRows) {
    // Boundaries of the row lookup: 100000 and above give row 0 and 99999 gives row 1. 12000 gives
    // row 12 but 11999 gives row 13. 700 is the last row, 30, and anything below it gives -1.
    const std::pair<int, int> rows[] = {{100001, 0}, {100000, 0}, {99999, 1}, {12000, 12}, {11999, 13},
                                        {2300, 23},  {2299, 24},  {700, 30},   {699, -1},   {0, -1}};
    for (const auto& [level, row] : rows) EXPECT_EQ(qualificationRow(level), row) << level;
}

TEST(QualificationTable, LevelCountsTheTenBestRanksOnly) {
    std::array<int, 11> counts{};
    counts[RankMs] = 3;      // 30000
    counts[RankAdult1] = 4;  // 10000
    counts[RankYouth1] = 5;  // only 3 counted: 900
    int taken = 0;
    EXPECT_EQ(qualificationLevel(counts, taken), 40900);
    EXPECT_EQ(taken, 10);
    std::array<int, 11> few{};
    // Nine КМС are fewer than ten, so all nine are taken: 9 × 5000 = 45000.
    few[RankKms] = 9;
    EXPECT_EQ(qualificationLevel(few, taken), 45000);
    EXPECT_EQ(taken, 9);
}

TEST(Qualify, TooFewOrUnrankedFieldsAreNotRanked) {
    // Three separate routes to an unranked field. Each must end with mode Off, the single footer
    // line and a blank five-space mark.
    const Category cases[] = {
        {std::vector<int>(9, RankMs)},    // nine finishers
        {std::vector<int>(10, RankNone)},  // ten finishers, nobody holds a rank: level 0
        {std::vector<int>(10, RankYouth3)},  // level 1000 but mode off
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Category spec = cases[i];
        // The third case would reach a row, since 1000 is above 700, so its mode is forced Off on
        // the copy to show that switching the mode off is enough.
        if (i == 2) spec.mode = QualificationMode::Off;
        auto c = makeCategory(spec);
        const ResultSection s = qualifySection(*c);
        ASSERT_TRUE(s.qualification) << i;
        EXPECT_EQ(s.qualification->mode, QualificationMode::Off) << i;
        EXPECT_EQ(footer(s), std::vector<std::string>{"Ранг не определялся"}) << i;
        EXPECT_EQ(marks(s).front(), "     ") << i;
    }
}

TEST(Qualify, TenMasterHoldersGiveOneLineOfI) {
    // msPlaces 1 and kmsPlaces 3 give place 1 the МС title and places 2 to 3 the КМС title, as the
    // footer line "2 - 3" shows.
    auto c = makeCategory({std::vector<int>(10, RankMs), QualificationMode::Any, 1, 3});
    const ResultSection s = qualifySection(*c);
    EXPECT_EQ(s.qualification->level, 100000);
    EXPECT_EQ(s.qualification->row, 0);
    // Winner 1:00:00; 136 % is 1:21:36. Runners 0..9 run 1:00..1:09, all within it.
    EXPECT_EQ(footer(s), (std::vector<std::string>{"Класс дистанции   - МС  ", "Квалификационный уровень - 1000.0 баллов",
                                                   "МС     - 1 место", "КМС    - 2 - 3 место",
                                                   "I      - 136%  -   1:21:36"}));
    const std::vector<std::string> got = marks(s);
    EXPECT_EQ(got[0], " I    МС  ");
    EXPECT_EQ(got[1], " I    KМС ");  // Latin K
    EXPECT_EQ(got[2], " I    KМС ");
    // Place 4 is past the КМС places, so only the rank text remains.
    EXPECT_EQ(got[3], " I   ");
}

TEST(Qualify, YouthOnlyTurnsAdultRanksIntoIyu) {
    // Eight I and two unranked: level 20000, row 10 (106 / 121 / 139 %, I / II / III).
    std::vector<int> ranks(8, RankAdult1);
    ranks.resize(10, RankNone);
    Category spec{ranks, QualificationMode::YouthOnly};
    // Percentages of the 1:00:00 winner: 106 % gives 1:03:36, 121 % gives 1:12:36 and 139 % gives
    // 1:23:24. Runner 2 at 1:15:00 misses 121 % but is within 139 %, and in youth-only mode every
    // title reads Iю.
    spec.results = {hms(1, 0, 0), hms(1, 5, 0), hms(1, 15, 0), hms(1, 30, 0), hms(1, 40, 0),
                    hms(1, 41, 0), hms(1, 42, 0), hms(1, 43, 0), hms(1, 44, 0), hms(1, 45, 0)};
    auto c = makeCategory(spec);
    const ResultSection s = qualifySection(*c);
    EXPECT_EQ(s.qualification->level, 20000);
    EXPECT_EQ(footer(s), (std::vector<std::string>{"Класс дистанции   - Iю  ",
                                                   "Квалификационный уровень - 200.0 баллов",
                                                   "Iю     - 106%  -   1:03:36", "Iю     - 121%  -   1:12:36",
                                                   "Iю     - 139%  -   1:23:24"}));
    const std::vector<std::string> got = marks(s);
    EXPECT_EQ(got[0], " Iю  ");
    EXPECT_EQ(got[2], " Iю  ");
    EXPECT_EQ(got[3], "     ");  // 1:30:00 is over every qualifying time
}

TEST(Qualify, AdultOnlyHidesAFulfilledIyu) {
    // Eight III (4800) and two IIIю (200): level 5000, row 18 (115 / 136 / 160 %, III / Iю / IIю).
    std::vector<int> ranks(8, RankAdult3);
    // Adult III counts 600 each and IIIю 100 each: 4800 + 200 = 5000.
    ranks.push_back(RankYouth3);
    ranks.push_back(RankYouth3);
    Category spec{ranks, QualificationMode::AdultOnly};
    spec.results = {hms(1, 0, 0), hms(1, 10, 0), hms(1, 20, 0)};
    // Runners 3 to 9 finish from 1:50:00 on, beyond every qualifying time.
    for (int m = 50; m < 57; ++m) spec.results.push_back(hms(1, m, 0));
    auto c = makeCategory(spec);
    const ResultSection s = qualifySection(*c);
    EXPECT_EQ(s.qualification->row, 18);
    EXPECT_EQ(footer(s), (std::vector<std::string>{"Класс дистанции   - III ",
                                                   "Квалификационный уровень - 50.0 баллов",
                                                   "III    - 115%  -   1:09:00", "", ""}));
    const std::vector<std::string> got = marks(s);
    EXPECT_EQ(got[0], " III ");
    EXPECT_EQ(got[2], "     ");  // 1:20:00 fulfils Iю (within 136 %), hidden in adult-only mode
}

TEST(Qualify, OutOfCompetitionCountsForTheLevelButEarnsNoTitle) {
    // msPlaces 2 with no КМС places, so the first two valid places get МС.
    auto c = makeCategory({std::vector<int>(10, RankMs), QualificationMode::Any, 2, 0});
    c->runners[0].outOfCompetition = 1;  // counted for the level, but no place and no title
    const ResultSection s = qualifySection(*c);
    EXPECT_EQ(s.qualification->level, 100000);
    const std::vector<std::string> got = marks(s);
    // Runner 0 is the fastest but out of competition, so he keeps the rank text without a title.
    // Bibs 2 and 3 then take places 1 and 2 with МС.
    EXPECT_EQ(got[0], " I   ");
    EXPECT_EQ(got[1], " I    МС  ");
    EXPECT_EQ(got[2], " I    МС  ");
    EXPECT_EQ(got[3], " I   ");
}

}  // namespace
