// kestrelon-station-sim: a SPORTident master station (or SRR receiver) on a pseudo-terminal,
// for tests and for rehearsing an event without hardware. Prints the device path to open,
// then one line per event.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "PseudoTerminal.h"
#include "SimScript.h"
#include "StationModel.h"

using namespace kestrelon::sim;
using Clock = std::chrono::steady_clock;

namespace {

// The Simulator keeps a reference to these, so they must outlive it.
struct Options {
    std::string cardsPath;
    bool srrMode = false;
    bool pace = false;
    int gapMs = 300;       // between one card leaving and the next going in
    int abandonMs = 2500;  // a card whose reader went quiet is taken out after this
    int baud = 0;          // the station's speed; 0: whatever speed the reader set
    StationConfig station;
};

// Set by the SIGTERM and SIGINT handlers and checked at the top of each turn of run's loop.
volatile sig_atomic_t g_stop = 0;

void usage() {
    std::fprintf(
        stderr,
        "Usage: kestrelon-station-sim [--cards FILE] [--srr] [--pace] [--gap MS]\n"
        "                             [--abandon MS] [--station-code N] [--backup-records 6|8]\n"
        "                             [--baud 4800|38400]\n");
}

// An unknown argument or an option without its value fails the parse and main prints the usage;
// numbers go through atoi, so a non-number reads as 0.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--cards" && hasValue)
            o.cardsPath = argv[++i];
        else if (a == "--srr")
            o.srrMode = true;
        else if (a == "--pace")
            o.pace = true;
        else if (a == "--gap" && hasValue)
            o.gapMs = std::atoi(argv[++i]);
        else if (a == "--abandon" && hasValue)
            o.abandonMs = std::atoi(argv[++i]);
        else if (a == "--station-code" && hasValue)
            o.station.stationCode = static_cast<std::uint16_t>(std::atoi(argv[++i]));
        else if (a == "--baud" && hasValue) {
            o.baud = std::atoi(argv[++i]);
            // Only the two listed speeds are accepted.
            if (o.baud != 4800 && o.baud != 38400) return false;
        } else if (a == "--backup-records" && hasValue)
            o.station.eightByteBackup = std::string(argv[++i]) != "6";
        else
            return false;
    }
    return true;
}

// Flushing after each line lets a process reading stdout see each event as it happens.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Plays the script: cards go in one after another once the host has set master mode (SRR
// punches once the host has said anything); each leaves when acknowledged or abandoned.
class Simulator {
public:
    // The model gets the command-line station settings with the script's backup records; m_script
    // is declared before m_model, so it is already moved in when the lambda reads it.
    Simulator(PseudoTerminal& pty, const Options& options, SimScript script)
        : m_pty(pty), m_options(options), m_script(std::move(script)), m_model([&] {
              StationConfig c = options.station;
              c.backup = m_script.backup;
              return c;
          }()) {}

    // Each turn waits for host bytes, answers them, advances the card or SRR schedule and prints
    // the model's log lines.
    void run() {
        while (!g_stop) {
            const auto input = m_pty.readFor(20);
            const auto now = Clock::now();
            if (!input.empty()) hostSpoke(input, now);
            if (m_options.srrMode)
                sendSrrPunches(now);
            else
                playCards(now);
            flushLog();
        }
    }

private:
    void hostSpoke(const std::vector<std::uint8_t>& input, Clock::time_point now) {
        // A station set to another speed than the reader's hears only garbage: it answers nothing.
        const int readerBaud = m_pty.baudRate();
        // With --baud set, input at any other line speed never reaches the model and does not
        // count as host activity, so a card in still runs toward abandonment.
        if (m_options.baud != 0 && readerBaud != m_options.baud) {
            say("refused " + std::to_string(input.size()) + " bytes at " +
                std::to_string(readerBaud) + " baud");
            return;
        }
        // Accepted input keeps the current card from being abandoned and, in SRR mode, lets the
        // punches start.
        m_lastHostByte = now;
        m_hostSeen = true;
        const bool hadCard = m_model.hasCard();
        send(m_model.receive(input));
        // A card gone after this input was acknowledged; the next one waits gapMs.
        if (hadCard && !m_model.hasCard())
            m_nextInsert = now + std::chrono::milliseconds(m_options.gapMs);
    }

    void playCards(Clock::time_point now) {
        if (m_model.hasCard()) {
            // The abandon timer runs from the last accepted host byte, or from the insertion if
            // the reader never spoke.
            if (now - m_lastHostByte > std::chrono::milliseconds(m_options.abandonMs)) {
                send(m_model.remove());
                m_nextInsert = now + std::chrono::milliseconds(m_options.gapMs);
            }
            return;
        }
        // A card goes in only once the host has set master mode, the gap has passed and script
        // items remain; after the last item the loop just keeps answering the host.
        if (!m_model.masterMode() || now < m_nextInsert || m_next >= m_script.items.size()) return;
        const ScriptItem& item = m_script.items[m_next++];
        // A noise item sends bytes without any card and holds the next item back by the gap.
        if (item.kind == ScriptItem::Kind::Noise) {
            say("noise " + std::to_string(item.noiseBytes));
            send(m_model.noise(item.noiseBytes));
            m_nextInsert = now + std::chrono::milliseconds(m_options.gapMs);
            return;
        }
        send(m_model.insert(item.card));
        // Starts the abandon timer at the insertion.
        m_lastHostByte = now;
    }

    void sendSrrPunches(Clock::time_point now) {
        // Punches wait for any accepted host input, then go out one per gap; m_next indexes the
        // SRR list here, since SRR mode never plays cards.
        if (!m_hostSeen || now < m_nextInsert || m_next >= m_script.srr.size()) return;
        const SrrPunchSpec& punch = m_script.srr[m_next++];
        send(m_model.srrPunchFrame(punch));
        say("srr " + std::to_string(punch.station) + " " + std::to_string(punch.card));
        m_nextInsert = now + std::chrono::milliseconds(m_options.gapMs);
    }

    void send(const std::vector<std::uint8_t>& bytes) {
        // Empty replies are not written.
        if (!bytes.empty()) m_pty.write(bytes, m_options.pace);
    }

    void flushLog() {
        for (const std::string& line : m_model.takeLog()) say(line);
    }

    PseudoTerminal& m_pty;
    const Options& m_options;
    SimScript m_script;
    StationModel m_model;
    std::size_t m_next = 0;
    bool m_hostSeen = false;
    Clock::time_point m_nextInsert{};
    Clock::time_point m_lastHostByte{};
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    SimScript script;
    // Without --cards the script is empty: the station still answers the host but never inserts a
    // card.
    if (!options.cardsPath.empty()) {
        std::string error;
        const auto loaded = loadScript(options.cardsPath, error);
        if (!loaded) {
            std::fprintf(stderr, "kestrelon-station-sim: %s\n", error.c_str());
            // Exit code 2 for bad arguments or an unloadable script, 1 when the pseudo-terminal
            // cannot be opened.
            return 2;
        }
        script = *loaded;
    }
    PseudoTerminal pty;
    std::string error;
    if (!pty.open(error)) {
        std::fprintf(stderr, "kestrelon-station-sim: %s\n", error.c_str());
        return 1;
    }
    // The handlers only set the flag; run finishes its current turn and main returns 0.
    signal(SIGTERM, [](int) { g_stop = 1; });
    signal(SIGINT, [](int) { g_stop = 1; });
    // Ignored, so writing to a closed pseudo-terminal or stdout fails with an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);
    // The device path is the first line on stdout, so the caller can read it before any event line
    // and open it.
    say(pty.devicePath());
    Simulator(pty, options, std::move(script)).run();
    return 0;
}
