// kestrelon-cli send FILE --to HOST --port P [--once]: the data server's sending switch without
// a window. Every entry of the finish list that qualifies goes to HOST as a datagram and is
// marked as sent; without --once the list is walked again every 100 ms until interrupted. FILE
// is saved when the command ends.
#include <QCoreApplication>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/DataServerCli.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"
#include "platform/DataServer.h"

namespace kestrelon::cli {
namespace {

constexpr const char* kUsage = "send FILE --to HOST --port P [--once]";

int runSend(const std::vector<std::string>& words) {
    const auto args = parsePeerArgs(words, "--to", false, true);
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
    int sent = 0;
    bool ok = true;
    {
        DataServer server(document, op,
                          [&document] { refreshResults(document.competition(), BonusLegs{}); });
        server.setPeerOverride(args->host, args->port);
        server.setSendModeOverride(args->once ? SendMode::Once : SendMode::Continuous);
        QObject::connect(&server, &DataServer::entrySent, [&sent] { ++sent; });
        server.startSending();
        if (!server.sending()) return 1;
        bool failed = false;
        QObject::connect(&server, &DataServer::sendingFailed, [&failed] { failed = true; });
        runUntil([&] { return !server.sending(); });
        server.stopSending();
        if (failed) std::fprintf(stderr, "kestrelon-cli: sending ended early\n");
        ok = !failed;
    }
    const bool saved = !document.modified() || document.save(op);
    std::printf("{\"sent\":%d}\n", sent);
    return saved && ok ? 0 : 1;
}

const CliRegistration registration{
    {"send", kUsage, "send the finish entries to another copy as data-server datagrams", runSend}};

}  // namespace
}  // namespace kestrelon::cli
