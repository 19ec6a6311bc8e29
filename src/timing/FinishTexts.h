#pragma once
// Texts of the finish commands: language-table rows, and the few fixed Russian texts that have
// no row. All results are Windows-1251.

#include <string>

namespace kestrelon::finish_text {

inline constexpr int kBibTooLarge = 322;        // "Введенный номер превышает максимально допустимый!"
inline constexpr int kSaveFileFirst = 347;      // "Сначала сохраните рабочий файл под каким-либо именем!"
inline constexpr int kNoFileName = 358;         // "Нет имени файла"
inline constexpr int kBusy = 565;               // "Занято"
inline constexpr int kCannotWrite = 566;        // "Не могу записать в файл!"
inline constexpr int kCannotRead = 567;         // "Не могу читать файл!"
inline constexpr int kAskExport = 581;          // "Сохранить финиш?"

const std::string& askImport();                 // "Читать финиш?"
const std::string& askReadStatuses();           // "Считывать информацию о снятых?"
const std::string& askRemoveRepeatedLines();    // "Удалить повторяющиеся строки?"
const std::string& askRemoveQuickRepeats();
const std::string& noSuchRunner();              // "Участника с таким номером в базе данных нет!"
const std::string& listFull();

}  // namespace kestrelon::finish_text
