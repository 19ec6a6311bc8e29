// kestrelon-cli iof-import FILE IN [--dry-run]: reads an IOF XML 3.0 EntryList, ClassList,
// CourseData or StartList into FILE, prints the import report as JSON and saves FILE atomically
// (not with --dry-run). A refused file changes nothing and ends with status 1.
// kestrelon-cli iof-export FILE (--start-list|--results|--courses) OUT: writes the list as IOF
// XML 3.0.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"
#include "exchange/IofExport.h"
#include "exchange/IofImport.h"
#include "platform/IniSettings.h"

namespace kestrelon::cli {
namespace {

// Any option other than --dry-run resets words to nine empty entries. Every later file word only
// adds to them, so the count can never be 2 again. For example "a b --x" and "--x a b" both end
// with the usage line and status 2.
int runIofImport(const std::vector<std::string>& args) {
    bool dryRun = false;
    std::vector<std::string> words;
    for (const std::string& a : args) {
        if (a == "--dry-run") dryRun = true;
        else if (a.starts_with("--")) words.clear(), words.resize(9);
        else words.push_back(a);
    }
    if (words.size() != 2) {
        std::fprintf(stderr, "usage: kestrelon-cli iof-import FILE IN [--dry-run]\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    if (!document.open(words[0], op)) return 1;
    // The report goes to standard output even when the file is refused. The error text follows on
    // standard error, and the exit code is 1.
    const IofImportResult result = importIofFile(document, words[1], dryRun);
    std::printf("%s\n", iofReportJson(result).c_str());
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    // FILE is saved only when the import reports it applied and the document really changed.
    // Otherwise it exits 0 without writing.
    if (result.applied && document.modified() && !document.save(op)) return 1;
    return 0;
}

// Exactly one of the three list options is allowed. Repeating one, even the same one, or giving
// any other "--" word marks the words bad.
int runIofExport(const std::vector<std::string>& args) {
    std::optional<IofListKind> kind;
    std::vector<std::string> words;
    bool bad = false;
    for (const std::string& a : args) {
        const std::optional<IofListKind> k = a == "--start-list" ? IofListKind::StartList
                                             : a == "--results"  ? IofListKind::ResultList
                                             : a == "--courses"  ? IofListKind::CourseData
                                                                 : std::optional<IofListKind>{};
        // The comma operator runs both: bad stays set once it is true, and kind keeps the last
        // list option.
        if (k) bad = bad || kind.has_value(), kind = k;
        else if (a.starts_with("--")) bad = true;
        else words.push_back(a);
    }
    if (bad || !kind || words.size() != 2) {
        std::fprintf(stderr,
                     "usage: kestrelon-cli iof-export FILE (--start-list|--results|--courses) OUT\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(words[0], *competition, op)) return 1;
    // Results are recomputed in memory with the bonus legs from the user settings before writing
    // the result list. The recomputed results are not saved to FILE.
    if (*kind == IofListKind::ResultList) {
        const platform::IniSettings settings;
        refreshResults(*competition, readBonusLegs(settings));
    }
    if (!writeIofExport(*competition, *kind, words[1])) {
        std::fprintf(stderr, "cannot write %s\n", words[1].c_str());
        return 1;
    }
    // Names the list written so a script can check it, for example {"written":"ResultList"}.
    std::printf("{\"written\":\"%s\"}\n", *kind == IofListKind::StartList    ? "StartList"
                                          : *kind == IofListKind::ResultList ? "ResultList"
                                                                             : "CourseData");
    return 0;
}

// Both commands are registered from this file under separate names.
const CliRegistration iofImport{
    {"iof-import", "iof-import FILE IN [--dry-run]",
     "read an IOF XML 3.0 entry, class, course or start list, print the report and save",
     runIofImport}};
const CliRegistration iofExport{
    {"iof-export", "iof-export FILE (--start-list|--results|--courses) OUT",
     "write the start list, the results with splits or the courses as IOF XML 3.0", runIofExport}};

}  // namespace
}  // namespace kestrelon::cli
