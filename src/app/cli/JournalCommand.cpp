// kestrelon-cli journal FILE: the change journal beside FILE (or FILE itself when it is a
// journal) as JSON lines: first the header and how it fits the file on disk, then one line per
// entry. The journal and the file are only read.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "core/file/Journal.h"
#include "core/file/JournalRecovery.h"

namespace kestrelon::cli {
namespace {

// Always 16 zero-padded lowercase hex digits. The 17th byte holds the terminating null.
std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The text must already be UTF-8. Quotes, backslashes and control characters are escaped.
std::string quoted(const std::string& utf8) {
    std::string out = "\"";
    JsonWriter::appendEscaped(out, utf8);
    return out + "\"";
}

// The "file" field is the name stored in the journal header, not filePath. fitsFile is true only
// when the file on disk can be identified and journalStartFor accepts it, and then replayAfter is
// the value it returned.
std::string headerJson(const std::string& journalPath, const std::string& filePath, const JournalContents& j) {
    std::string out = "{\"journal\":" + quoted(journalPath) +
                      ",\"file\":" + quoted(j.header.fileName) +
                      ",\"baseSize\":" + std::to_string(j.header.base.size) + ",\"baseHash\":\"" +
                      hex(j.header.base.hash) + "\",\"entries\":" + std::to_string(j.entries.size()) +
                      ",\"damagedRegions\":" + std::to_string(j.damagedRegions) +
                      ",\"droppedTailBytes\":" + std::to_string(j.droppedTailBytes);
    const auto file = identifyFile(filePath);
    std::uint64_t after = 0;
    if (file && journalStartFor(j, *file, after)) {
        out += ",\"fitsFile\":true,\"replayAfter\":" + std::to_string(after);
    } else {
        out += ",\"fitsFile\":false";
    }
    return out + "}";
}

int runJournal(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: kestrelon-cli journal FILE\n");
        return 2;
    }
    const std::string suffix = ".journal";
    // The length test keeps a bare ".journal" from counting as a journal. For "race.wdb.journal"
    // the file is "race.wdb".
    const bool isJournal = args[0].size() > suffix.size() && args[0].ends_with(suffix);
    const std::string journalPath = isJournal ? args[0] : journalPathFor(args[0]);
    const std::string filePath = isJournal ? args[0].substr(0, args[0].size() - suffix.size()) : args[0];
    JournalContents contents;
    // A missing or unreadable journal and one whose status is not Ok both end with status 1 and
    // print nothing on standard output.
    if (!readJournalFile(journalPath, contents)) {
        std::fprintf(stderr, "kestrelon-cli: no journal to read: %s\n", journalPath.c_str());
        return 1;
    }
    if (contents.status != JournalContents::Status::Ok) {
        std::fprintf(stderr, "kestrelon-cli: not a readable journal: %s\n", journalPath.c_str());
        return 1;
    }
    std::printf("%s\n", headerJson(journalPath, filePath, contents).c_str());
    for (const JournalEntry& entry : contents.entries) std::printf("%s\n", journalEntryJson(entry).c_str());
    // A failed flush turns into status 1, so a broken output stream is not reported as success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const CliRegistration registration{
    {"journal", "journal FILE", "print the change journal of FILE as JSON lines", runJournal}};

}  // namespace
}  // namespace kestrelon::cli
