// read-cards: puts a master station into master mode (at the other station speed when the
// configured one gets no answer) and prints every card read as one JSON line. What an event
// team runs to check a station before the race. With --file FILE every card is also filed into
// the competition as at the finish desk (each committed through the journal before the next is
// read), and FILE is saved when the command ends: a headless readout desk.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/BonusLegs.h"
#include "core/settings/UserSettings.h"
#include "evaluation/CardFiling.h"
#include "evaluation/FinishEntrySink.h"
#include "core/text/TimeText.h"
#include "platform/PortList.h"
#include "platform/SerialPortLink.h"
#include "timing/CardSession.h"
#include "timing/StationLog.h"

namespace kestrelon::cli {
namespace {

enum ExitCode { kDone = 0, kUsage = 2, kPortUnavailable = 3, kStationSilent = 4, kPortLost = 5 };

struct ReadCardsArgs {
    std::string port;
    bool usb = false;
    long count = 0;  // 0: until interrupted
    ReadingOptions reading;
    std::string file;  // the competition the cards are filed into; empty: print only
};

// Files each card into an open competition, with nobody at the keyboard and no sound.
struct CliReadoutDesk {
    StderrOperator op;
    Document document;
    SilentSoundPlayer sound;
    MemorySettings userSettings;
    IdleFinishEntrySink dataServer;
    BonusLegs legs;
    CardFilingSwitches switches;
    CardFilingState state;

    FiledCard file(const ReadoutRecord& readout) {
        return fileReadCard(document, readout, {op, sound, userSettings, dataServer, legs}, switches,
                            state);
    }
};

CliReadoutDesk* g_desk = nullptr;

SerialPortLink* g_port = nullptr;

void interruptReading(int) {
    if (g_port) g_port->interrupt();
}

bool parseArgs(const std::vector<std::string>& args, ReadCardsArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--port" && hasValue) {
            out.port = args[++i];
        } else if (a == "--file" && hasValue) {
            out.file = args[++i];
        } else if (a == "--usb") {
            out.usb = true;
        } else if (a == "--multi-day") {
            out.reading.multiDay = true;
        } else if (a == "--count" && hasValue) {
            char* end = nullptr;
            out.count = std::strtol(args[++i].c_str(), &end, 10);
            if (*end || out.count <= 0) return false;
        } else if (a == "--zero-time" && hasValue) {
            const std::string& text = args[++i];
            if (text.find(':') == std::string::npos) return false;
            out.reading.zeroTime = textToTime(text);
        } else {
            return false;
        }
    }
    return !out.port.empty();
}

// The readout as one line; `punches` holds its first punchCount entries.
void printReadout(const CardEvent& event) {
    const ReadoutRecord& r = event.readout;
    const int count = r.punchCount < 0 ? 0 : std::min(r.punchCount, kReadoutMaxPunches);
    std::printf(
        "{\"cardNumber\":%d,\"family\":%d,\"cardBib\":%d,\"punchCount\":%d,"
        "\"startTime\":%u,\"finishTime\":%u,\"punches\":[",
        r.cardNumber, static_cast<int>(event.family), r.cardBib, r.punchCount, r.startTime,
        r.finishTime);
    for (int i = 0; i < count; ++i) {
        std::printf("%s[%d,%u]", i ? "," : "", r.punches[i].code, r.punches[i].time);
    }
    std::printf("]}\n");
    std::fflush(stdout);
}

const char* statusText(const PortOpenResult& result) {
    switch (result.status) {
        case PortStatus::Absent:
            return "no such device";
        case PortStatus::Busy:
            return "busy, held by another program";
        default:
            return std::strerror(result.error);
    }
}

int readCards(const ReadCardsArgs& args, SerialPortLink& port) {
    // With a competition file every byte from the station goes to the raw log beside it.
    std::unique_ptr<LoggedByteLink> logged;
    if (!args.file.empty()) logged = std::make_unique<LoggedByteLink>(port, stationLogPath(args.file));
    StationLink link(logged ? static_cast<ByteLink&>(*logged) : static_cast<ByteLink&>(port));
    const int configured = stationBaudRate(args.usb);
    const int baud = enterMasterMode(link);
    if (baud == 0) {
        std::fprintf(stderr, "kestrelon-cli: no station answers on %s (at %d or %d baud)\n",
                     args.port.c_str(), configured, stationBaudRate(!args.usb));
        return kStationSilent;
    }
    if (baud != configured) {
        std::fprintf(stderr,
                     "kestrelon-cli: no answer at %d baud; the station answered at %d baud "
                     "(%s)\n",
                     configured, baud, args.usb ? "leave out --usb" : "add --usb");
    }
    std::fprintf(stderr, "kestrelon-cli: station in master mode on %s at %d baud; insert cards\n",
                 args.port.c_str(), baud);
    long read = 0;
    while (args.count == 0 || read < args.count) {
        const CardEvent event = readNextCard(link, args.reading, false);
        if (link.stopped()) return kDone;
        if (link.lost()) {
            std::fprintf(stderr, "kestrelon-cli: the port %s went away\n", args.port.c_str());
            return kPortLost;
        }
        if (event.kind == CardEvent::Kind::Readout) {
            printReadout(event);
            if (g_desk) g_desk->file(event.readout);
            ++read;
        } else if (event.kind == CardEvent::Kind::Unread) {
            std::fprintf(stderr,
                         "kestrelon-cli: a card (family %d) was not read completely and "
                         "not acknowledged; insert it again\n",
                         static_cast<int>(event.family));
        } else {
            link.pause(100);
        }
    }
    return kDone;
}

int runReadCards(const std::vector<std::string>& argv) {
    ReadCardsArgs args;
    if (!parseArgs(argv, args)) {
        std::fprintf(stderr,
                     "Usage: kestrelon-cli read-cards --port PATH [--usb] [--count N] "
                     "[--zero-time HH:MM:SS] [--multi-day] [--file FILE]\n");
        return kUsage;
    }
    PortOpenResult opened = SerialPortLink::open(args.port, stationBaudRate(args.usb));
    if (!opened.link) {
        std::fprintf(stderr, "kestrelon-cli: cannot open %s: %s\n", args.port.c_str(),
                     statusText(opened));
        return kPortUnavailable;
    }
    std::unique_ptr<CliReadoutDesk> desk;
    if (!args.file.empty()) {
        desk = std::make_unique<CliReadoutDesk>();
        if (!desk->document.open(args.file, desk->op)) return 1;
        g_desk = desk.get();
    }
    g_port = opened.link.get();
    struct sigaction action {};
    action.sa_handler = interruptReading;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const int status = readCards(args, *opened.link);
    g_port = nullptr;
    g_desk = nullptr;
    if (desk && desk->document.modified() && !desk->document.save(desk->op)) return 1;
    return status;
}

const CliRegistration registration{
    {"read-cards",
     "read-cards --port PATH [--usb] [--count N] [--zero-time HH:MM:SS] [--multi-day] [--file FILE]",
     "read SI-cards from a master station, one JSON line per card", runReadCards}};

}  // namespace
}  // namespace kestrelon::cli
