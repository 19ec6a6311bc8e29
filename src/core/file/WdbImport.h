#pragma once
// "Из другого WDB файла...": merges another version 21 competition file into the open one.

#include <string>

namespace kestrelon {

class Competition;
class Document;
class Operator;

// The choices of the import dialog.
struct ImportOptions {
    bool runners = true;      // "Участники, коллективы, группы"
    bool onlyMarked = false;  // "Только отмеченных": only runners marked in the file
    bool courses = true;      // "Дистанции"
    bool replaceSettings = false;  // "Заменить данные о соревнованиях"
    bool finish = true;            // "Импортировать данные о финише"
    bool readouts = true;          // "Импортировать содержимое ЧИПов"
};

// The dialog's defaults; "Только отмеченных" comes from the competition's settings.
ImportOptions defaultImportOptions(const Competition& competition);

// What an import added.
struct ImportSummary {
    bool imported = false;
    int runners = 0;
    int clubs = 0;
    int categories = 0;
    int courses = 0;
    int finish = 0;
    int readouts = 0;
};

// Before the dialog: the file must open and be version 21. Shows "Не могу читать файл!" or
// "Неправильная версия файла!" and returns false otherwise.
bool checkImportFile(const std::string& path, Operator& op);

// Reads the whole file first and merges only when it is sound and everything chosen fits into
// the tables; otherwise the operator is told and the competition stays as it was. Club,
// category and course identifiers of the file are shifted past the competition's own (offsets
// taken before anything is added), imported runners get new identifiers and keep their start
// numbers. Afterwards "Только отмеченных" is stored in the settings and the whole import is
// committed.
ImportSummary importWdbFile(const std::string& path, Document& document,
                            const ImportOptions& options, Operator& op);

}  // namespace kestrelon
