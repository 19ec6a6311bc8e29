/*
 * Checks LanguageTable, which holds a Russian text in Windows-1251 and an English text for each
 * row index, plus a range of supplementary rows. It returns the text of the chosen language, or
 * the index itself in test mode. Tests compare selected rows with UTF-8 literals through the
 * Cp1251 converters, hash the whole Russian column, and check that out-of-range indexes give empty
 * strings. Also covered are choosing the language from the Setup/Lang setting or, on a first
 * start, from the locale, filling numbered arguments, splitting menu labels from accelerators, and
 * the setup defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/text/Cp1251.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "core/text/MenuText.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"

using namespace kestrelon;

namespace {

struct Row {
    int index;
    const char* russian;  // UTF-8 here; the table holds Windows-1251
    const char* english;
};

// Rows whose texts other parts of the program and the users rely on.
const Row kTellingRows[] = {
    {0, "Файл", "File"},
    {4, "Дополнительно", "Add-on"},
    {5, "Создать\tCtrl+N", "New\tCtrl+N"},
    {21, "Участники\tF9", "Runners\tF9"},
    {22, "Группы\tF10", "Categories\tF10"},
    {23, "Коллективы\tF11", "Teams/clubs\tF11"},
    {24, "Дистанции\tF12", "Courses\tF12"},
    {25, "Финиш\tF3", "Finish\tF3"},
    {26, "Содержимое ЧИПов", "SI-card"},
    {89, "Восстановлен", "OK, normal"},
    {90, "Снят непр.отметка", "Invalid punches"},
    {91, "Снят контр.время", "Max limit time"},
    {92, "Сошел", "not finish"},
    {93, "Не стартовал", "not start"},
    {114, "Импортируемые данные будут добавлены к уже имеющимся\r\n\r\nВыберите файл для импорта",
     "Imported data will be added to the base\r\n\r\nSelect file for import"},
    {321, "Нет памяти!", "No memory!"},
    {344, "Коллектив используется, в нём есть участники!", "Club used!"},
    {474, "ВНИМАНИЕ", "Attention!"},
    {567, "Не могу читать файл!", "Can't read from file!"},
    {578, "СНЯТ", "DSQ"},
    {579, "Н.СТАРТ", "DNS"},
    {580, "СОШЁЛ", "DNF"},
    {582, "Неправильная версия файла!", "Invalid file version!"},
    {599, "--", "--"},
};

}  // namespace

TEST(LanguageTable, HoldsTheTellingRowsInBothLanguages) {
    LanguageTable table;
    for (const Row& row : kTellingRows) {
        // Comparing after conversion checks the letters; the next check also pins the stored
        // bytes.
        EXPECT_EQ(cp1251ToUtf8(table.russian(row.index)), row.russian) << row.index;
        EXPECT_EQ(table.english(row.index), row.english) << row.index;
        // Windows-1251 in the program: one byte per Cyrillic letter.
        EXPECT_EQ(table.russian(row.index), utf8ToCp1251(row.russian)) << row.index;
    }
}

TEST(LanguageTable, EveryRowHasBothTexts) {
    LanguageTable table;
    // Every index below kSize must have both texts.
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        EXPECT_FALSE(table.russian(i).empty()) << i;
        EXPECT_FALSE(table.english(i).empty()) << i;
    }
    // kSize and -1 lie just outside the table and give empty strings rather than failing.
    EXPECT_EQ(table.russian(LanguageTable::kSize), "");
    EXPECT_EQ(table.english(-1), "");
}

// Lang 0 picks Russian, 1 English and 2 test mode with indexes; the other values here, 7 and -1,
// end up in English.
TEST(LanguageTable, SettingPicksRussianEnglishOrIndexes) {
    struct Case {
        int lang;
        const char* text5;
    } const cases[] = {
        {0, "Создать\tCtrl+N"}, {1, "New\tCtrl+N"},  {2, "5"},
        {7, "New\tCtrl+N"},     {-1, "New\tCtrl+N"},
    };
    for (const Case& c : cases) {
        // A fresh settings store and table for each case, so no choice carries into the next one.
        MemorySettings settings;
        settings.writeInt("Setup", "Lang", c.lang);
        LanguageTable table;
        applyLanguage(settings, table);
        EXPECT_EQ(cp1251ToUtf8(table.text(5)), c.text5) << "Lang " << c.lang;
    }
    MemorySettings none;
    // With no Lang stored, the setting reads as Russian.
    EXPECT_EQ(languageSetting(none), LanguageChoice::Russian);
}

TEST(LanguageTable, TestModeShowsEveryIndex) {
    LanguageTable table;
    table.apply(LanguageChoice::Test);
    for (int i = 0; i < LanguageTable::kSize; ++i) EXPECT_EQ(table.text(i), std::to_string(i));
    // Switching back shows the real texts again, so test mode leaves the stored rows unchanged.
    table.apply(LanguageChoice::Russian);
    EXPECT_EQ(cp1251ToUtf8(table.text(474)), "ВНИМАНИЕ");
}

TEST(LanguageTable, TheRussianColumnIsExactlyTheOriginalOne) {
    // FNV-1a over every Russian text of the 600 rows with its index: the English column may be
    // mended, the Russian one is what the users know and must not move by a byte.
    LanguageTable table;
    // The 64-bit FNV-1a offset basis; the multiplier below is the matching prime.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](std::string_view bytes) {
        // Bytes are taken as unsigned, so Windows-1251 letters above 0x7F hash by their byte
        // value.
        for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        // The index and the separator bytes 1 and 2 go in with each text. Moving a text to another
        // row, or shifting bytes between neighbouring rows, therefore changes the hash.
        add(std::to_string(i));
        add("\x01");
        add(table.russian(i));
        add("\x02");
    }
    EXPECT_EQ(hash, 0x1edc2a05c992d462ull);
}

TEST(LanguageTable, EnglishTextsAreLatinAndFreeOfTheOldMisspellings) {
    LanguageTable table;
    // In Windows-1251 every byte from 0xC0 up is a Cyrillic letter, so such a byte marks Russian
    // text in the English column.
    auto cyrillic = [](const std::string& cp1251) {
        return std::any_of(cp1251.begin(), cp1251.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
    };
    // Runs up to extraEnd, so the supplementary rows, and the empty gap before them, are checked
    // as well.
    for (int i = 0; i < table.extraEnd(); ++i) {
        EXPECT_FALSE(cyrillic(table.english(i))) << i << " " << table.english(i);
        for (const char* wrong : {"Filtr", "Lengh", "Seting", "duble", "Can`t", "havn`t", "runers", "Prtint"}) {
            EXPECT_EQ(table.english(i).find(wrong), std::string::npos) << i << " " << table.english(i);
        }
    }
    EXPECT_EQ(table.english(144), "Filter");
    EXPECT_EQ(table.english(105), "Length, metres");
    EXPECT_EQ(table.english(49), "Setting round...");
}

TEST(LanguageTable, TheSupplementaryRowsFollowTheLanguageLikeTheOthers) {
    LanguageTable table;
    // The supplementary range must not be empty, or the loop below would check nothing.
    ASSERT_GT(table.extraEnd(), LanguageTable::kExtraFirst);
    for (int i = LanguageTable::kExtraFirst; i < table.extraEnd(); ++i) {
        EXPECT_FALSE(table.russian(i).empty()) << i;
        EXPECT_FALSE(table.english(i).empty()) << i;
    }
    // Between the two tables and after the last row there is nothing.
    EXPECT_EQ(table.russian(LanguageTable::kSize), "");
    EXPECT_EQ(table.russian(LanguageTable::kExtraFirst - 1), "");
    EXPECT_EQ(table.english(table.extraEnd()), "");

    // A new table starts in Russian.
    EXPECT_EQ(cp1251ToUtf8(table.text(row::kCancel)), "Отмена");
    table.apply(LanguageChoice::English);
    EXPECT_EQ(table.text(row::kCancel), "Cancel");
    EXPECT_EQ(table.text(row::kStartBeeper), "Start beeper");
    table.apply(LanguageChoice::Test);
    EXPECT_EQ(table.text(row::kCancel), std::to_string(row::kCancel));
    // Test mode shows an index only for a row that exists; the gap stays empty.
    EXPECT_EQ(table.text(LanguageTable::kExtraFirst - 1), "");
    EXPECT_EQ(table.text(383), "383");  // a row whose texts are empty still shows its index
}

TEST(LanguageTable, ArgumentsFillTheNumberedPlaces) {
    // Switches the shared current table to English for this test and back to Russian when the test
    // body ends, so later tests see the default.
    struct English {
        English() { LanguageTable::current().apply(LanguageChoice::English); }
        ~English() { LanguageTable::current().apply(LanguageChoice::Russian); }
    } english;
    // The numbered places take the arguments in order: 4800 fills the first and 38400 the second.
    EXPECT_EQ(langArgs(row::kStationAnsweredOther, {"4800", "38400"}),
              "The station answered at 4800 baud, not at 38400: check \"USB (38400)\"");
    EXPECT_EQ(langArgs(row::kTruncatedAfter, {"runners", "3", "40"}),
              "Damaged file: premature end of file after 3 of 40 runners.");
    // A place without an argument stays as it is.
    EXPECT_EQ(langArgs(row::kStationAnsweredOther, {"4800"}),
              "The station answered at 4800 baud, not at %2: check \"USB (38400)\"");
    // Extra arguments for a row without places are ignored.
    EXPECT_EQ(langArgs(row::kCancel, {"x"}), "Cancel");
}

TEST(SetupSettings, AFirstStartTakesTheLanguageOfTheLocaleAndKeepsIt) {
    struct Case {
        const char* locale;
        LanguageChoice expected;
    } const cases[] = {
        {"ru_RU.UTF-8", LanguageChoice::Russian}, {"ru", LanguageChoice::Russian},
        {"ru_UA", LanguageChoice::Russian},       {"RU_ru", LanguageChoice::Russian},
        {"en_GB.UTF-8", LanguageChoice::English}, {"C.UTF-8", LanguageChoice::English},
        {"", LanguageChoice::English},            {"rus", LanguageChoice::English},
        {"POSIX", LanguageChoice::English},       {"uk_UA.UTF-8", LanguageChoice::English},
    };
    // In these cases only a locale starting with ru, in either case, and followed by the end or an
    // underscore gives Russian; rus and uk_UA do not.
    for (const Case& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.expected) << c.locale;

    MemorySettings settings;
    EXPECT_FALSE(hasLanguageSetting(settings));
    // startLanguage only reports. The two calls give different answers for different locales
    // because nothing has been stored yet.
    EXPECT_EQ(startLanguage(settings, "ru_RU.UTF-8"), LanguageChoice::Russian);
    EXPECT_EQ(startLanguage(settings, "de_DE.UTF-8"), LanguageChoice::English);
    // settleStartLanguage stores the locale's choice, English as 1, when no choice is stored.
    settleStartLanguage(settings, "de_DE.UTF-8");
    EXPECT_EQ(settings.readInt("Setup", "Lang", -1), 1);
    // Later starts keep the stored choice whatever the locale says.
    settleStartLanguage(settings, "ru_RU.UTF-8");
    EXPECT_EQ(startLanguage(settings, "ru_RU.UTF-8"), LanguageChoice::English);
    // An explicit choice replaces the stored one and from then on wins over the locale.
    setLanguageSetting(settings, LanguageChoice::Russian);
    EXPECT_TRUE(hasLanguageSetting(settings));
    EXPECT_EQ(startLanguage(settings, "en_GB"), LanguageChoice::Russian);
}

TEST(MenuText, SplitsLabelAndAccelerator) {
    // The label is the text before the tab and the accelerator the text after it; with no tab the
    // accelerator is empty.
    EXPECT_EQ(splitMenuText("New\tCtrl+N").label, "New");
    EXPECT_EQ(splitMenuText("New\tCtrl+N").accelerator, "Ctrl+N");
    EXPECT_EQ(splitMenuText("SI-card").label, "SI-card");
    EXPECT_EQ(splitMenuText("SI-card").accelerator, "");
    EXPECT_EQ(splitMenuText("5").label, "5");
}

TEST(SetupSettings, DefaultsAndUserGuidePath) {
    MemorySettings settings;
    EXPECT_FALSE(autoLoadSetting(settings));
    // With no dir stored, the path is just the file name after a slash.
    EXPECT_EQ(userGuidePath(settings), "/kestrelon.mht");
    setAutoLoadSetting(settings, true);
    settings.writeString("Setup", "dir", "/usr/share/doc/kestrelon");
    EXPECT_TRUE(autoLoadSetting(settings));
    EXPECT_EQ(settings.readInt("Setup", "AutoLoad", 0), 1);
    EXPECT_EQ(userGuidePath(settings), "/usr/share/doc/kestrelon/kestrelon.mht");
    setLanguageSetting(settings, LanguageChoice::Test);
    // Test mode is stored as 2, the same number that applyLanguage reads as test mode.
    EXPECT_EQ(settings.readInt("Setup", "Lang", 0), 2);
}
