/*
 * Builds the operator's texts from language rows, filling in section names and counts through
 * langArgs. describeReadFailure maps each WdbStatus of a read result to one text, and the
 * remaining functions return fixed notes and messages used by loading and import.
 */
#include "core/file/WdbMessages.h"

#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"

namespace kestrelon {

namespace {

// The name of a section as the messages use it: "Участники" in Russian, "runners" in English.
std::string nameOf(WdbSection section) {
    // Every WdbSection has a case; the "?" after the switch is reached only by a value outside the
    // enum.
    switch (section) {
        case WdbSection::Version:
            return lang(row::kSectionHeader);
        case WdbSection::Runners:
            return lang(row::kSectionRunners);
        case WdbSection::Clubs:
            return lang(row::kSectionClubs);
        case WdbSection::Categories:
            return lang(row::kSectionCategories);
        case WdbSection::Courses:
            return lang(row::kSectionCourses);
        case WdbSection::Settings:
            return lang(row::kSectionSettings);
        case WdbSection::Finish:
            return lang(row::kSectionFinish);
        case WdbSection::OldReadouts:
            return lang(row::kSectionOldReadouts);
        case WdbSection::ControlPoints:
            return lang(row::kSectionControlPoints);
        case WdbSection::Readouts:
            return lang(row::kSectionReadouts);
        case WdbSection::Reserved:
            return lang(row::kSectionReserved);
    }
    return "?";
}

bool hasCount(WdbSection section) {
    // Version and Settings have no count word in the file, the settings being a single block, so a
    // truncation there cannot say how many records were done.
    return section != WdbSection::Version && section != WdbSection::Settings;
}

std::string truncatedText(const WdbReadResult& r, const std::string& name) {
    // A negative announced is the marker readCount leaves when the count word itself was missing.
    // Otherwise, e.g. runners cut off after 12 of 300, the text gets "12" and "300".
    if (!hasCount(r.section) || r.announced < 0) return langArgs(row::kTruncatedIn, {name});
    return langArgs(row::kTruncatedAfter, {name, std::to_string(r.done), std::to_string(r.announced)});
}
}  // namespace

std::string describeReadFailure(const WdbReadResult& r, const std::string& fileName) {
    const std::string name = nameOf(r.section);
    // Used only by the count errors, e.g. "-5" for a negative club count.
    const std::string count = std::to_string(r.announced);
    switch (r.status) {
        case WdbStatus::Ok:
            return {};
        case WdbStatus::CannotOpen:
        // Both statuses share the generic text; the file name is not used.
        case WdbStatus::ReadError:
            return cannotReadText();
        case WdbStatus::UnknownVersion:
            return unknownVersionText(fileName);
        case WdbStatus::Truncated:
            return truncatedText(r, name);
        case WdbStatus::CountTooLarge:
            return langArgs(row::kCountTooLarge, {name, count, std::to_string(r.capacity)});
        case WdbStatus::NegativeCount:
            return langArgs(row::kNegativeCount, {name, count});
        case WdbStatus::OutOfMemory:
            return langArgs(row::kSectionOutOfMemory, {name});
    }
    return {};
}

std::string notLoadedNote() {
    return lang(row::kCompetitionWasNot);
}

std::string nothingImportedNote() {
    return lang(row::kNothingWasImported);
}

std::string noRoomForImportText(WdbSection table, int room, int needed) {
    return langArgs(row::kNoRoomForImport, {nameOf(table), std::to_string(room), std::to_string(needed)});
}

std::string unknownVersionText(const std::string& fileName) {
    return langArgs(row::kUnknownFormat, {fileName});
}

std::string legacyConversionNotice() {
    return lang(row::kLegacyConverted);
}

std::string oldReadoutConversionNotice() {
    return lang(row::kOldReadoutsConverted);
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
