// kestrelon-cli receive FILE --from HOST --port P --count N: the data server's receiving switch
// without a window. Datagrams from HOST to port P are applied to FILE's finish list and runners
// (with the file's "Reciev Tstart" option), each committed on its own; those of other computers
// and faulty ones are dropped and counted. Ends after N applied datagrams or when interrupted,
// and saves FILE.
#include <QCoreApplication>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/DataServerCli.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "platform/DataServer.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage = "receive FILE --from HOST --port P --count N";

int runReceive(const std::vector<std::string>& words) {
    const auto args = parsePeerArgs(words, "--from", true, false);
    if (!args) {
        std::fprintf(stderr, "usage: kestrelon-cli %s\n", kUsage);
        return 2;
    }
    int argc = 1;
    char name[] = "kestrelon-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StderrOperator op;
    Document document;
    if (!document.open(args->file, op)) return 1;
    dataserver_text::ReceiveCounts counts;
    bool failed = false;
    {
        DataServer server(document, op, {});
        server.setPeerOverride(args->host, args->port);
        // Scripts wait for this line before they send.
        QObject::connect(&server, &DataServer::listeningStarted, [&args] {
            std::fprintf(stderr, "kestrelon-cli: receiving on port %u from %s\n", args->port,
                         args->host.c_str());
            std::fflush(stderr);
        });
        QObject::connect(&server, &DataServer::receivingFailed, [&failed] { failed = true; });
        server.startReceiving();
        if (!server.receiving()) return 1;
        runUntil(
            [&] { return !server.receiving() || server.receiveCounts().applied >= args->count; });
        counts = server.receiveCounts();
        server.stopReceiving();
    }
    const bool saved = !document.modified() || document.save(op);
    std::printf("{\"applied\":%d,\"strangers\":%d,\"faulty\":%d,\"notStored\":%d}\n",
                counts.applied, counts.strangers, counts.faulty, counts.notStored);
    return saved && !failed ? 0 : 1;
}

const CliRegistration registration{
    {"receive", kUsage, "apply data-server datagrams from another copy to the finish list",
     runReceive}};

}  // namespace
}  // namespace kestrelon::cli
