/*
 * Builds the journal's messages to the user: a row of the current language followed by a count, or
 * by a journal path converted from UTF-8 to Windows-1251.
 */
#include "core/file/JournalTexts.h"

#include "core/text/Cp1251.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

std::string journalRecoveredText(int changes) {
    // The count is substituted into the row rather than appended.
    return langArgs(row::kChangesRecovered, {std::to_string(changes)});
}

std::string journalDamagedText(int regions) {
    return lang(row::kDamagedPlacesSkipped) +
           std::to_string(regions);
}

std::string journalOfAnotherFileText(const std::string& journalPath) {
    return lang(row::kJournalBelongsAnother) +
           utf8ToCp1251(journalPath);
}

std::string journalUnreadableText(const std::string& journalPath) {
    return lang(row::kJournalCannotBe) +
           utf8ToCp1251(journalPath);
}

std::string journalInUseText(const std::string& journalPath) {
    return lang(row::kAnotherProgramIs) +
           utf8ToCp1251(journalPath);
}

std::string journalWriteFailedText(const std::string& journalPath, const std::string& reason) {
    // The reason is appended on its own line as given, without conversion.
    return lang(row::kCannotWriteChange) +
           utf8ToCp1251(journalPath) + "\n" + reason;
}

std::string journalInTheWayText(const std::string& journalPath) {
    return lang(row::kJournalAnotherFile) +
           utf8ToCp1251(journalPath);
}

}  // namespace kestrelon
