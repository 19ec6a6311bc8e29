#pragma once
// The overall list of a multi-day event ("Протокол многодневки") as HTML text in one `pre`
// block, in its three forms: the standard list, the second form ("...2": time and place of
// each day side by side) and the ARDF list (controls found beside each day's time); and the
// handicap start file for the next day. The standings come from evaluation/MultiDay.h.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "evaluation/MultiDay.h"
#include "reports/HtmlReport.h"

namespace kestrelon {

struct MultiDayListOptions {
    MultiDayOptions standings;   // days, order, ARDF, all categories, points formula
    bool secondForm = false;     // "Расчет и печать результатов...2"
    bool places = false;         // "места": day places and the place sum
    bool points = false;         // "очки": day points and their sum (not in ARDF)
    bool extendedHtml = false;   // "расширенный HTML": readable on a phone, with the time behind
    bool groupIndex = true;      // the bar of links to the categories
};

HtmlReport multiDayListHtml(const Competition& competition, const std::vector<MultiDaySection>& sections,
                            const MultiDayListOptions& options);

// One line per listed runner, in list order: "%d %s\r\n" with the start number and the total
// behind the category's best complete total in the event's precision, or "%d 23:59:59.99\r\n"
// for a runner without a total.
std::string handicapStartText(const Competition& competition, const std::vector<MultiDaySection>& sections);
// (saveTextFile in evaluation/DayResultFile.h writes it.)

}  // namespace kestrelon
