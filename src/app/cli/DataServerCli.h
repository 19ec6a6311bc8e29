#pragma once
// What the send and receive commands share: the peer options, the open document, an
// application object for the sockets, and an end on Ctrl+C or SIGTERM that still saves FILE.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrelon {
class Document;
class Operator;
}  // namespace kestrelon

namespace kestrelon::cli {

struct PeerArgs {
    std::string file;
    std::string host;
    std::uint16_t port = 0;
    long count = 0;     // receive: datagrams to apply
    bool once = false;  // send: one walk
};

// hostOption: "--to" or "--from". countOption / onceOption: whether --count N / --once are taken.
std::optional<PeerArgs> parsePeerArgs(const std::vector<std::string>& args,
                                      const std::string& hostOption, bool countOption,
                                      bool onceOption);

struct PeerCommand {
    const char* usage;
    std::string hostOption;  // "--to" or "--from"
    bool countOption = false;
    bool onceOption = false;
};

// Parses the peer options, opens FILE under an application object for the sockets, runs the
// body (which prints its own summary) and saves FILE when it changed. Exit code 2 on bad
// options, 1 when opening, the body or saving fails, else 0.
int runPeerCommand(const std::vector<std::string>& words, const PeerCommand& command,
                   const std::function<bool(Document&, Operator&, const PeerArgs&)>& body);

// Runs the application's event loop until done() asks to end (checked as things happen and
// every 50 ms) or the process is interrupted.
void runUntil(const std::function<bool()>& done);

}  // namespace kestrelon::cli
