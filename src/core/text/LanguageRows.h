#pragma once
// The rows of the language table that the code names, one constant per row: lang(row::kUndo).
// Add a row here (in row order) instead of a local constant; the comment is its Russian text.

namespace kestrelon::row {

inline constexpr int kEdit = 1;                 // "Редактирование"
inline constexpr int kWithBib = 12;             // "Имеют номера", Shift-F6
inline constexpr int kImportFromWdb = 13;       // "Из другого WDB файла..."
inline constexpr int kUndo = 15;                // "Отменить", Ctrl+Z
inline constexpr int kDelete = 16;              // "Удалить", Del
inline constexpr int kToolBar = 18;             // "Панель инструментов"
inline constexpr int kFilterCommand = 27;       // "Фильтр...", F2
inline constexpr int kNotFinished = 28;         // "Не финишировали", F6
inline constexpr int kLockMouse = 29;           // "Заблокировать мышь", ScrollLock
inline constexpr int kStatusCommand = 45;       // "Снятие/восстановление"
inline constexpr int kFinishAutosave = 46;      // "Автосохранение финиша"
inline constexpr int kExportFinish = 50;        // "Сохранить финиш...\tAlt-F2"
inline constexpr int kImportFinish = 51;        // "Читать финиш..."
inline constexpr int kPrepareFinishCommand = 52;  // "Подготовка финиша..."
inline constexpr int kStatusTitle = 86;         // "Снятие/восстановление"
inline constexpr int kNumberPrompt = 87;        // "Номер"
inline constexpr int kOkNext = 95;              // "OK/Следующий"
inline constexpr int kFinishAbort = 96;         // "Завершить/Прервать"
inline constexpr int kCourse = 102;             // "Дистанция"
inline constexpr int kFullName = 116;           // "Фамилия, имя"
inline constexpr int kCategory = 117;           // "Группа"
inline constexpr int kClub = 120;               // "Коллектив"
inline constexpr int kHeat = 121;               // "Забег/Этап"
inline constexpr int kName = 133;               // "Наименование"
inline constexpr int kFilter = 144;             // "Фильтр"
inline constexpr int kMark = 145;               // "Отметка"
inline constexpr int kMarkAny = 146;            // "Все равно"
inline constexpr int kSortAfter = 149;          // "Сортировать после поиска по"
inline constexpr int kSearch = 151;             // "Искать"
inline constexpr int kCommunicationPort = 248;  // "Коммуникационный порт"
inline constexpr int kNoMemory = 321;           // "Нет памяти..."
inline constexpr int kBibTooLarge = 322;        // "Введенный номер превышает максимально допустимый!"
inline constexpr int kPrepareFinish = 329;      // "Подготовка финиша"
inline constexpr int kClearFinish = 330;        // "Очистить финиш"
inline constexpr int kClearReadouts = 331;      // "Очистить содержимое ЧИПов"
inline constexpr int kRestoreRunners = 332;     // "Восстановить спортсменам"
inline constexpr int kRunReading = 333;         // "Запустить чтение ЧИПов\tF8"
inline constexpr int kClubUsed = 344;           // the club still has runners
inline constexpr int kSaveFileFirst = 347;      // "Сначала сохраните рабочий файл под каким-либо именем!"
inline constexpr int kNoFileName = 358;         // "Нет имени файла"
inline constexpr int kError = 361;              // the caption of an error
inline constexpr int kCategoryUsed = 362;       // the category still has runners
inline constexpr int kCourseUsed = 363;         // the course still has runners
inline constexpr int kDeleteFinishLine = 364;   // the question before deleting a finish line
inline constexpr int kBib = 376;                // "Номер"
inline constexpr int kAttention = 474;          // "ВНИМАНИЕ"
inline constexpr int kSerialPort = 511;         // "Коммуникационный порт"
inline constexpr int kAdventure = 539;          // "Режим - Адвенча"
inline constexpr int kBusy = 565;               // "Занято"
inline constexpr int kCannotWrite = 566;        // "Не могу записать в файл!"
inline constexpr int kCannotRead = 567;         // "Не могу читать файл!"
inline constexpr int kDisqualified = 578;       // "СНЯТ"
inline constexpr int kDidNotStart = 579;        // "Н.СТАРТ"
inline constexpr int kDidNotFinish = 580;       // "СОШЁЛ"
inline constexpr int kAskExportFinish = 581;    // "Сохранить финиш?"
inline constexpr int kWrongVersion = 582;       // the file is of another version

}  // namespace kestrelon::row
