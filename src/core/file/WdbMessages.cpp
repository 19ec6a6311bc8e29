#include "core/file/WdbMessages.h"

#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/LocalText.h"

namespace kestrelon {

namespace {

struct SectionName {
    const char* russian;
    const char* english;
};

SectionName nameOf(WdbSection section) {
    switch (section) {
        case WdbSection::Version:
            return {"заголовок", "header"};
        case WdbSection::Runners:
            return {"Участники", "runners"};
        case WdbSection::Clubs:
            return {"Коллективы", "clubs"};
        case WdbSection::Categories:
            return {"Группы", "categories"};
        case WdbSection::Courses:
            return {"Дистанции", "courses"};
        case WdbSection::Settings:
            return {"Данные о соревнованиях", "event settings"};
        case WdbSection::Finish:
            return {"Финиш", "finish lines"};
        case WdbSection::OldReadouts:
            return {"Содержимое ЧИПов старого формата", "old-format card readouts"};
        case WdbSection::ControlPoints:
            return {"КП", "control points"};
        case WdbSection::Readouts:
            return {"Содержимое ЧИПов", "card readouts"};
        case WdbSection::Reserved:
            return {"Служебные записи", "reserved records"};
    }
    return {"?", "?"};
}

bool hasCount(WdbSection section) {
    return section != WdbSection::Version && section != WdbSection::Settings;
}

std::string truncatedText(const WdbReadResult& r, const SectionName& name) {
    const std::string ru =
        "Файл повреждён: неожиданный конец файла (раздел «" + std::string(name.russian) + "»";
    if (!hasCount(r.section) || r.announced < 0) {
        return localText(ru + ").", "Damaged file: premature end of file in the " +
                                        std::string(name.english) + ".");
    }
    const std::string done = std::to_string(r.done);
    const std::string of = std::to_string(r.announced);
    return localText(ru + ": прочитано " + done + " из " + of + ").",
                     "Damaged file: premature end of file after " + done + " of " + of + " " +
                         name.english + ".");
}
}  // namespace

std::string describeReadFailure(const WdbReadResult& r) {
    const SectionName name = nameOf(r.section);
    const std::string count = std::to_string(r.announced);
    switch (r.status) {
        case WdbStatus::Ok:
            return {};
        case WdbStatus::CannotOpen:
        case WdbStatus::ReadError:
            return cannotReadText();
        case WdbStatus::UnknownVersion:
            return unknownVersionText();
        case WdbStatus::Truncated:
            return truncatedText(r, name);
        case WdbStatus::CountTooLarge:
            return localText("Файл повреждён: в разделе «" + std::string(name.russian) + "» " +
                                 count + " записей, а в таблице есть место только для " +
                                 std::to_string(r.capacity) + ".",
                             "Damaged file: it holds " + count + " " + name.english +
                                 ", but the table has room for only " + std::to_string(r.capacity) +
                                 ".");
        case WdbStatus::NegativeCount:
            return localText(
                "Файл повреждён: отрицательное число записей (" + count + ") в разделе «" +
                    name.russian + "».",
                "Damaged file: negative count (" + count + ") of " + name.english + ".");
        case WdbStatus::OutOfMemory:
            return localText("Не хватает памяти (раздел «" + std::string(name.russian) + "»).",
                             "Not enough memory for the " + std::string(name.english) + ".");
    }
    return {};
}

std::string notLoadedNote() {
    return localText("Соревнования не загружены.", "The competition was not loaded.");
}

std::string nothingImportedNote() {
    return localText("Ничего не импортировано.", "Nothing was imported.");
}

std::string noRoomForImportText(WdbSection table, int room, int needed) {
    const SectionName name = nameOf(table);
    return localText("Не хватает места: в таблице «" + std::string(name.russian) + "» свободно " +
                         std::to_string(room) + ", а импортировать нужно " +
                         std::to_string(needed) + ".",
                     "Not enough room: the table of " + std::string(name.english) + " has " +
                         std::to_string(room) + " free places, the import needs " +
                         std::to_string(needed) + ".");
}

std::string unknownVersionText() {
    return localText("Неизвестный формат или версия!", "Unknown format or version!");
}

std::string legacyConversionNotice() {
    return localText(
        "Произведено преобразование в формат Kestrelon2 !\n"
        "ВНИМАНИЕ: после преобразования Вы не сможете открывать этот файл старой программой!\n"
        "Проследите, что бы на всех компьютерах была установлена новая версия!",
        "The file has been converted to the Kestrelon2 format!\n"
        "ATTENTION: after the conversion the old program cannot open this file!\n"
        "Make sure the new version is installed on every computer!");
}

std::string oldReadoutConversionNotice() {
    return localText(
        "Внимание! Произведено преобразование базы в новый формат.\n"
        "Если необходимо оставить базу данных в старом формате - выйдите без сохранения и "
        "откройте базу данных более ранней версией программы",
        "Attention! The database has been converted to the new format.\n"
        "To keep the database in the old format, quit without saving and open it with an "
        "earlier version of the program");
}

const std::string& cannotReadText() {
    return lang(row::kCannotRead);
}
const std::string& cannotWriteText() {
    return lang(row::kCannotWrite);
}
const std::string& wrongVersionText() {
    return lang(row::kWrongVersion);
}

}  // namespace kestrelon
