#include "core/file/JournalTexts.h"

#include "core/text/Cp1251.h"
#include "core/text/LocalText.h"

namespace kestrelon {

std::string journalRecoveredText(int changes) {
    return localText("Из журнала восстановлено изменений: ", "") + std::to_string(changes) +
           localText("", " changes recovered from the journal");
}

std::string journalDamagedText(int regions) {
    return localText("Пропущено повреждённых мест в журнале: ", "Damaged places skipped in the journal: ") +
           std::to_string(regions);
}

std::string journalOfAnotherFileText(const std::string& journalPath) {
    return localText("Журнал относится к другому файлу или к другой версии этого файла. Он не применён и "
                     "оставлен на месте:\n",
                     "The journal belongs to another file or to another version of this file. It was not "
                     "applied and is left in place:\n") +
           utf8ToCp1251(journalPath);
}

std::string journalUnreadableText(const std::string& journalPath) {
    return localText("Не могу прочитать журнал. Он оставлен на месте:\n",
                     "The journal cannot be read. It is left in place:\n") +
           utf8ToCp1251(journalPath);
}

std::string journalInUseText(const std::string& journalPath) {
    return localText("Журнал ведёт другая программа; его изменения прочитаны, но не сохранены:\n",
                     "Another program is writing the journal; its changes were read but not saved:\n") +
           utf8ToCp1251(journalPath);
}

std::string journalWriteFailedText(const std::string& journalPath, const std::string& reason) {
    return localText("Не могу записать журнал изменений. Работа продолжается в памяти, запись будет "
                     "повторяться при каждом изменении.\n",
                     "Cannot write the change journal. Work goes on in memory; writing is retried with "
                     "every change.\n") +
           utf8ToCp1251(journalPath) + "\n" + reason;
}

std::string journalInTheWayText(const std::string& journalPath) {
    return localText("Рядом с файлом лежит чужой журнал; пока его не уберут, изменения не журналируются:\n",
                     "A journal of another file lies beside this one; until it is moved away, changes are "
                     "not journaled:\n") +
           utf8ToCp1251(journalPath);
}

}  // namespace kestrelon
