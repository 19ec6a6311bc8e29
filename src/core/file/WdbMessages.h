#pragma once
// What the database file tells the operator. All texts are Windows-1251 in the current language.

#include <string>

#include "core/file/WdbFormat.h"

namespace kestrelon {

// What went wrong while reading; fileName (cp1251, without its folder) names the file where the
// file as a whole is not ours.
std::string describeReadFailure(const WdbReadResult& result, const std::string& fileName);

// "Соревнования не загружены." and "Ничего не импортировано.": what a failure left behind.
std::string notLoadedNote();
std::string nothingImportedNote();
// The import needs more records in a table than it has free slots.
std::string noRoomForImportText(WdbSection table, int room, int needed);

// "event.wdb: Неизвестный формат или версия!"
std::string unknownVersionText(const std::string& fileName);
// Shown after a version 11 file was converted.
std::string legacyConversionNotice();
// Shown after a version 21 file with old-format readouts was converted.
std::string oldReadoutConversionNotice();
// "Не могу читать файл!"
const std::string& cannotReadText();
// "Не могу записать в файл!"
const std::string& cannotWriteText();
// "Неправильная версия файла!"
const std::string& wrongVersionText();

}  // namespace kestrelon
