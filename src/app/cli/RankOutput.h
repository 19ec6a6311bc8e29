#pragma once
// The ranked sections of `kestrelon-cli rank` as a plain printed list (PDF) or HTML file,
// through the shared page frame and HTML skeleton. The full result list with its columns and
// options is the result-list report's; this one shows place, name, club, bib, result, lag,
// qualification and points.

#include <optional>
#include <string>
#include <vector>

#include "evaluation/ResultSections.h"

namespace kestrelon {
class Operator;
}

namespace kestrelon::cli {

struct ListOutput {
    std::optional<std::string> pdf;
    std::optional<std::string> html;
    bool landscape = false;
    bool htmlTable = false;
};

// Writes what was asked; false (with the reason on standard error) when a file failed.
bool writeListOutputs(const Competition& c, const std::vector<ResultSection>& sections, const ListOutput& output,
                      Operator& op);

}  // namespace kestrelon::cli
