// kestrelon-cli finish-import FILE IN [--no-status] [--keep-duplicates]: appends the lines of the
// finish text file IN to the finish list of FILE, as the menu command does when every question
// is answered Yes (unless an option says No), and saves FILE.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "timing/FinishFile.h"

namespace kestrelon::cli {
namespace {

struct ImportArgs {
    std::vector<std::string> files;  // FILE IN
    FinishImportOptions options;
};

std::optional<ImportArgs> parseArgs(const std::vector<std::string>& args) {
    ImportArgs parsed;
    for (const std::string& arg : args) {
        if (arg == "--no-status") {
            parsed.options.readStatuses = false;
        } else if (arg == "--keep-duplicates") {
            parsed.options.removeRepeatedLines = false;
        } else if (!arg.starts_with("--") && parsed.files.size() < 2) {
            parsed.files.push_back(arg);
        } else {
            return std::nullopt;
        }
    }
    if (parsed.files.size() != 2) return std::nullopt;
    return parsed;
}

int runFinishImport(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli finish-import FILE IN [--no-status] [--keep-duplicates]\n");
        return 2;
    }
    const std::string& path = parsed->files[0];
    StderrOperator op;
    auto document = std::make_unique<Document>();
    if (!document->open(path, op)) return 1;
    const std::optional<int> lines = importFinishFile(*document, parsed->files[1], parsed->options, op);
    if (!lines) return 1;
    if (!document->save(op)) return 1;
    std::printf("{\"linesRead\":%d,\"finishEntries\":%d}\n", *lines, document->competition().finish.count());
    return 0;
}

const CliRegistration registration{{"finish-import", "finish-import FILE IN [--no-status] [--keep-duplicates]",
                                    "read a finish text file into the finish list and save", runFinishImport}};

}  // namespace
}  // namespace kestrelon::cli
