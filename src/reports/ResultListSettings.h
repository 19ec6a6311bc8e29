#pragma once
// The result-list options as the competition file keeps them, so the "Print result" dialog and
// the command line start from the last choice. Options without a named field live in the
// bytes after the list kind (1137..1144).

#include "core/tables/Records.h"
#include "reports/ResultList.h"

namespace kestrelon {

ResultListOptions resultListOptionsFrom(const EventSettings& settings);
// Writes every option back; the caller commits Change().touchSettings().
void storeResultListOptions(EventSettings& settings, const ResultListOptions& options);

}  // namespace kestrelon
