// kestrelon-cli stamp FILE [--count N] [--from T] [--autosave]: stamps N finish crossings
// (times T, T+1, ...; without --from the time of day now, as the desk's clock) into FILE through the finish list and the document, as a right click in
// the window does, and prints each entry as a JSON line once it is taken (durable in the
// journal). --autosave saves after each stamp as the finish autosave does, in the background.
// The file is saved at the end.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/services/Clock.h"
#include "timing/FinishAutosave.h"
#include "timing/FinishList.h"

namespace kestrelon::cli {
namespace {

struct StampArgs {
    std::string path;
    long count = 1;
    std::optional<long> from;  // none: the time of day now
    bool autosave = false;
};

std::optional<long> parseNumber(const std::string& text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<StampArgs> parseArgs(std::vector<std::string> args) {
    StampArgs parsed;
    std::erase_if(args, [&](const std::string& word) {
        if (word != "--autosave") return false;
        parsed.autosave = true;
        return true;
    });
    bool ok = true;
    const auto file = parseFileWithOptions(args, [&](const std::string& name, const std::string& value) {
        const auto number = parseNumber(value, name == "--count" ? 0 : 1, 0xFFFFFF);
        if (!number || (name != "--count" && name != "--from")) return ok = false;
        if (name == "--count") {
            parsed.count = *number;
        } else {
            parsed.from = *number;
        }
        return true;
    });
    if (!file || !ok) return std::nullopt;
    parsed.path = *file;
    return parsed;
}

int runStamp(const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "Usage: kestrelon-cli stamp FILE [--count N] [--from T] [--autosave]\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    document.setOperator(&op);
    if (!document.open(parsed->path, op)) return 1;
    Competition& c = document.competition();
    if (parsed->autosave && !c.settings.finishAutosave) {
        c.settings.finishAutosave = 1;
        document.commit(Change().touchSettings());
    }
    const long from = parsed->from.value_or(static_cast<long>(SystemClock().timeOfDay()));
    for (long i = 0; i < parsed->count; ++i) {
        const auto time = static_cast<std::uint32_t>(from + i);
        // Stamping commits the new entry, which the journal makes durable before it returns.
        const int row = stampCrossing(document, time, false, op);
        if (row < 0) return 1;
        if (!document.journal().holdsEverything()) return 1;  // not taken: said on stderr
        std::printf("{\"row\":%d,\"time\":%u}\n", row, c.finish[row].time);
        std::fflush(stdout);
        if (parsed->autosave) autosaveFinish(document, op);
    }
    document.journal().waitForBackgroundSave();
    document.finishBackgroundSave(op);
    return document.save(op) ? 0 : 1;
}

const CliRegistration registration{
    {"stamp", "stamp FILE [--count N] [--from T] [--autosave]",
     "stamp finish crossings into FILE as the finish desk does (JSON lines)", runStamp}};

}  // namespace
}  // namespace kestrelon::cli
