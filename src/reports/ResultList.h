#pragma once
// The result list ("ПРОТОКОЛ РЕЗУЛЬТАТОВ"): the ranked sections laid out as fixed-width lines
// on printed pages, as HTML text in `pre` blocks, or as an HTML table with one cell per field.
// Place, result, lag, qualification and points texts come from the ranked sections; this file
// only adds the columns, the course data in the headings and the split lines.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "evaluation/ResultSections.h"
#include "reports/HtmlReport.h"
#include "reports/PageModel.h"

namespace kestrelon {

enum class ResultListTarget : int { Printer = 0, HtmlText = 1, HtmlTable = 2 };
enum class SplitMode : int { None = 0, CorrectPunches = 1, AllPunches = 2 };

struct ResultListOptions {
    RankOptions rank;
    ResultListTarget target = ResultListTarget::HtmlText;
    bool landscape = false;
    bool representative = false;   // "Представитель": the club's representative as a column
    bool allFinishPasses = false;  // "Печатать все прохождения через финиш"
    bool courseTimeLimit = false;  // "Печатать контр. время"
    SplitMode splits = SplitMode::None;
    bool splitCodes = false;       // "печатать номера КП"
    bool splitPlaces = false;      // "печатать места в сплитах"
    bool splitClock = false;       // "время чч:мм:сс"
    bool splitSecondLine = false;  // "Печатать 2-ю строку в сплитах": running times at each control
    bool extendedHtml = false;     // "расширенный HTML": readable on a phone
    bool comment = false;          // "Печатать коментарий": the runner's comment in the remarks column
    bool groupIndex = true;        // the bar of links to the sections (HTML text)
};

// Where a runner line is going: the fields differ only in their separators and tags.
enum class ResultLineForm { Printer, Text, Table };

// The column header (without the text form's underline tags); kind 2 adds the second line.
std::string resultListHeader(const Competition& c, const ResultSection& section, const ResultListOptions& options,
                             ResultLineForm form);

// The lines of one section: per listed runner its line and, with splits, its split line(s).
// Text and table lines have user texts escaped.
std::vector<std::string> resultListLines(const Competition& c, const ResultSection& section,
                                         const ResultListOptions& options, ResultLineForm form);

// The course part of a section heading: ", %d КП", ", %d.%03d м", ", набор высоты %d м" where not
// 0, and with timeLimit the time limit in minutes.
std::string courseHeadingDetails(const CourseRecord& course, bool timeLimit);

// The split lines of one runner without split places: along the course ("только правильные
// отметки") or every punch ("все отметки") of the runner's card, as the options ask.
std::vector<std::string> runnerSplitLines(const Competition& c, const RunnerRecord& runner, const CourseRecord* course,
                                          const ResultListOptions& options, ResultLineForm form);

// "расширенный HTML": the head with a phone's viewport and a style that keeps the `pre` columns
// in one monospaced font and lets a wide line scroll instead of wrapping.
std::string extendedHtmlHead(std::string head);

HtmlReport resultListHtml(const Competition& c, const std::vector<ResultSection>& sections,
                          const ResultListOptions& options);
PageDocument resultListPages(const Competition& c, const std::vector<ResultSection>& sections,
                             const ResultListOptions& options);

}  // namespace kestrelon
