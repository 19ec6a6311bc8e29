// kestrelon-cli day-save FILE OUT [--ardf]: the day-result file of a multi-day event, from the
// results of FILE (FILE is only read).
// kestrelon-cli day-read FILE DAY IN [--ardf]: reads the day-result file IN into day DAY (1..10)
// of the runners of FILE, replacing that day, through the change journal, and saves FILE. Lines
// whose start number has no runner are told on standard error.
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "evaluation/DayResultFile.h"

namespace kestrelon::cli {
namespace {

// The words without the --ardf switch; ardf tells whether it was there.
std::vector<std::string> withoutArdf(const std::vector<std::string>& args, bool& ardf) {
    std::vector<std::string> words;
    ardf = false;
    for (const std::string& word : args) {
        if (word == "--ardf") {
            ardf = true;
        } else {
            words.push_back(word);
        }
    }
    return words;
}

bool plainWords(const std::vector<std::string>& words, std::size_t count) {
    if (words.size() != count) return false;
    for (const std::string& word : words) {
        if (word.starts_with("--")) return false;
    }
    return true;
}

int runDaySave(const std::vector<std::string>& args) {
    bool ardf = false;
    const std::vector<std::string> words = withoutArdf(args, ardf);
    if (!plainWords(words, 2)) {
        std::fprintf(stderr, "usage: kestrelon-cli day-save FILE OUT [--ardf]\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(words[0], *competition, op)) return 1;
    if (!saveDayResults(*competition, BonusLegs{}, ardf, words[1], op)) return 1;
    int lines = 0;
    competition->runners.forEachOccupied([&](int, const RunnerRecord& r) { lines += r.bib != 0 ? 1 : 0; });
    std::printf("{\"lines\":%d,\"ardf\":%s}\n", lines, ardf ? "true" : "false");
    return 0;
}

int runDayRead(const std::vector<std::string>& args) {
    bool ardf = false;
    const std::vector<std::string> words = withoutArdf(args, ardf);
    int day = 0;
    const bool fits = plainWords(words, 3);
    if (fits) {
        const std::string& text = words[1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), day);
        if (error != std::errc() || end != text.data() + text.size()) day = 0;
    }
    if (!fits || day < 1 || day > kMultiDayCount) {
        std::fprintf(stderr, "usage: kestrelon-cli day-read FILE DAY IN [--ardf]   (DAY 1..10)\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    document.setOperator(&op);
    if (!document.open(words[0], op)) return 1;
    // The commit puts the new day into the journal before anything else happens.
    const std::optional<DayFileReading> reading = readDayResults(document, day, words[2], ardf, op);
    if (!reading) return 1;
    if (!document.save(op)) return 1;
    std::string bibs;
    for (const int bib : reading->unknownBibs) bibs += (bibs.empty() ? "" : ",") + std::to_string(bib);
    std::printf("{\"day\":%d,\"lines\":%d,\"runners\":%d,\"unknown\":%d,\"unknownBibs\":[%s],\"unreadable\":%d}\n", day,
                reading->lines, reading->runners, reading->unknownCount, bibs.c_str(), reading->unreadable);
    return 0;
}

const CliRegistration saveRegistration{{"day-save", "day-save FILE OUT [--ardf]",
                                        "write the day-result file of a multi-day event", runDaySave}};
const CliRegistration readRegistration{{"day-read", "day-read FILE DAY IN [--ardf]",
                                        "read a day-result file into day DAY of FILE and save", runDayRead}};

}  // namespace
}  // namespace kestrelon::cli
