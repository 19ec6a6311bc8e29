// kestrelon-cli send FILE --to HOST --port P [--once]: the data server's sending switch without
// a window. Every entry of the finish list that qualifies goes to HOST as a datagram and is
// marked as sent; without --once the list is walked again every 100 ms until interrupted. FILE
// is saved when the command ends.
#include <QObject>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/DataServerCli.h"
#include "core/document/Document.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"
#include "platform/DataServer.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage = "send FILE --to HOST --port P [--once]";

bool send(Document& document, Operator& op, const PeerArgs& args) {
    DataServer server(document, op,
                      [&document] { refreshResults(document.competition(), BonusLegs{}); });
    server.setPeerOverride(args.host, args.port);
    server.setSendModeOverride(args.once ? SendMode::Once : SendMode::Continuous);
    int sent = 0;
    QObject::connect(&server, &DataServer::entrySent, [&sent] { ++sent; });
    server.startSending();
    if (!server.sending()) return false;
    bool failed = false;
    QObject::connect(&server, &DataServer::sendingFailed, [&failed] { failed = true; });
    runUntil([&] { return !server.sending(); });
    server.stopSending();
    if (failed) std::fprintf(stderr, "kestrelon-cli: sending ended early\n");
    std::printf("{\"sent\":%d}\n", sent);
    return !failed;
}

int runSend(const std::vector<std::string>& words) {
    return runPeerCommand(words, {kUsage, "--to", false, true}, send);
}

const CliRegistration registration{
    {"send", kUsage, "send the finish entries to another copy as data-server datagrams", runSend}};

}  // namespace
}  // namespace kestrelon::cli
