// The overall list of a small three-day event in its three forms, compared byte for byte with
// reference files, and the handicap start file line by line. After an intended change,
// regenerate the references and review the difference:
//   KESTRELON_TEST_DATA=tests/data KESTRELON_REGENERATE=1 build/tests/reports_tests --gtest_filter='MultiDayList*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "evaluation/DayResultFile.h"
#include "evaluation/MultiDay.h"
#include "reports/MultiDayList.h"

namespace kestrelon {
namespace {

// Reads the whole reference as bytes; a missing file gives an empty string, which fails the
// comparison.
std::string readFile(const std::filesystem::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// Regeneration writes the reference and skips the test, so it never passes as a comparison.
void compareWithReference(const std::string& text, const char* name) {
    const char* data = std::getenv("KESTRELON_TEST_DATA");
    ASSERT_NE(data, nullptr) << "KESTRELON_TEST_DATA is not set (ctest sets it)";
    const std::filesystem::path reference = std::filesystem::path(data) / "reports" / name;
    if (std::getenv("KESTRELON_REGENERATE")) {
        std::ofstream(reference, std::ios::binary) << text;
        GTEST_SKIP() << "regenerated " << reference;
    }
    EXPECT_EQ(text, readFile(reference)) << "differs from " << reference;
}

// Two categories over three days. M21: 11 wins; 12 and 13 tie on the total (2:12:00) and part on
// their place sums (13: 2+3+3, 12: 4+2+3); 14 is disqualified on day 2; 15 is absent from the
// day-3 file. Ж21: 21 alone.
class MultiDayList : public ::testing::Test {
protected:
    // Russian is applied first, since the expected rows use its labels such as СНЯТ and Н.СТАРТ.
    // Indexes are rebuilt after all categories, the club and runners are added and before any day
    // file is applied. Totals: 11 has 40:00,10 + 41:00 + 39:00 = 2:00:00,10; 12 has 45 + 43 + 44
    // and 13 has 42 + 46 + 44, both 2:12:00.
    void SetUp() override {
        LanguageTable::current().apply(LanguageChoice::Russian);
        setFieldText(c.settings.title[0], utf8ToCp1251("Три дня \"Сокола\""));
        setFieldText(c.settings.date, "18.05.2025");
        setFieldText(c.settings.venue, utf8ToCp1251("Соколиная гора"));
        setFieldText(c.settings.chiefJudge, utf8ToCp1251("Соколов"));
        setFieldText(c.settings.chiefSecretary, utf8ToCp1251("Белова & Ко"));
        addCategory(1, "M21");
        addCategory(2, "Ж<21>");
        ClubRecord& club = *c.clubs.append();
        club.id = 1;
        setFieldText(club.name, utf8ToCp1251("Азимут & <Ко>"));
        addRunner(11, 1, "Иванов Иван", 1990, 4);
        addRunner(12, 1, "Петров Пётр", 1985, 0);
        addRunner(13, 1, "Сидоров <b>Сидор</b>", 0, 7);
        addRunner(14, 1, "Козлов Роман", 1988, 5);
        addRunner(15, 1, "Морозов Павел", 1991, 6);
        addRunner(21, 2, "Белова Анна", 1995, 4);
        Document::rebuildIndexes(c);
        day(1, "11 00:40:00,10\r\n12 00:45:00,00\r\n13 00:42:00,00\r\n14 00:43:00,00\r\n15 00:55:00,00\r\n"
               "21 00:50:00,00\r\n");
        // Bib 14's day-2 entry of 24:00:00,00 is what its row later shows as СНЯТ.
        day(2, "11 00:41:00,00\r\n12 00:43:00,00\r\n13 00:46:00,00\r\n14 24:00:00,00\r\n15 00:50:00,00\r\n"
               "21 00:51:00,00\r\n");
        // Bib 15 has no day-3 line, which its row shows as Н.СТАРТ.
        day(3, "11 00:39:00,00\r\n12 00:44:00,00\r\n13 00:44:00,00\r\n14 00:40:00,00\r\n"
               "21 00:49:30,50\r\n");
    }

    void addCategory(int id, const char* name) {
        CategoryRecord& category = *c.categories.append();
        category.id = id;
        setFieldText(category.name, utf8ToCp1251(name));
    }
    // The record id equals the bib, and values are narrowed to the record's field widths; birth
    // year 0 is passed for bib 13.
    void addRunner(int bib, int category, const char* name, int year, int rank) {
        RunnerRecord& r = *c.runners.append();
        r.id = bib;
        r.bib = static_cast<std::uint16_t>(bib);
        r.categoryId = static_cast<std::int16_t>(category);
        r.clubId = 1;
        r.birthYear = static_cast<std::uint16_t>(year);
        r.rank = static_cast<std::uint8_t>(rank);
        setFieldText(r.name, utf8ToCp1251(name));
    }
    // The false flag reads plain "bib time" lines; the ARDF test passes true with an extra number
    // between bib and time.
    void day(int d, const char* text) { applyDayResults(c, d, text, false); }

    // Computes standings from o.standings, then renders them with the rest of the same options.
    std::string html(const MultiDayListOptions& o) { return multiDayListHtml(c, multiDayStandings(c, o.standings), o).text(); }

    // All three days take part in the standings.
    static MultiDayListOptions threeDays() {
        MultiDayListOptions o;
        o.standings.days = {true, true, true};
        return o;
    }

    Competition c;
};

TEST_F(MultiDayList, StandardFormWithPlacesMatchesItsReference) {
    MultiDayListOptions o = threeDays();
    o.places = true;
    compareWithReference(html(o), "multi-day.htm");
}

TEST_F(MultiDayList, SecondFormMatchesItsReference) {
    MultiDayListOptions o = threeDays();
    o.secondForm = true;
    o.groupIndex = false;
    compareWithReference(html(o), "multi-day-second.htm");
}

TEST_F(MultiDayList, ArdfFormMatchesItsReference) {
    // Applies day 1 again in the ARDF line form; bibs 14 and 15 have no line in it.
    applyDayResults(c, 1, "11 5 00:40:00,10\r\n12 6 00:45:00,00\r\n13 6 00:42:00,00\r\n21 4 00:50:00,00\r\n", true);
    MultiDayListOptions o = threeDays();
    o.standings.ardf = true;
    compareWithReference(html(o), "multi-day-ardf.htm");
}

TEST_F(MultiDayList, RowsSayWhatHappenedAndTextsAreEscaped) {
    const std::string text = cp1251ToUtf8(html(threeDays()));
    EXPECT_NE(text.find("<title>Kestrelon - Протокол многодневки</title>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<h2>Ж&lt;21&gt;</h2>"), std::string::npos);
    EXPECT_NE(text.find("Сидоров &lt;b&gt;Сидор&lt;"), std::string::npos);  // cut to 25, then escaped
    EXPECT_NE(text.find("Азимут &amp; &lt;Ко&gt;"), std::string::npos);
    EXPECT_NE(text.find("Белова &amp; Ко"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    // The disqualified and the absent runner: their day, no total and no place.
    const std::size_t kozlov = text.find("Козлов Роман");
    // The row runs from the name to the next CRLF, so the checks see only Kozlov's own line.
    const std::string kozlovRow = text.substr(kozlov, text.find("\r\n", kozlov) - kozlov);
    EXPECT_NE(kozlovRow.find(" 00:43:00     СНЯТ 00:40:00"), std::string::npos) << kozlovRow;
    // No "02:" in the row means no total was printed for it.
    EXPECT_EQ(kozlovRow.find("02:"), std::string::npos) << kozlovRow;
    const std::size_t morozov = text.find("Морозов Павел");
    const std::string morozovRow = text.substr(morozov, text.find("\r\n", morozov) - morozov);
    EXPECT_TRUE(morozovRow.ends_with(" Н.СТАРТ")) << morozovRow;
    EXPECT_EQ(text.find("viewport"), std::string::npos);
    MultiDayListOptions extended = threeDays();
    extended.extendedHtml = true;
    const std::string phone = cp1251ToUtf8(html(extended));
    EXPECT_NE(phone.find("<meta name=\"viewport\""), std::string::npos);
    // 2:12:00 minus 2:00:00,10 is 11:59,90, shown here cut to whole seconds.
    EXPECT_NE(phone.find(" +00:11:59"), std::string::npos);  // 12 and 13 behind 11 (02:00:00,10)
}

TEST_F(MultiDayList, HandicapStartFileLineByLine) {
    // Precision 2 prints hundredths after a comma. Bib 11 starts at zero, 13 and 12 at their
    // 11:59,90 gap in place-sum order, 14 and 15 have no total and get 23:59:59.99, and 21 leads
    // Ж21 alone.
    c.settings.timePrecision = 2;
    const std::string text = handicapStartText(c, multiDayStandings(c, threeDays().standings));
    const std::vector<std::string> expected = {
        "11 00:00:00,00", "13 00:11:59,90", "12 00:11:59,90", "14 23:59:59.99", "15 23:59:59.99", "21 00:00:00,00",
    };
    std::istringstream lines(text);
    std::string line;
    std::size_t i = 0;
    // getline strips only the \n, so each expected line needs its trailing \r.
    while (std::getline(lines, line)) {
        ASSERT_LT(i, expected.size()) << line;
        EXPECT_EQ(line, expected[i] + "\r") << "line " << i + 1;
        ++i;
    }
    EXPECT_EQ(i, expected.size());
    c.settings.timePrecision = 0;
    // Without a fraction each line is 13 bytes, so 31 bytes are two whole lines plus "12 00".
    EXPECT_EQ(handicapStartText(c, multiDayStandings(c, threeDays().standings)).substr(0, 31),
              "11 00:00:00\r\n13 00:11:59\r\n12 00");
}

}  // namespace
}  // namespace kestrelon
