// kestrelon-cli import-ski-xml FILE IN [--race ID]: replaces the finish list of FILE with the
// times of a ski-timing result file and saves FILE atomically. export-ski-xml FILE OUT
// [--data DIR]: writes the runners in the ski-timing layout, with the operator's "xml.txt" of the
// data folder copied in before the closing element
// (without it the file is written unclosed and the status is 1).

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/ExchangeCli.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/text/Cp1251.h"
#include "exchange/SkiXml.h"

namespace kestrelon::cli {
namespace {

int runImportSkiXml(const std::vector<std::string>& args) {
    std::string race;
    const auto files = parseTwoFiles(args, [&](const std::string& name, const std::string& value) {
        if (name != "--race") return false;
        race = utf8ToCp1251(value);
        return true;
    });
    if (!files) {
        std::fprintf(stderr, "usage: kestrelon-cli import-ski-xml FILE IN [--race ID]\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    if (!document.open(files->file, op)) return 1;
    const std::optional<int> entries = importSkiResultFile(document, files->other, race, op);
    if (!entries || !document.save(op)) return 1;
    std::printf("{\"finishEntries\":%d}\n", *entries);
    return 0;
}

int runExportSkiXml(const std::vector<std::string>& args) {
    std::string data;
    const auto files = parseTwoFiles(args, [&](const std::string& name, const std::string& value) {
        if (name != "--data") return false;
        data = value;
        return true;
    });
    if (!files) {
        std::fprintf(stderr, "usage: kestrelon-cli export-ski-xml FILE OUT [--data DIR]\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(files->file, *competition, op)) return 1;
    std::string extra = dataFolderFor(data);
    if (!extra.empty() && extra.back() != '/') extra += '/';
    extra += "xml.txt";
    const SkiExportStatus status = exportSkiXmlFile(*competition, files->other, extra, op);
    if (status == SkiExportStatus::NotWritten) return 1;
    std::printf("{\"runners\":%d,\"complete\":%s}\n", competition->runners.count(),
                status == SkiExportStatus::Complete ? "true" : "false");
    return status == SkiExportStatus::Complete ? 0 : 1;
}

const CliRegistration importSki{
    {"import-ski-xml", "import-ski-xml FILE IN [--race ID]",
     "replace the finish list with the times of a ski-timing result file and save",
     runImportSkiXml}};
const CliRegistration exportSki{{"export-ski-xml", "export-ski-xml FILE OUT [--data DIR]",
                                 "write the runners as a ski-timing XML file", runExportSkiXml}};

}  // namespace
}  // namespace kestrelon::cli
