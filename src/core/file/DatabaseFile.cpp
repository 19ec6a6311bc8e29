/*
 * Loads and saves the competition file. Loading opens a buffered source, reads it into the
 * competition and empties the competition again on failure. It then applies the after-load rules
 * in every case, and on success reports conversions and replays the journal. Saving either streams
 * straight through an atomic writer, or first builds an in-memory image whose identity is handed
 * to a callback before the rename.
 */
#include "core/file/DatabaseFile.h"

#include <filesystem>
#include <system_error>

#include "core/document/Document.h"
#include "core/file/AtomicFile.h"
#include "core/file/ByteStream.h"
#include "core/file/JournalRecovery.h"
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

// The file's own name, for messages (Windows-1251 like them).
std::string shownFileName(const std::string& path) {
    return utf8ToCp1251(std::filesystem::path(path).filename().string());
}

void showReadFailure(const WdbReadResult& result, const std::string& path, Operator& op) {
    const std::string text = describeReadFailure(result, shownFileName(path));
    // Failing to open or read the file, or an unknown version, is shown alone; every other status
    // also adds the note that nothing was loaded.
    switch (result.status) {
        case WdbStatus::CannotOpen:
        case WdbStatus::ReadError:
        case WdbStatus::UnknownVersion:
            op.message(text, {}, MessageIcon::Error);
            break;
        default:
            op.message(text + "\n" + notLoadedNote(), {},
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
    // Preparing for the records is only an aid: when the size cannot be had, the read goes on
    // without it.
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
    // A saved view mode that maps to no mode falls back to Runners, and the saved rows go to that
    // mode only.
    c.view.mode = viewModeFromNumber(s.savedViewMode).value_or(ViewMode::Runners);
    c.view.currentRow[c.view.mode] = s.savedCurrentRow;
    c.view.firstRow[c.view.mode] = s.savedFirstRow;
    s.bytes()[1456] = 0;
    for (int offset = 1448; offset <= 1452; ++offset) s.bytes()[offset] = 1;
    s.bytes()[1107] = 255;
    s.bytes()[1108] = 255;
    if (s.serverPort == 0) s.serverPort = kDefaultServerPort;
}

bool loadCompetition(const std::string& path, Competition& competition, Operator& op) {
    // Cleared first so nothing from the previous competition mixes with what the file holds.
    competition.clearAll();
    const WdbReadResult result = readFile(path, competition, op);
    if (!result.ok()) {
        // Nothing half-read may look like a loaded competition.
        competition.settings = EventSettings{};
        competition.clearAll();
    }
    // This runs on failure too, so the empty competition gets the same indexes, view and settings
    // bytes as a loaded one, and is then marked unmodified.
    applyAfterLoadRules(competition);
    competition.modified = false;
    if (!result.ok()) {
        showReadFailure(result, path, op);
        return false;
    }
    showConversionNotices(result, op);
    // Changes a crashed session journaled after its last save come back before anyone looks.
    recoverFromJournal(path, competition, op);
    return true;
}

namespace {
// Collects the image in one buffer sized up front, so a 55 MB snapshot is a plain copy.
class ImageSink : public ByteSink {
public:
    ImageSink(std::vector<std::uint8_t>& bytes, std::size_t expected) : m_bytes(bytes) {
        m_bytes.clear();
        m_bytes.reserve(expected);
    }
    bool write(const void* src, std::size_t n) override {
        const auto* p = static_cast<const std::uint8_t*>(src);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return true;
    }

private:
    std::vector<std::uint8_t>& m_bytes;
};

template <class Table>
std::size_t tableBytes(const Table& table) {
    // Four bytes ahead of each table's occupied records; the sum is only an estimate for
    // reserving, with 64 more bytes in fillCompetitionImage as slack.
    return 4 + static_cast<std::size_t>(table.occupied()) * sizeof(typename Table::RecordType);
}
}  // namespace

std::vector<std::uint8_t> competitionImage(const Competition& c) {
    std::vector<std::uint8_t> image;
    fillCompetitionImage(c, image);
    return image;
}

void fillCompetitionImage(const Competition& c, std::vector<std::uint8_t>& image) {
    const std::size_t expected = tableBytes(c.runners) + tableBytes(c.clubs) + tableBytes(c.categories) +
                                 tableBytes(c.courses) + tableBytes(c.finish) + tableBytes(c.readouts) +
                                 tableBytes(c.reserved) + sizeof c.settings + sizeof c.controlPoints + 64;
    ImageSink sink(image, expected);
    // The same settingsForSave result and writer as saveCompetition, so the image holds the bytes
    // a direct save would write.
    writeWdb(sink, c, settingsForSave(c));
}

bool writeCompetitionImage(const std::string& path, const std::vector<std::uint8_t>& image,
                           const std::function<bool(const FileIdentity&)>& beforeRename,
                           std::string& error) {
    AtomicFileWriter file(path);
    // The identity comes from the image itself, so it is the one identifyFile gives for a file
    // holding exactly these bytes.
    const FileIdentity identity{image.size(), contentHash(image.data(), image.size())};
    // The && chain stops at a failed open or write before commit is reached; an empty beforeRename
    // lets the rename go ahead.
    const bool ok = file.isOpen() && file.write(image.data(), image.size()) &&
                    file.commit([&] { return !beforeRename || beforeRename(identity); });
    if (!ok) error = file.error();
    return ok;
}

void showCannotWrite(const std::string& path, const std::string& reason, Operator& op) {
    op.message(cannotWriteText() + "\n" + utf8ToCp1251(path) + "\n" + reason, {}, MessageIcon::Error);
}

bool saveCompetition(const std::string& path, Competition& competition, Operator& op) {
    // Computed once, so the bytes written and the view fields copied afterwards come from the same
    // settings.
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
