#pragma once
// Texts of the finish commands that have no language-table row (the rows are in
// core/text/LanguageRows.h). All results are Windows-1251.

#include <string>

namespace kestrelon::finish_text {

const std::string& askImport();                 // "Читать финиш?"
const std::string& askReadStatuses();           // "Считывать информацию о снятых?"
const std::string& askRemoveRepeatedLines();    // "Удалить повторяющиеся строки?"
const std::string& askRemoveQuickRepeats();
const std::string& noSuchRunner();              // "Участника с таким номером в базе данных нет!"
const std::string& listFull();

}  // namespace kestrelon::finish_text
