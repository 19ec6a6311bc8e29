/*
 * Checks how addGroupPages spreads one group's rows over pages and where it puts the heading,
 * rule, column header, rows, footer, signatures and page numbers, in millimetres, in portrait and
 * landscape. It also checks that Page pen moves draw from the last pen position. groupOf builds a
 * group with numbered rows and one footer line; find looks a text up by its exact string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "reports/PageFrame.h"

namespace kestrelon {
namespace {

// Rows are "row 1" to "row N"; zero rows gives a group with only its header and footer.
PageGroup groupOf(int rows, const char* name = "M21") {
    PageGroup group;
    group.name = name;
    group.columnHeader = "  # Name";
    for (int i = 1; i <= rows; ++i) group.rows.push_back("row " + std::to_string(i));
    group.footer = {"footer"};
    return group;
}

// Returns the first text equal to the string, or nullptr when there is none.
const PageText* find(const Page& page, const std::string& text) {
    for (const PageText& t : page.texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

TEST(PageFrame, RowsPerPageAndPageNumbers) {
    struct Case {
        int rows;
        bool landscape;
        std::vector<std::string> pageNumbers;
    };
    // Portrait holds 60 rows a page and landscape 30: 61 portrait or 60 landscape rows need two
    // pages, and an empty group still gets one page.
    const Case cases[] = {
        {60, false, {"Page 1/1"}},
        {61, false, {"Page 1/2", "Page 2/2"}},
        {60, true, {"Page 1/2", "Page 2/2"}},
        {30, true, {"Page 1/1"}},
        {0, false, {"Page 1/1"}},
    };
    for (const Case& test : cases) {
        EventSettings settings{};
        PageDocument document;
        document.landscape = test.landscape;
        addGroupPages(document, groupOf(test.rows), settings);
        ASSERT_EQ(document.pages.size(), test.pageNumbers.size()) << test.rows << " " << test.landscape;
        for (std::size_t p = 0; p < document.pages.size(); ++p) {
            const PageText* number = find(document.pages[p], test.pageNumbers[p]);
            ASSERT_NE(number, nullptr) << test.pageNumbers[p];
            EXPECT_EQ(number->xMm, 170);
            EXPECT_EQ(number->yMm, 1);
        }
    }
}

TEST(PageFrame, PositionsOfHeadingRowsFooterAndSignatures) {
    EventSettings settings{};
    setFieldText(settings.date, "18.05.2025");
    setFieldText(settings.chiefJudge, "Judge");
    PageDocument document;
    addGroupPages(document, groupOf(61, "LongCategoryName"), settings);
    const Page& first = document.pages[0];
    // The group name is cut to 10 characters ("LongCatego") before the date.
    const PageText* heading = find(first, "LongCatego 18.05.2025");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font, PageFont::Heading);
    EXPECT_EQ(heading->xMm, 1);
    EXPECT_EQ(heading->yMm, 10);
    ASSERT_EQ(first.rules.size(), 1u);
    EXPECT_EQ(first.rules[0].y1Mm, 18);
    EXPECT_EQ(first.rules[0].x2Mm, 300);
    EXPECT_EQ(find(first, "  # Name")->yMm, 20);
    EXPECT_EQ(find(first, "row 1")->yMm, 24);
    // Rows start at 24 mm and step 4 mm, so row 60 lies at 260 mm.
    EXPECT_EQ(find(first, "row 60")->yMm, 24 + 59 * 4);
    EXPECT_EQ(find(first, "footer"), nullptr);

    const Page& second = document.pages[1];
    EXPECT_EQ(find(second, "row 61")->yMm, 24);
    // The footer follows the last row one step down, at 28 mm, and the judge's signature one step
    // further, at 32 mm.
    EXPECT_EQ(find(second, "footer")->yMm, 28);
    const std::string judge = signatureLine(utf8ToCp1251("Главный судья"), "Judge");
    // Here the label and the name are 35 spaces apart.
    EXPECT_EQ(judge, utf8ToCp1251("Главный судья") + std::string(5 + 30, ' ') + "Judge");
    EXPECT_EQ(find(second, judge)->yMm, 32);

    PageDocument landscape;
    landscape.landscape = true;
    addGroupPages(landscape, groupOf(2), settings);
    // Landscape rows start at 26 mm and step 6 mm.
    EXPECT_EQ(find(landscape.pages[0], "row 1")->yMm, 26);
    EXPECT_EQ(find(landscape.pages[0], "row 2")->yMm, 32);
}

TEST(PageModel, PenMovesDrawFromThePenPosition) {
    Page page;
    page.moveToMm(10, 20);
    page.lineToMm(30, 20);
    page.lineToMm(30, 40);
    ASSERT_EQ(page.rules.size(), 2u);
    // The second rule starts at (30, 20), where the first one ended, not at the moveToMm point.
    EXPECT_EQ(page.rules[1].x1Mm, 30);
    EXPECT_EQ(page.rules[1].y1Mm, 20);
    EXPECT_EQ(page.rules[1].y2Mm, 40);
}

}  // namespace
}  // namespace kestrelon
