// kestrelon-cli receive FILE --from HOST --port P --count N: the data server's receiving switch
// without a window. Datagrams from HOST to port P are applied to FILE's finish list and runners
// (with the file's "Reciev Tstart" option), each committed on its own; those of other computers
// and faulty ones are dropped and counted. Ends after N applied datagrams or when interrupted,
// and saves FILE.
#include <QObject>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/DataServerCli.h"
#include "core/document/Document.h"
#include "platform/DataServer.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage = "receive FILE --from HOST --port P --count N";

bool receive(Document& document, Operator& op, const PeerArgs& args) {
    DataServer server(document, op, {});
    server.setPeerOverride(args.host, args.port);
    // Scripts wait for this line before they send.
    QObject::connect(&server, &DataServer::listeningStarted, [&args] {
        std::fprintf(stderr, "kestrelon-cli: receiving on port %u from %s\n", args.port,
                     args.host.c_str());
        std::fflush(stderr);
    });
    bool failed = false;
    QObject::connect(&server, &DataServer::receivingFailed, [&failed] { failed = true; });
    server.startReceiving();
    if (!server.receiving()) return false;
    runUntil([&] { return !server.receiving() || server.receiveCounts().applied >= args.count; });
    const dataserver_text::ReceiveCounts counts = server.receiveCounts();
    server.stopReceiving();
    std::printf("{\"applied\":%d,\"strangers\":%d,\"faulty\":%d,\"notStored\":%d}\n",
                counts.applied, counts.strangers, counts.faulty, counts.notStored);
    return !failed;
}

int runReceive(const std::vector<std::string>& words) {
    return runPeerCommand(words, {kUsage, "--from", true, false}, receive);
}

const CliRegistration registration{
    {"receive", kUsage, "apply data-server datagrams from another copy to the finish list",
     runReceive}};

}  // namespace
}  // namespace kestrelon::cli
