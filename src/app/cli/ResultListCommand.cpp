// kestrelon-cli result-list FILE (--html OUT | --table OUT | --pdf OUT) [options]: the result list
// with the options of the "Print result" dialog, without a display. The options start from the
// ones stored in the file; FILE is only read.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/ListArgs.h"
#include "app/cli/OffscreenGui.h"
#include "app/cli/StderrOperator.h"
#include "core/file/DatabaseFile.h"
#include "core/text/Language.h"
#include "platform/PagePainter.h"
#include "reports/ResultList.h"
#include "reports/ResultListSettings.h"

namespace kestrelon::cli {
namespace {

// Shown by usageFailure when the first parse fails.
constexpr const char* kUsage =
    "result-list FILE (--html OUT | --table OUT | --pdf OUT) [--landscape] [--by-course] [--marked]\n"
    "                          [--first N] [--kind 0|1|2] [--points 0|1|2|3] [--points-file FILE]\n"
    "                          [--formula A:B:C] [--six-mean] [--qual] [--dns] [--passes] [--laps]\n"
    "                          [--time-limit] [--lag] [--representative] [--splits 0|1|2] [--split-codes]\n"
    "                          [--split-places] [--split-clock] [--split-second-line] [--extended]\n"
    "                          [--comment] [--no-index]  (switches take =0 to turn a stored option off)";

// out is the single output path, and options.target records which of the three output options gave
// it.
struct Args {
    std::string file;
    std::optional<std::string> out, pointsFile;
    ResultListOptions options;
};

// Same mapping as in the relay list, but over ResultListOptions. Words outside the table give
// nullptr, and the pointers refer into o.
bool* switchField(ResultListOptions& o, std::string_view name) {
    const std::pair<const char*, bool*> switches[] = {
        {"--landscape", &o.landscape},       {"--by-course", &o.rank.byCourse},
        {"--marked", &o.rank.onlyMarked},     {"--six-mean", &o.rank.winnerMeanOfSix},
        {"--qual", &o.rank.qualification},    {"--dns", &o.rank.nonStarters},
        {"--passes", &o.allFinishPasses},     {"--laps", &o.rank.laps},
        {"--time-limit", &o.courseTimeLimit}, {"--lag", &o.rank.timeLag},
        {"--representative", &o.representative}, {"--split-codes", &o.splitCodes},
        {"--split-places", &o.splitPlaces},   {"--split-clock", &o.splitClock},
        {"--split-second-line", &o.splitSecondLine}, {"--extended", &o.extendedHtml},
        {"--comment", &o.comment}};
    for (const auto& [word, field] : switches) {
        if (name == word) return field;
    }
    return nullptr;
}

bool takeValue(Args& a, std::string_view name, const std::string& value) {
    ResultListOptions& o = a.options;
    if (name == "--html" || name == "--table" || name == "--pdf") {
        // Only one of the three output options may appear; a second one of any kind fails the
        // parse.
        if (a.out) return false;
        a.out = value;
        // --pdf selects the printer target, which is painted into a PDF. --table and --html select
        // the two HTML forms.
        o.target = name == "--pdf" ? ResultListTarget::Printer
                   : name == "--table" ? ResultListTarget::HtmlTable
                                       : ResultListTarget::HtmlText;
    } else if (name == "--first") {
        // The count must be between 0 and 255, as in the relay list.
        const auto n = numberIn(value, 0, 255);
        if (!n) return false;
        o.rank.firstN = *n;
    } else if (name == "--kind") {
        const auto n = numberIn(value, 0, 2);
        if (!n) return false;
        // A value outside its numberIn range fails the parse before any cast into ListKind,
        // PointsMode or SplitMode.
        o.rank.kind = static_cast<ListKind>(*n);
    } else if (name == "--points") {
        const auto n = numberIn(value, 0, 3);
        if (!n) return false;
        o.rank.pointsMode = static_cast<PointsMode>(*n);
    } else if (name == "--splits") {
        const auto n = numberIn(value, 0, 2);
        if (!n) return false;
        o.splits = static_cast<SplitMode>(*n);
    } else if (name == "--formula") {
        // formulaValue reads "A:B:C". When it fails, none of the three coefficients changes.
        const auto f = formulaValue(value);
        if (!f) return false;
        o.rank.formulaA = f->a;
        o.rank.formulaB = f->b;
        o.rank.formulaC = f->c;
    } else if (name == "--points-file") {
        // The path is only recorded here. Whether it is read depends on the points mode, which is
        // known only after loading.
        a.pointsFile = value;
    } else {
        return false;
    }
    return true;
}

// Switches change the options already read from the file, so parsing runs after loading.
std::optional<Args> parse(const std::vector<std::string>& args, ResultListOptions stored) {
    Args a;
    a.options = stored;
    const auto takeSwitch = [&a](const std::string& name, const std::string& suffix) {
        // --no-index is the only bare switch here. The stored switches handle the =0 suffix
        // through storedSwitch.
        if (name == "--no-index") return bareSwitch(suffix, a.options.groupIndex, false);
        if (bool* field = switchField(a.options, name)) return storedSwitch(suffix, *field);
        return SwitchWord::NotSwitch;
    };
    const auto file = parseListArgs(args, takeSwitch, [&a](const std::string& name, const std::string& value) {
        return takeValue(a, name, value);
    });
    // An output option is required; without one the words are a usage error.
    if (!file || !a.out) return std::nullopt;
    a.file = *file;
    return a;
}

int runResultList(const std::vector<std::string>& args) {
    // The first parse uses default options, only to check the words and name FILE.
    const auto first = parse(args, {});
    if (!first) return usageFailure(kUsage);
    StderrOperator op;
    const auto competition = loadListCompetition(first->file, op);
    if (!competition) return 1;
    Competition& c = *competition;
    // The words are reparsed over the stored options so the switches change them. The same words
    // passed before, so the result is used unchecked.
    const auto parsed = parse(args, resultListOptionsFrom(c.settings));
    std::optional<PointsTable> table;
    // The points mode may come from --points or from the stored options, so it is known only after
    // the second parse.
    const bool pointsFromFile = parsed->options.rank.pointsMode == PointsMode::File;
    // readListPoints gets the flag and the path in every case, and a nonzero return is the exit
    // code.
    if (const int failed = readListPoints("result-list", pointsFromFile, parsed->pointsFile, op, table)) return failed;
    const ResultListOptions& o = parsed->options;
    const std::vector<ResultSection> sections = rankSections(c, BonusLegs{}, o.rank, op, table ? &*table : nullptr);
    std::size_t runners = 0;
    // runners is summed over all sections for the summary line.
    for (const ResultSection& s : sections) runners += s.runners.size();
    int pages = 0;
    if (o.target == ResultListTarget::Printer) {
        // The offscreen GUI is held for the whole of this block, covering both the painting and
        // the PDF write.
        const auto gui = startOffscreenGui();
        const PageDocument document = resultListPages(c, sections, o);
        // pages stays 0 for both HTML targets.
        pages = static_cast<int>(document.pages.size());
        std::string error;
        if (!writePdf(document, *parsed->out, error)) {
            std::fprintf(stderr, "kestrelon-cli result-list: %s\n", error.c_str());
            return 1;
        }
    } else {
        if (!saveListHtml(resultListHtml(c, sections, o), *parsed->out, op)) return 1;
    }
    // This line is printed only when the output was written. It gives the section count, the
    // runners summed over them and the PDF page count.
    std::printf("{\"sections\":%zu,\"runners\":%zu,\"pages\":%d}\n", sections.size(), runners, pages);
    return 0;
}

const CliRegistration registration{
    {"result-list", kUsage, "write the result list as HTML text, an HTML table or PDF", runResultList}};

}  // namespace
}  // namespace kestrelon::cli
