// kestrelon-cli import-ocad FILE IN [--relay-factor 100|1000] and import-ocad-xml FILE IN: the
// course imports from OCAD 8 text and OCAD 9 XML. FILE is saved (atomically) only when the import
// changed it; a malformed input changes nothing and ends with status 1.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/ExchangeCli.h"
#include "app/cli/StderrOperator.h"
#include "core/document/Document.h"
#include "exchange/CourseImport.h"

namespace kestrelon::cli {
namespace {

// A nullopt count means the import failed, so nothing is saved and the status is 1. The file is
// saved when courses were added or the document was changed in another way, so an import that adds
// no course but changes the document is still saved. The JSON line is printed only after a
// successful save.
int finish(Document& document, const std::optional<int>& courses, StderrOperator& op) {
    if (!courses) return 1;
    if (*courses > 0 || document.modified()) {
        if (!document.save(op)) return 1;
    }
    std::printf("{\"coursesAdded\":%d,\"courses\":%d}\n", *courses,
                document.competition().courses.count());
    return 0;
}

int runImportOcad(const std::vector<std::string>& args) {
    // Without --relay-factor the hundred factor is used; the callback accepts only that option
    // with "100" or "1000" and refuses any other name or value.
    int factor = kRelayFactorHundred;
    const auto files = parseTwoFiles(args, [&](const std::string& name, const std::string& value) {
        if (name != "--relay-factor" || (value != "100" && value != "1000")) return false;
        factor = value == "100" ? kRelayFactorHundred : kRelayFactorThousand;
        return true;
    });
    if (!files) {
        std::fprintf(stderr,
                     "usage: kestrelon-cli import-ocad FILE IN [--relay-factor 100|1000]\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    // An unreadable FILE stops the command before anything is imported.
    if (!document.open(files->file, op)) return 1;
    return finish(document, importOcad8File(document, files->other, factor, op), op);
}

int runImportOcadXml(const std::vector<std::string>& args) {
    // The callback refuses every option, so only the two file names are accepted.
    const auto files =
        parseTwoFiles(args, [](const std::string&, const std::string&) { return false; });
    if (!files) {
        std::fprintf(stderr, "usage: kestrelon-cli import-ocad-xml FILE IN\n");
        return 2;
    }
    StderrOperator op;
    Document document;
    if (!document.open(files->file, op)) return 1;
    return finish(document, importOcad9File(document, files->other, op), op);
}

const CliRegistration ocad8{{"import-ocad", "import-ocad FILE IN [--relay-factor 100|1000]",
                             "add the courses of an OCAD 8 course text file and save",
                             runImportOcad}};
const CliRegistration ocad9{
    {"import-ocad-xml", "import-ocad-xml FILE IN",
     "add the courses and control positions of an OCAD 9 course XML file and save",
     runImportOcadXml}};

}  // namespace
}  // namespace kestrelon::cli
