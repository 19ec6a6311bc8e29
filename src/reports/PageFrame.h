#pragma once
// The frame of a printed list: each group (category, course) starts a new page; a page holds
// 60 rows (landscape 30) under the group name and date, a rule, "Page n/m" and the column header;
// after the group's last row come its footer lines and the judge's and secretary's signatures.

#include <string>
#include <string_view>
#include <vector>

#include "core/tables/Records.h"
#include "reports/PageModel.h"

namespace kestrelon {

struct PageGroup {
    std::string name;          // cp1251, shown in 10 columns
    std::string columnHeader;  // one line
    std::vector<std::string> rows;
    std::vector<std::string> footer;
};

// Pages a group of that many rows takes (at least one, for the footer).
int pagesForRows(int rows, const PageLayout& layout);

// "%-18.18s%30s%s": a label, a blank right-aligned in 30 columns and a name.
std::string signatureLine(std::string_view label, std::string_view name);

// Appends the pages of one group to the document; the date and the signatures come from the
// event settings.
void addGroupPages(PageDocument& document, const PageGroup& group, const EventSettings& settings);

}  // namespace kestrelon
