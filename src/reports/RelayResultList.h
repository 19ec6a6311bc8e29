#pragma once
// The relay result list ("ПРОТОКОЛ РЕЗУЛЬТАТОВ ЭСТАФЕТЫ"): per category the ranked teams, each
// with its position and one fixed-width line per member (relay number, variant, name, club,
// qualification, penalty laps, time on the leg, team time, remarks, team place and points,
// fulfilled rank), in HTML `pre` blocks. Ranking, places, points and qualification come from
// evaluation/RelayResults.h; user texts are escaped.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "evaluation/RelayResults.h"
#include "reports/HtmlReport.h"
#include "reports/ResultList.h"

namespace kestrelon {

struct RelayListOptions {
    RelayOptions relay;
    bool pointsFromFile = false;   // "Очки из файла": the points column
    SplitMode splits = SplitMode::None;  // "содержимое ЧИПа"
    bool splitCodes = false;       // "печатать номера КП"
    bool courseTimeLimit = false;  // "Печатать контр. время"
    bool courseSetter = false;     // "Печатать нач. дистанции"
    bool variants = false;         // "Печатать вариант": the course of each leg
    bool extendedHtml = false;     // "расширенный HTML": phone layout, the leg's start and finish clock
    bool comment = false;          // "Комментарий"
    bool representative = false;   // "Представитель"
    bool groupIndex = true;        // the bar of links to the categories
};

// The options the "Print result" dialog keeps in the file, as the relay list's starting point.
RelayListOptions relayListOptionsFrom(const EventSettings& settings);

// The bold column header of a category, both lines, from "<pre><b>" to "</b>".
std::string relayListHeader(const Competition& c, const RelaySection& section, const RelayListOptions& options);

// The lines of one team: its position, then each member's line and split lines (each line
// starts with CR LF).
std::string relayTeamLines(const Competition& c, const RelaySection& section, const RelayTeam& team, int position,
                           const RelayListOptions& options);

HtmlReport relayResultListHtml(const Competition& c, const std::vector<RelaySection>& sections,
                               const RelayListOptions& options);

}  // namespace kestrelon
