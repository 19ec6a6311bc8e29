// kestrelon-cli start-list FILE (--html OUT | --pdf OUT) [--by-course] [--cards] [--marked]
// [--marked-groups] [--comment] [--representative] [--extended] [--landscape]: the start list as
// HTML or as printed pages in a PDF file. FILE is only read.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/OffscreenGui.h"
#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "platform/PagePainter.h"
#include "reports/StartList.h"

namespace kestrelon::cli {
namespace {

// Shared by the usage error in runStartList and by the registration, so both show the same text.
constexpr const char* kUsage =
    "start-list FILE (--html OUT | --pdf OUT) [--by-course] [--cards] [--marked] "
    "[--marked-groups]\n"
    "                          [--comment] [--representative] [--extended] [--landscape]";

// After a successful parse, exactly one of html and pdf holds the output path.
struct StartListArgs {
    std::string file;
    std::optional<std::string> html, pdf;
    StartListOptions options;
};

std::optional<StartListArgs> parse(const std::vector<std::string>& args) {
    StartListArgs parsed;
    std::vector<std::string> files;
    // Maps each value-less switch to the bool member of StartListOptions that it turns on, so
    // adding a switch needs only one new row here.
    const std::vector<std::pair<const char*, bool StartListOptions::*>> switches = {
        {"--by-course", &StartListOptions::byCourse},
        {"--cards", &StartListOptions::cardNumbers},
        {"--marked", &StartListOptions::onlyMarkedRunners},
        {"--marked-groups", &StartListOptions::onlyMarkedGroups},
        {"--comment", &StartListOptions::comment},
        {"--representative", &StartListOptions::representative},
        {"--extended", &StartListOptions::extendedHtml},
        {"--landscape", &StartListOptions::landscape}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const auto found = std::find_if(switches.begin(), switches.end(),
                                        [&](const auto& s) { return word == s.first; });
        if (found != switches.end()) {
            // Sets the chosen option through the pointer to member. Repeating a switch has no
            // further effect.
            parsed.options.*(found->second) = true;
        } else if (word == "--html" || word == "--pdf") {
            // --html and --pdf take the next word as their path and skip it. A missing path
            // rejects the line, and repeating the same switch keeps the last path.
            if (i + 1 >= args.size()) return std::nullopt;
            (word == "--html" ? parsed.html : parsed.pdf) = args[++i];
        } else if (word.starts_with("--")) {
            return std::nullopt;
        } else {
            files.push_back(word);
        }
    }
    // Requires exactly one FILE and exactly one output: giving both --html and --pdf, or neither,
    // is a usage error.
    if (files.size() != 1 || parsed.html.has_value() == parsed.pdf.has_value()) return std::nullopt;
    parsed.file = files[0];
    return parsed;
}

// The object returned by startOffscreenGui is held in gui until the function returns, so it stays
// alive through writePdf.
bool writePdfPages(const PageDocument& pages, const std::string& path) {
    const auto gui = startOffscreenGui();
    std::string error;
    if (!writePdf(pages, path, error)) {
        std::fprintf(stderr, "kestrelon-cli start-list: %s\n", error.c_str());
        return false;
    }
    return true;
}

int runStartList(const std::vector<std::string>& args) {
    const auto parsed = parse(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", kUsage);
        return 2;
    }
    StderrOperator op;
    Document document;
    if (!document.open(parsed->file, op)) return 1;
    const Competition& c = document.competition();
    // The sections are built even though the writers below receive only the options. They are used
    // here just to count sections and runners for the JSON line.
    const std::vector<StartSection> sections = startListSections(c, parsed->options);
    std::size_t runners = 0;
    for (const StartSection& s : sections) runners += s.runners.size();
    // pages stays 0 for HTML output and is only counted for PDF.
    int pages = 0;
    if (parsed->pdf) {
        // This local PageDocument named document hides the outer Document for the rest of the
        // block.
        const PageDocument document = startListPages(c, parsed->options);
        pages = static_cast<int>(document.pages.size());
        if (!writePdfPages(document, *parsed->pdf)) return 1;
    } else {
        LeaveReportInPlace leave;
        if (!saveHtmlReport(startListHtml(c, parsed->options), *parsed->html, op, leave)) return 1;
    }
    // Printed only after the output file was written, so a failure shows only a status of 1.
    std::printf("{\"sections\":%zu,\"runners\":%zu,\"pages\":%d}\n", sections.size(), runners,
                pages);
    return 0;
}

const CliRegistration registration{
    {"start-list", kUsage, "write the start list as HTML or PDF", runStartList}};

}  // namespace
}  // namespace kestrelon::cli
