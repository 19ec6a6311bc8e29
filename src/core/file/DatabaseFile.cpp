#include "core/file/DatabaseFile.h"

#include <filesystem>
#include <system_error>

#include "core/document/Document.h"
#include "core/file/AtomicFile.h"
#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/services/Operator.h"
#include "core/file/RecordMemory.h"
#include "core/file/WdbMessages.h"
#include "core/file/WdbReader.h"
#include "core/file/WdbWriter.h"

namespace kestrelon {

namespace {
constexpr std::uint16_t kDefaultServerPort = 1000;

void showReadFailure(const WdbReadResult& result, Operator& op) {
    switch (result.status) {
        case WdbStatus::CannotOpen:
        case WdbStatus::ReadError:
        case WdbStatus::UnknownVersion:
            op.message(describeReadFailure(result), {}, MessageIcon::Error);
            break;
        default:
            op.message(describeReadFailure(result) + "\n" + notLoadedNote(), {},
                       MessageIcon::Error);
            break;
    }
}

void showConversionNotices(const WdbReadResult& result, Operator& op) {
    if (result.version == kWdbLegacyVersion) op.message(legacyConversionNotice());
    if (result.oldReadouts > 0) op.message(oldReadoutConversionNotice());
}

WdbReadResult readFile(const std::string& path, Competition& competition, Operator& op) {
    FileSource in(path);
    if (!in.isOpen()) {
        WdbReadResult result;
        result.status = WdbStatus::CannotOpen;
        return result;
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!sizeError) prepareHeapForRecords(static_cast<std::size_t>(size));
    WdbReadResult result = readWdb(in, competition, op);
    // A read that failed for another reason than the file's end is the system's, not the file's.
    if (!result.ok() && result.status != WdbStatus::OutOfMemory && in.failed()) {
        result.status = WdbStatus::ReadError;
    }
    return result;
}
}  // namespace

void applyAfterLoadRules(Competition& c) {
    Document::rebuildIndexes(c);
    EventSettings& s = c.settings;
    c.view = ViewState{};
    c.view.mode = s.savedViewMode < kViewModeCount ? s.savedViewMode : 0;
    c.view.currentRow[c.view.mode] = s.savedCurrentRow;
    c.view.firstRow[c.view.mode] = s.savedFirstRow;
    s.bytes()[1456] = 0;
    for (int offset = 1448; offset <= 1452; ++offset) s.bytes()[offset] = 1;
    s.bytes()[1107] = 255;
    s.bytes()[1108] = 255;
    if (s.serverPort == 0) s.serverPort = kDefaultServerPort;
}

bool loadCompetition(const std::string& path, Competition& competition, Operator& op) {
    competition.clearAll();
    const WdbReadResult result = readFile(path, competition, op);
    if (!result.ok()) {
        // Nothing half-read may look like a loaded competition.
        competition.settings = EventSettings{};
        competition.clearAll();
    }
    applyAfterLoadRules(competition);
    competition.modified = false;
    if (!result.ok()) {
        showReadFailure(result, op);
        return false;
    }
    showConversionNotices(result, op);
    return true;
}

bool saveCompetition(const std::string& path, Competition& competition, Operator& op) {
    const EventSettings settings = settingsForSave(competition);
    AtomicFileWriter file(path);
    if (!file.isOpen() || !writeWdb(file, competition, settings) || !file.commit()) {
        op.message(cannotWriteText() + "\n" + utf8ToCp1251(path) + "\n" + file.error(), {},
                   MessageIcon::Error);
        return false;
    }
    // Only a saved file may move the view state into the settings block.
    competition.settings.savedViewMode = settings.savedViewMode;
    competition.settings.savedCurrentRow = settings.savedCurrentRow;
    competition.settings.savedFirstRow = settings.savedFirstRow;
    return true;
}

}  // namespace kestrelon
