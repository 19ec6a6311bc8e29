// kestrelon-cli results FILE [--bonus FROM:TO]...: runs the result refresh and prints one JSON
// line per runner that has a finish, in table order. The file is only read.

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/Json.h"
#include "app/cli/StderrOperator.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/TimeText.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ListRows.h"
#include "evaluation/LivePlace.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon::cli {
namespace {

// The status words of the finish view: "СОШЁЛ", "Н.СТАРТ", "СНЯТ"; "<start" as there.
std::string jsonResultText(const RunnerRecord& r, int precision) {
    // An OK status shows "<start" when finishedBeforeStart holds; otherwise the result is
    // formatted at the event's precision.
    if (r.status == StatusOk) return finishedBeforeStart(r) ? beforeStartText() : timeToText(r.result, precision);
    if (r.status == StatusDidNotFinish) return lang(row::kDidNotFinish);
    if (r.status == StatusDidNotStart) return lang(row::kDidNotStart);
    // Every other status value falls through to the disqualified text.
    return lang(row::kDisqualified);
}

// Looks up category names by id for the JSON lines.
class CategoryNames {
public:
    explicit CategoryNames(const Competition& c) {
        // emplace keeps an existing key, so for a duplicated id the first category in table order
        // keeps its name.
        for (const CategoryRecord& category : c.categories) m_names.emplace(category.id, fieldText(category.name));
    }
    std::string_view of(int id) const {
        const auto it = m_names.find(id);
        // An unknown id gives an empty name, which is written as an empty JSON string.
        return it == m_names.end() ? std::string_view{} : it->second;
    }

private:
    std::unordered_map<int, std::string_view> m_names;  // the first category with an id wins
};

std::string jsonLine(const Competition& c, const RunnerRecord& r, std::string_view category, int place) {
    // lapCount is read only for bibs below kMaxBib; larger bibs report 0 laps.
    const int laps = r.bib < kMaxBib ? c.lapCount[r.bib] : 0;
    return "{\"bib\":" + std::to_string(r.bib) + ",\"name\":" + JsonWriter::quotedCp1251(fieldText(r.name)) +
           ",\"category\":" + JsonWriter::quotedCp1251(category) + ",\"finishTime\":" + std::to_string(r.finishTime) +
           ",\"result\":" + std::to_string(r.result) + ",\"bonusTime\":" + std::to_string(r.bonusTime) +
           ",\"resultText\":" + JsonWriter::quotedCp1251(jsonResultText(r, c.settings.timePrecision)) +
           ",\"status\":" + std::to_string(r.status) + ",\"laps\":" + std::to_string(laps) +
           ",\"place\":" + std::to_string(place) + "}";
}

// "31:32" -> the leg from control 31 to control 32.
std::optional<BonusLeg> parseLeg(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    BonusLeg leg;
    // Each side must be all digits. "31:x" and ":32" fail, and so does "31:32:33", because parsing
    // stops before the second colon.
    const auto from = std::from_chars(text.data(), text.data() + colon, leg.fromCode);
    const auto to = std::from_chars(text.data() + colon + 1, text.data() + text.size(), leg.toCode);
    // The from code must be positive, but the to code may be 0, so "31:0" is accepted.
    if (from.ec != std::errc() || from.ptr != text.data() + colon || to.ec != std::errc() ||
        to.ptr != text.data() + text.size() || leg.fromCode <= 0 || leg.toCode < 0) {
        return std::nullopt;
    }
    return leg;
}

struct ResultsArgs {
    std::string path;
    // Legs are filled from index 0 in the order the --bonus options appear.
    BonusLegs legs{};
};

std::optional<ResultsArgs> parseArgs(const std::vector<std::string>& args) {
    ResultsArgs parsed;
    int legCount = 0;
    const auto file = parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
        // Once kBonusLegCount legs are taken, a further --bonus fails the whole parse, as does any
        // other option name.
        if (name != "--bonus" || legCount >= kBonusLegCount) return false;
        const std::optional<BonusLeg> leg = parseLeg(value);
        if (!leg) return false;
        parsed.legs[legCount++] = *leg;
        return true;
    });
    if (!file) return std::nullopt;
    parsed.path = *file;
    return parsed;
}

int runResults(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: kestrelon-cli results FILE [--bonus FROM:TO]...   (at most 5 legs)\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(parsed->path, *competition, op)) return 1;
    Competition& c = *competition;
    // The refresh writes results into the loaded competition using the given legs; nothing is
    // saved.
    refreshResults(c, parsed->legs);
    // places is indexed by runner slot, matching the slot that forEachOccupied passes.
    const std::vector<int> places = livePlaces(c);
    const CategoryNames categories(c);
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        // Runners with no finish time are skipped.
        if (r.finishTime == 0) return;
        std::printf("%s\n", jsonLine(c, r, categories.of(r.categoryId), places[slot]).c_str());
    });
    return 0;
}

// Binds the word "results" to runResults.
const CliRegistration registration{{"results", "results FILE [--bonus FROM:TO]...",
                                    "refresh results and live places; one JSON line per finisher", runResults}};

}  // namespace
}  // namespace kestrelon::cli
