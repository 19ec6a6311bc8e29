/*
 * Shared plumbing for the peer commands. runPeerCommand parses the words with parsePeerArgs,
 * creates the QCoreApplication, opens the document, runs the command's body and saves only when
 * the document changed. runUntil lets a body run the Qt event loop until its done() holds or
 * SIGINT or SIGTERM arrives. The signal handler only sets an atomic flag that a 50 ms timer polls,
 * so an interrupted loop still returns through the save in runPeerCommand.
 */
#include "app/cli/DataServerCli.h"

#include <signal.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/cli/CliArgs.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"

namespace kestrelon::cli {

namespace {

std::atomic<bool> g_interrupted{false};

void interrupt(int) {
    g_interrupted = true;
}

// Parses base 10 with strtol. It answers true only for a nonempty string used to its end and
// within [low, high]: "8080" in 1..65535 passes, while "80a" and "0" fail.
bool parseNumber(const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out >= low && out <= high;
}

}  // namespace

std::optional<PeerArgs> parsePeerArgs(const std::vector<std::string>& args,
                                      const std::string& hostOption, bool countOption,
                                      bool onceOption) {
    PeerArgs parsed;
    std::vector<std::string> valued;
    // --once is taken out first because it has no value, and parseFileWithOptions would otherwise
    // demand a word after it.
    for (const std::string& arg : args) {
        if (onceOption && arg == "--once") {
            parsed.once = true;
        } else {
            valued.push_back(arg);
        }
    }
    // --port accepts only 1..65535, so a port still 0 after parsing means --port was not given.
    long port = 0;
    const auto file =
        parseFileWithOptions(valued, [&](const std::string& name, const std::string& value) {
            if (name == hostOption) {
                parsed.host = value;
                return !value.empty();
            }
            if (name == "--port") return parseNumber(value, 1, 65535, port);
            if (countOption && name == "--count")
                return parseNumber(value, 1, 1000000000L, parsed.count);
            return false;
        });
    // Host, port and, where --count applies, a nonzero count are all required.
    if (!file || parsed.host.empty() || port == 0 || (countOption && parsed.count == 0))
        return std::nullopt;
    parsed.file = *file;
    parsed.port = static_cast<std::uint16_t>(port);
    return parsed;
}

void runUntil(const std::function<bool()>& done) {
    struct sigaction action {};
    action.sa_handler = interrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (g_interrupted || done()) QCoreApplication::quit();
    });
    poll.start(50);
    // done() is checked once before the loop starts. A body that is already finished, or an
    // earlier interrupt, returns without entering exec.
    if (!g_interrupted && !done()) QCoreApplication::exec();
}

int runPeerCommand(const std::vector<std::string>& words, const PeerCommand& command,
                   const std::function<bool(Document&, Operator&, const PeerArgs&)>& body) {
    const auto args =
        parsePeerArgs(words, command.hostOption, command.countOption, command.onceOption);
    if (!args) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", command.usage);
        return 2;
    }
    // QCoreApplication keeps argc and argv for its lifetime, so they are locals that outlive app
    // within this function.
    int argc = 1;
    char name[] = "kestrelon-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StderrOperator op;
    Document document;
    if (!document.open(args->file, op)) return 1;
    const bool ok = body(document, op, *args);
    // Saves whenever the document changed, even when the body failed. The exit is 0 only when both
    // the body and the save succeed.
    const bool saved = !document.modified() || document.save(op);
    return saved && ok ? 0 : 1;
}

}  // namespace kestrelon::cli
