#include <gtest/gtest.h>

#include "core/text/Cp1251.h"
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
     "Importen data will be added in base\r\n\r\nSelect file for import"},
    {321, "Нет памяти!", "No memory!"},
    {344, "Коллектив используется, в нём есть участники!", "Club used!"},
    {474, "ВНИМАНИЕ", "Attention!"},
    {567, "Не могу читать файл!", "Can`t read from file!"},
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
        EXPECT_EQ(cp1251ToUtf8(table.russian(row.index)), row.russian) << row.index;
        EXPECT_EQ(table.english(row.index), row.english) << row.index;
        // Windows-1251 in the program: one byte per Cyrillic letter.
        EXPECT_EQ(table.russian(row.index), utf8ToCp1251(row.russian)) << row.index;
    }
}

TEST(LanguageTable, EveryRowHasBothTexts) {
    LanguageTable table;
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        EXPECT_FALSE(table.russian(i).empty()) << i;
        EXPECT_FALSE(table.english(i).empty()) << i;
    }
    EXPECT_EQ(table.russian(LanguageTable::kSize), "");
    EXPECT_EQ(table.english(-1), "");
}

TEST(LanguageTable, SettingPicksRussianEnglishOrIndexes) {
    struct Case {
        int lang;
        const char* text5;
    } const cases[] = {
        {0, "Создать\tCtrl+N"}, {1, "New\tCtrl+N"},  {2, "5"},
        {7, "New\tCtrl+N"},     {-1, "New\tCtrl+N"},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        settings.writeInt("Setup", "Lang", c.lang);
        LanguageTable table;
        applyLanguage(settings, table);
        EXPECT_EQ(cp1251ToUtf8(table.text(5)), c.text5) << "Lang " << c.lang;
    }
    MemorySettings none;
    EXPECT_EQ(languageSetting(none), LanguageChoice::Russian);
}

TEST(LanguageTable, TestModeShowsEveryIndex) {
    LanguageTable table;
    table.apply(LanguageChoice::Test);
    for (int i = 0; i < LanguageTable::kSize; ++i) EXPECT_EQ(table.text(i), std::to_string(i));
    table.apply(LanguageChoice::Russian);
    EXPECT_EQ(cp1251ToUtf8(table.text(474)), "ВНИМАНИЕ");
}

TEST(MenuText, SplitsLabelAndAccelerator) {
    EXPECT_EQ(splitMenuText("New\tCtrl+N").label, "New");
    EXPECT_EQ(splitMenuText("New\tCtrl+N").accelerator, "Ctrl+N");
    EXPECT_EQ(splitMenuText("SI-card").label, "SI-card");
    EXPECT_EQ(splitMenuText("SI-card").accelerator, "");
    EXPECT_EQ(splitMenuText("5").label, "5");
}

TEST(SetupSettings, DefaultsAndUserGuidePath) {
    MemorySettings settings;
    EXPECT_FALSE(autoLoadSetting(settings));
    EXPECT_EQ(userGuidePath(settings), "/kestrelon.mht");
    setAutoLoadSetting(settings, true);
    settings.writeString("Setup", "dir", "/usr/share/doc/kestrelon");
    EXPECT_TRUE(autoLoadSetting(settings));
    EXPECT_EQ(settings.readInt("Setup", "AutoLoad", 0), 1);
    EXPECT_EQ(userGuidePath(settings), "/usr/share/doc/kestrelon/kestrelon.mht");
    setLanguageSetting(settings, LanguageChoice::Test);
    EXPECT_EQ(settings.readInt("Setup", "Lang", 0), 2);
}
