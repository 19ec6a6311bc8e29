/*
 * Reads a simulator script line by line. parseScript strips '#' comments, splitWords breaks the
 * rest into words, and parseLine dispatches on the first word to a card, noise, backup or SRR
 * entry. Card lines go through parseCard, which applies key=value options to a CardSpec through
 * applyCardOption. Numbers and times are checked by parseNumber and parseSimTime. The first line
 * that fails stops the read, with its 1-based number prefixed to the error.
 */
#include "SimScript.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace kestrelon::sim {

namespace {

// Script keywords for the families; familyName searches the same table for the reverse lookup.
const std::map<std::string, SimFamily> kFamilies = {
    {"si5", SimFamily::SiCard5}, {"si6", SimFamily::SiCard6},   {"si8", SimFamily::SiCard8},
    {"si9", SimFamily::SiCard9}, {"si10", SimFamily::SiCard10}, {"si11", SimFamily::SiCard11},
    {"pcard", SimFamily::PCard},
};

const std::map<std::string, Fault> kFaults = {
    {"garbage", Fault::Garbage}, {"cut", Fault::CutShort},    {"repeat", Fault::Repeat},
    {"silence", Fault::Silence}, {"corrupt", Fault::Corrupt},
};

// Words separated by blanks; a double-quoted stretch keeps its blanks (quotes dropped).
std::vector<std::string> splitWords(const std::string& line) {
    // An empty quoted pair still yields an empty word, since the quote itself sets `any`. An
    // unclosed quote keeps blanks up to the end of the line. club="North Side" gives the single
    // word club=North Side.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// Accepts only a whole decimal string that fits 32 bits. Empty text, a sign, blanks, trailing
// characters or overflow give nullopt.
std::optional<std::uint32_t> parseNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// An item without '@', with a code above 255, or with a bad time rejects the whole list; empty
// text gives an empty list.
std::optional<std::vector<SimPunch>> parsePunches(const std::string& text) {
    std::vector<SimPunch> punches;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto at = item.find('@');
        if (at == std::string::npos) return std::nullopt;
        const auto code = parseNumber(item.substr(0, at));
        const auto time = parseSimTime(item.substr(at + 1));
        if (!code || *code > 255 || !time) return std::nullopt;
        punches.push_back({static_cast<std::uint8_t>(*code), *time});
    }
    return punches;
}

// N punches on controls 31, 32, ... one minute apart, from the start (or 10:00:00).
std::vector<SimPunch> generatedPunches(std::uint32_t count, std::uint32_t start) {
    std::vector<SimPunch> punches;
    const std::uint32_t first = start ? start : 3600000;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Codes cycle through 31..230. Three punches from a 09:58:00 start give 31@09:59:00,
        // 32@10:00:00 and 33@10:01:00. Without a start, the first punch falls at 10:01:00.
        punches.push_back({static_cast<std::uint8_t>(31 + i % 200), first + (i + 1) * 6000});
    }
    return punches;
}

bool applyCardOption(CardSpec& card, const std::string& key, const std::string& value) {
    auto time = [&](std::uint32_t& field) {
        const auto t = parseSimTime(value);
        if (t) field = *t;
        return t.has_value();
    };
    auto number = [&](auto& field) {
        const auto n = parseNumber(value);
        // Casts the parsed value to the field's own type, so the same lambda fills the unsigned
        // and the int fields.
        if (n) field = static_cast<std::remove_reference_t<decltype(field)>>(*n);
        return n.has_value();
    };
    // A later option overwrites an earlier one. punches= and autopunches= each replace the whole
    // punch list rather than add to it.
    if (key == "bib") return number(card.bib);
    if (key == "start") return time(card.start);
    if (key == "finish") return time(card.finish);
    if (key == "check") return time(card.check);
    if (key == "series") return number(card.series5);
    if (key == "count") return number(card.counter);
    if (key == "block") return number(card.faultBlock);
    if (key == "born") return number(card.birthYear);
    if (key == "eng") return card.englishName = value, true;
    if (key == "rus") return card.russianName = value, true;
    if (key == "country") return card.country = value, true;
    if (key == "city") return card.city = value, true;
    if (key == "club") return card.club = value, true;
    if (key == "fault") {
        const auto it = kFaults.find(value);
        if (it != kFaults.end()) card.fault = it->second;
        return it != kFaults.end();
    }
    if (key == "punches") {
        const auto punches = parsePunches(value);
        if (punches) card.punches = *punches;
        return punches.has_value();
    }
    if (key == "autopunches") {
        const auto n = parseNumber(value);
        if (n) card.punches = generatedPunches(*n, card.start);
        return n.has_value();
    }
    return false;
}

std::optional<ScriptItem> parseCard(const std::vector<std::string>& words, std::string& error) {
    ScriptItem item;
    // parseLine calls this only when the first word is in kFamilies, so at() finds it.
    item.card.family = kFamilies.at(words[0]);
    const auto number = words.size() > 1 ? parseNumber(words[1]) : std::nullopt;
    if (!number) return error = "card number expected", std::nullopt;
    item.card.number = *number;
    // Generated punches start from the card's start, whatever the order of the words.
    std::vector<std::string> options(words.begin() + 2, words.end());
    // Moves every autopunches= word to the end and keeps the others in order, so start= is already
    // applied when the punches are generated.
    std::stable_partition(options.begin(), options.end(),
                          [](const std::string& w) { return w.rfind("autopunches=", 0) != 0; });
    for (const std::string& word : options) {
        const auto eq = word.find('=');
        if (eq == std::string::npos ||
            !applyCardOption(item.card, word.substr(0, eq), word.substr(eq + 1))) {
            return error = "cannot read '" + word + "'", std::nullopt;
        }
    }
    return item;
}

bool parseLine(const std::vector<std::string>& w, SimScript& script, std::string& error) {
    // Each keyword needs its exact word count: noise 2, backup 3, srr 4, or 5 with siac last.
    // Anything else, including a known keyword with wrong arguments, is an unknown line.
    if (kFamilies.count(w[0])) {
        const auto item = parseCard(w, error);
        if (item) script.items.push_back(*item);
        return item.has_value();
    }
    if (w[0] == "noise" && w.size() == 2 && parseNumber(w[1])) {
        ScriptItem noise;
        noise.kind = ScriptItem::Kind::Noise;
        noise.noiseBytes = static_cast<int>(*parseNumber(w[1]));
        script.items.push_back(noise);
        return true;
    }
    if (w[0] == "backup" && w.size() == 3 && parseNumber(w[1]) && parseSimTime(w[2])) {
        script.backup.push_back({*parseNumber(w[1]), *parseSimTime(w[2])});
        return true;
    }
    if (w[0] == "srr" && (w.size() == 4 || (w.size() == 5 && w[4] == "siac")) &&
        parseNumber(w[1]) && parseNumber(w[2]) && parseSimTime(w[3])) {
        script.srr.push_back({static_cast<std::uint16_t>(*parseNumber(w[1])), *parseNumber(w[2]),
                              *parseSimTime(w[3]), w.size() == 5});
        return true;
    }
    error = "unknown line";
    return false;
}

}  // namespace

std::optional<std::uint32_t> parseSimTime(const std::string& text) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    char sep = 0;
    int used = 0;
    // %n is not counted in the result. So 3 fields means nothing followed the seconds, and more
    // means a separator was read. Exactly two digits must follow the separator (text.size() - used
    // == 3), so .5 is refused and .05 gives 5 hundredths. Hours have no upper bound.
    const int fields = std::sscanf(text.c_str(), "%u:%u:%u%n%c%u", &h, &m, &s, &used, &sep, &f);
    if (fields < 3 || m > 59 || s > 59) return std::nullopt;
    if (fields == 3 && static_cast<std::size_t>(used) != text.size()) return std::nullopt;
    if (fields > 3 && ((sep != '.' && sep != ',') || f > 99 || text.size() - used != 3)) {
        return std::nullopt;
    }
    // 10:41:07.25 gives ((10 * 60 + 41) * 60 + 7) * 100 + 25 = 3846725.
    return ((h * 60 + m) * 60 + s) * 100 + f;
}

// Returns "?" for a value not in kFamilies.
const char* familyName(SimFamily family) {
    for (const auto& [name, f] : kFamilies) {
        if (f == family) return name.c_str();
    }
    return "?";
}

std::optional<SimScript> parseScript(std::istream& in, std::string& error) {
    SimScript script;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A '#' ends the line even inside quotes, because the cut happens before splitting. Blank
        // and comment-only lines are skipped but still counted.
        const auto words = splitWords(line.substr(0, line.find('#')));
        if (words.empty()) continue;
        if (!parseLine(words, script, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return std::nullopt;
        }
    }
    return script;
}

std::optional<SimScript> loadScript(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    return parseScript(in, error);
}

}  // namespace kestrelon::sim
