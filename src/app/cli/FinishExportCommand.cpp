// kestrelon-cli finish-export FILE OUT: writes the finish list of FILE as a finish text file
// ("%4d %11s %d" lines). FILE is only read.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "core/Competition.h"
#include "core/Cp1251.h"
#include "core/DatabaseFile.h"
#include "core/Operator.h"
#include "timing/FinishFile.h"

namespace kestrelon::cli {
namespace {

// Messages go to standard error; every question is answered No.
class StderrOperator : public Operator {
public:
    void message(std::string_view text, std::string_view, MessageIcon) override {
        std::fprintf(stderr, "%s\n", cp1251ToUtf8(text).c_str());
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        message(text, caption, MessageIcon::Question);
        return false;
    }
    std::optional<std::string> inputText(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
};

int runFinishExport(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
        std::fprintf(stderr, "usage: kestrelon-cli finish-export FILE OUT\n");
        return 2;
    }
    StderrOperator op;
    auto competition = std::make_unique<Competition>();
    if (!loadCompetition(args[0], *competition, op)) return 1;
    return writeFinishFile(*competition, args[1], op) ? 0 : 1;
}

const CliRegistration registration{
    {"finish-export", "finish-export FILE OUT", "write the finish list as a text file", runFinishExport}};

}  // namespace
}  // namespace kestrelon::cli
