#pragma once
// The start list ("ПРОТОКОЛ СТАРТА"): per category (or per course) the runners in start order,
// on printed pages or as HTML. The rows are fixed-width text so columns line up on paper and in
// `pre` blocks alike.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "reports/HtmlReport.h"
#include "reports/PageModel.h"

namespace kestrelon {

struct StartListOptions {
    bool byCourse = false;  // "Для всех дистанций"
    bool onlyMarkedGroups = false;  // "Только для отмеченных групп/дистанций"
    bool onlyMarkedRunners = false;  // "Только отмеченных участников"
    bool cardNumbers = false;        // "Печатать номера SI-карт"
    bool extendedHtml = false;    // "Расширенный HTML": a start-minute list for phones
    bool comment = false;         // "Печать комментария"
    bool representative = false;  // "Представитель" (HTML)
    bool landscape = false;       // "Landscape"
    bool groupIndex = true;       // the bar of links to the sections (HTML)
};

struct StartSection {
    std::string name;                          // cp1251: the category or course name
    std::vector<const RunnerRecord*> runners;  // start time ascending, then start number
};

// Sections in table order that have at least one runner to list.
std::vector<StartSection> startListSections(const Competition& competition,
                                            const StartListOptions& options);

// The column header and one runner's row (without the HTML line break before it).
std::string startListHeader(const StartListOptions& options, bool html);
std::string startListRow(const Competition& competition, const RunnerRecord& runner, int number,
                         const StartListOptions& options, bool html);

// Every section from a new page, a rule under its last row; no signatures.
PageDocument startListPages(const Competition& competition, const StartListOptions& options);
HtmlReport startListHtml(const Competition& competition, const StartListOptions& options);

}  // namespace kestrelon
