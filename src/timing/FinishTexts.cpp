/*
 * Holds the fixed prompts and messages of the finish commands, each converted once from UTF-8 to
 * Windows-1251.
 */
#include "timing/FinishTexts.h"

#include "core/text/Cp1251.h"

namespace kestrelon::finish_text {

// Each use defines a function whose local static is converted on the first call and then returned
// by reference. Callers may keep that reference, and C++ makes this one-time initialization
// thread-safe.
#define KESTRELON_FIXED_TEXT(name, utf8)                     \
    const std::string& name() {                              \
        static const std::string text = utf8ToCp1251(utf8);  \
        return text;                                         \
    }

KESTRELON_FIXED_TEXT(askImport, "Читать финиш?")
KESTRELON_FIXED_TEXT(askReadStatuses, "Считывать информацию о снятых?")
KESTRELON_FIXED_TEXT(askRemoveRepeatedLines, "Удалить повторяющиеся строки?")
KESTRELON_FIXED_TEXT(askRemoveQuickRepeats,
                     "Удалить повторы финиша для одного и того же споортсмена, быстрее 20 секунд?")
KESTRELON_FIXED_TEXT(noSuchRunner, "Участника с таким номером в базе данных нет!")
KESTRELON_FIXED_TEXT(listFull, "Финиш заполнен: больше 20000 строк не помещается!")

#undef KESTRELON_FIXED_TEXT

}  // namespace kestrelon::finish_text
