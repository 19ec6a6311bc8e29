// The start list: sections and their order, the row formats, escaping, and the printed pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"
#include "reports/StartList.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;

namespace {

// Each test starts from one course, a category М21 on it and one club with a representative. Names
// are stored as CP1251 bytes, hence the utf8ToCp1251 calls, and the Russian table supplies the
// column headings.
struct StartListFixture : ::testing::Test {
    Competition c;
    test::ScriptedOperator op;
    CategoryRecord* m21 = nullptr;
    ClubRecord* club = nullptr;

    void SetUp() override {
        LanguageTable::current().apply(LanguageChoice::Russian);
        CourseRecord* course = c.addCourse(op);
        setFieldText(course->name, "D1");
        m21 = c.addCategory(op);
        setFieldText(m21->name, utf8ToCp1251("М21"));
        m21->courseId = static_cast<std::int16_t>(course->id);
        club = c.addClub(op);
        setFieldText(club->name, utf8ToCp1251("Азимут"));
        setFieldText(club->representative, utf8ToCp1251("Петров П."));
    }
    // The start time goes through textToTime, which accepts both "10:01" and "10:03:00".
    RunnerRecord& runner(const char* nameUtf8, int bib, const char* start) {
        RunnerRecord* r = c.addRunner(op);
        setFieldText(r->name, utf8ToCp1251(nameUtf8));
        r->bib = static_cast<std::uint16_t>(bib);
        r->startTime = textToTime(start);
        r->categoryId = static_cast<std::int16_t>(m21->id);
        r->clubId = static_cast<std::int16_t>(club->id);
        return *r;
    }
};

// A UTF-8 text padded with blanks to n characters.
std::string pad(const char* utf8, std::size_t n) {
    // The padding is done on the CP1251 form, where each Cyrillic letter is one byte, so n counts
    // characters; in UTF-8, "Азимут" takes 12 bytes. Example: pad("Азимут", 20) adds 14 blanks. A
    // text longer than n is kept whole.
    std::string cp = utf8ToCp1251(utf8);
    cp.resize(std::max(n, cp.size()), ' ');
    return cp1251ToUtf8(cp);
}

}  // namespace

// Runners are added with bibs 30, 20 and 25. Sorted by start time and then by bib, the two 10:01
// runners give 20 and 25, and 30 at 10:02 follows. The extra category with no runners must give no
// section.
TEST_F(StartListFixture, RunnersByStartTimeThenNumberAndEmptySectionsLeftOut) {
    runner("Третий", 30, "10:02");
    runner("Второй", 20, "10:01");
    runner("Первый", 25, "10:01");
    c.addCategory(op);  // no runners: no section
    const auto sections = startListSections(c, {});
    ASSERT_EQ(sections.size(), 1u);
    std::vector<int> bibs;
    for (const RunnerRecord* r : sections[0].runners) bibs.push_back(r->bib);
    EXPECT_EQ(bibs, (std::vector<int>{20, 25, 30}));

    // Marking the first runner added keeps just that one when only marked runners are wanted.
    // Asking for marked groups as well drops the whole section.
    c.runners[0].marked = 1;
    StartListOptions marked;
    marked.onlyMarkedRunners = true;
    EXPECT_EQ(startListSections(c, marked)[0].runners.size(), 1u);
    marked.onlyMarkedGroups = true;  // the category is not marked
    EXPECT_TRUE(startListSections(c, marked).empty());
}

TEST_F(StartListFixture, RowFormatsOfPaperAndHtml) {
    RunnerRecord& r = runner("Иванов Иван", 7, "10:03:00");
    r.birthYear = 1990;
    r.cardNumber = 2001234;
    r.outOfCompetition = 1;
    setFieldText(r.comment, "x");
    StartListOptions o;
    // Expected fields: place right-aligned in four, name padded to 25, club to 20, four blanks for
    // the missing rank, then bib, birth year, start time, "в/к" for out of competition, and six
    // trailing blanks.
    const std::string name = pad("Иванов Иван", 25), club20 = pad("Азимут", 20), noRank = "    ";
    EXPECT_EQ(cp1251ToUtf8(startListRow(c, r, 1, o, false)), "   1 " + name + " " + club20 + " " +
                                                                 noRank + " " + "    7 " + "1990 " +
                                                                 "10:03:00 " + "в/к " + "      ");
    // Here the last argument only narrows the bib column by one: "   7 " instead of "    7 ".
    EXPECT_EQ(cp1251ToUtf8(startListRow(c, r, 1, o, true)), "   1 " + name + " " + club20 + " " +
                                                                noRank + " " + "   7 " + "1990 " +
                                                                "10:03:00 " + "в/к " + "      ");
    // With these options, the representative follows the club with no blank between (20 + 20
    // characters) and a zero birth year leaves five blanks. The card number takes nine characters,
    // byCourse adds the category padded to six, individual prints "лично" and the comment comes
    // last.
    o.cardNumbers = true;
    o.byCourse = true;
    o.comment = true;
    o.representative = true;
    r.individual = 1;
    r.outOfCompetition = 0;
    r.birthYear = 0;
    EXPECT_EQ(cp1251ToUtf8(startListRow(c, r, 12, o, true)),
              "  12 " + name + " " + club20 + pad("Петров П.", 20) + " " + noRank + " " + "   7 " +
                  "     " + "10:03:00 " + " 2001234 " + pad("М21", 6) + " " + "    " + "лично " +
                  "x");
    // The club heading is padded to 40 to span both the club and the representative columns.
    EXPECT_EQ(cp1251ToUtf8(startListHeader(o, true)),
              "№п/п " + pad("Фамилия, имя", 25) + " " + pad("Коллектив", 40) +
                  " Квал Номер ГР   Старт    SI-ЧИП  Группа Примечания");
    // A zero card number leaves eight blanks; with the wider bib column, the row keeps the same
    // total width as the one above.
    r.cardNumber = 0;
    o.representative = false;
    EXPECT_EQ(cp1251ToUtf8(startListRow(c, r, 12, o, false)),
              "  12 " + name + " " + club20 + " " + noRank + " " + "    7 " + "     " +
                  "10:03:00 " + "        " + pad("М21", 6) + " " + "    " + "лично " + "x");
}

// The club and runner names between them hold every character that HTML treats specially.
TEST_F(StartListFixture, HtmlEscapesUserTextsAndExtendedListsByMinute) {
    setFieldText(club->name, "<b>&Co");
    runner("O'Neil \"<script>\"", 5, "10:00");
    runner("B", 6, "10:01");
    StartListOptions o;
    const std::string html = startListHtml(c, o).text();
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // Double quotes, < and > become entities, while the apostrophe is left as it is.
    EXPECT_NE(html.find("O'Neil &quot;&lt;script&gt;&quot;"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;&amp;Co"), std::string::npos);
    // Each category heading is followed by a pre block whose header row starts bold and
    // underlined.
    EXPECT_NE(html.find("<h2>" + utf8ToCp1251("М21") + "       </h2>\r\n<pre>\r\n<b><u>"),
              std::string::npos);
    EXPECT_EQ(html.find("viewport"), std::string::npos);

    // The extended page adds a viewport tag and a start table grouped by minute, in time order,
    // and still escapes the names.
    o.extendedHtml = true;
    const std::string extended = startListHtml(c, o).text();
    EXPECT_NE(
        extended.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
        std::string::npos);
    const std::size_t minutes = extended.find("<table class=\"start\">");
    ASSERT_NE(minutes, std::string::npos);
    const std::size_t first = extended.find("<th colspan=4>10:00:00</th>", minutes);
    const std::size_t second = extended.find("<th colspan=4>10:01:00</th>", minutes);
    EXPECT_LT(first, second);
    EXPECT_EQ(extended.find("<script>"), std::string::npos);
}

// Sixty-one runners with one start time overflow the first portrait page, so the second page gets
// only the one row left over.
TEST_F(StartListFixture, PagesPerSectionWithRuleAndNoSignatures) {
    for (int i = 0; i < 61; ++i) runner("R", i + 1, "10:00");
    const PageDocument portrait = startListPages(c, {});
    ASSERT_EQ(portrait.pages.size(), 2u);
    // Page numbers read "Page n/m" even with the Russian table applied.
    EXPECT_EQ(portrait.pages[1].texts[1].text, "Page 2/2");
    // heading, page number, header, and the one row left for the second page
    EXPECT_EQ(portrait.pages[1].texts.size(), 4u);
    EXPECT_EQ(portrait.pages[1].rules.size(), 2u);  // under the heading and under the last row
    StartListOptions landscape;
    landscape.landscape = true;
    const PageDocument wide = startListPages(c, landscape);
    // Fewer rows fit on a landscape page, so the same 61 rows take three pages.
    EXPECT_EQ(wide.pages.size(), 3u);
    EXPECT_TRUE(wide.landscape);
}
