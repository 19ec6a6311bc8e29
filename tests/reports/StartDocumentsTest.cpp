// Extracts per club, runner cards and the relay start list.

#include <gtest/gtest.h>

#include <string>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "reports/StartDocuments.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;

namespace {

// Each test starts from one course with controls 31, 45 and 32, a category M21 on it with four
// different fees, and one club with a representative. The Russian table is applied first, so
// lang() and the printed labels are the Russian ones.
struct StartDocuments : ::testing::Test {
    Competition c;
    test::ScriptedOperator op;
    CategoryRecord* category = nullptr;
    CourseRecord* course = nullptr;
    ClubRecord* club = nullptr;

    void SetUp() override {
        LanguageTable::current().apply(LanguageChoice::Russian);
        course = c.addCourse(op);
        course->controlCount = 3;
        course->controls[0] = 31;
        course->controls[1] = 45;
        course->controls[2] = 32;
        category = c.addCategory(op);
        setFieldText(category->name, "M21");
        category->courseId = static_cast<std::int16_t>(course->id);
        category->feeRentNormal = 300;
        category->feeRentReduced = 150;
        category->feeOwnNormal = 250;
        category->feeOwnReduced = 100;
        club = c.addClub(op);
        setFieldText(club->name, "<Club>");
        setFieldText(club->representative, "Rep");
    }
    // Adds a runner named "R" plus the bib to the fixture's category and club; feeFlags picks
    // which of the four category fees applies.
    RunnerRecord& runner(int bib, int feeFlags) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, "R" + std::to_string(bib));
        r->bib = static_cast<std::uint16_t>(bib);
        r->feeFlags = static_cast<std::uint8_t>(feeFlags);
        r->categoryId = static_cast<std::int16_t>(category->id);
        r->clubId = static_cast<std::int16_t>(club->id);
        return *r;
    }
    // Substring search over every text of every page; a document with no pages gives false.
    static bool pageHas(const PageDocument& d, const std::string& text) {
        for (const Page& p : d.pages) {
            for (const PageText& t : p.texts) {
                if (t.text.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }
};

}  // namespace

// Worked from the cases: 1234 splits into the rest 234 and the thousands digit 1 as the leg,
// giving "234.1". The rest is right-aligned in three characters, and a bib under 1000 gets leg 0.
TEST(RelayNumber, ThousandsBecomeTheLeg) {
    EXPECT_EQ(relayNumber(1234), "234.1");
    EXPECT_EQ(relayNumber(2005), "  5.2");
    EXPECT_EQ(relayNumber(17), " 17.0");
}

TEST_F(StartDocuments, ExtractsSumFeesByFlagsAndCountRentedCards) {
    // Indexed by flags: 0 rented normal, 1 rented reduced, 2 own normal, 3 own reduced. So bit 0
    // picks the reduced fee and bit 1 the own card, and the four runners together owe
    // 300+150+250+100 = 800.
    const int fees[] = {300, 150, 250, 100};
    for (int flags = 0; flags < 4; ++flags)
        EXPECT_EQ(runnerFee(*category, runner(1001 + flags, flags)), fees[flags]);
    ExtractOptions o;
    o.fees = true;
    o.relayNumbers = true;
    const auto extracts = clubExtracts(c, o);
    ASSERT_EQ(extracts.size(), 1u);
    EXPECT_EQ(extracts[0].fees, 800);
    EXPECT_EQ(extracts[0].rentedCards, 2);  // flags 0 and 1: no own card
    // With relayNumbers set, bib 1001 in the first row is shown as relay number "  1.1".
    EXPECT_NE(extracts[0].rows[0].find("  1.1"), std::string::npos);
    EXPECT_NE(extracts[0].rows[0].find(lang(498)), std::string::npos);  // "аренда"
    EXPECT_EQ(extracts[0].rows[2].find(lang(498)), std::string::npos);  // own card

    o.signature = true;
    const PageDocument pages = extractPages(c, o);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_TRUE(pageHas(pages, utf8ToCp1251("Стартовый взнос: 800")));
    EXPECT_TRUE(pageHas(pages, utf8ToCp1251("Арендованных ЧИПов: 2")));
    // The signature option prints the representative's name between slashes, padded with blanks.
    EXPECT_TRUE(pageHas(pages, "/Rep                   /"));

    // Fresh options with only onlyMarkedClubs set: the one club is not marked, so no page is made,
    // and the message for that case is checked.
    ExtractOptions marked;
    marked.onlyMarkedClubs = true;
    EXPECT_TRUE(extractPages(c, marked).pages.empty());
    EXPECT_EQ(cp1251ToUtf8(nothingToPrintMessage()),
              "Печать отменена:\nНет ни одного участника или коллектива!");
}

TEST_F(StartDocuments, RunnerCardCellsAndTheirLabels) {
    runner(7, 0);
    RunnerCardOptions o;
    o.label = CellLabel::Both;
    const PageDocument fromCourse = runnerCardPages(c, o);
    ASSERT_EQ(fromCourse.pages.size(), 1u);
    // CellLabel::Both shows a cell's position and its code: "2(45)" is the course's second
    // control.
    EXPECT_TRUE(pageHas(fromCourse, "2(45)"));
    EXPECT_TRUE(pageHas(fromCourse, "\xB9    7 R7"));
    EXPECT_EQ(fromCourse.pages[0].rules.size(),
              3u * 4 + 1);  // four sides per cell and the card's line
    // Cells are no longer taken from the course, and only control codes label them.
    o.cellsFromCourse = false;
    o.cellCount = 4;
    o.label = CellLabel::ControlCode;
    const PageDocument typed = runnerCardPages(c, o);
    EXPECT_EQ(typed.pages[0].rules.size(), 6u * 4 + 1);  // two reserve cells
    EXPECT_TRUE(pageHas(typed, "31"));
    // Twenty more runners, printed with default options, need more than one page.
    for (int i = 0; i < 20; ++i) runner(100 + i, 0);
    EXPECT_GT(runnerCardPages(c, {}).pages.size(), 1u);
}

// Runners are added in reverse bib order, yet R1001 must come first. The club name may appear only
// escaped, in the team heading.
TEST_F(StartDocuments, RelayStartListByTeamsEscaped) {
    runner(1002, 0).heat = 2;
    runner(1001, 0).heat = 1;
    const std::string html = relayStartListHtml(c, false, true).text();
    EXPECT_EQ(html.find("<Club>"), std::string::npos);
    EXPECT_NE(html.find(utf8ToCp1251("\r\n<h2>Команда: &lt;Club&gt;</h2>")), std::string::npos);
    const std::size_t leg1 = html.find("   1.1 R1001");
    const std::size_t leg2 = html.find("   2.1 R1002");
    EXPECT_NE(leg1, std::string::npos);
    EXPECT_LT(leg1, leg2);
    EXPECT_TRUE(html.ends_with("\r\n</pre></body></html>\r\n"));
}
