#pragma once
// The pre-start documents beside the start list: the extracts per club with the fees owed and
// the rented cards, the punching cards of the runners, and the relay start list by teams.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "reports/HtmlReport.h"
#include "reports/PageModel.h"

namespace kestrelon {

struct ExtractOptions {
    bool currentRunners = false;  // "Текущих участников": every runner of the table as one extract
    bool onlyMarkedClubs = false;  // "Только для отмеченных коллективов"
    bool onlyMarkedRunners = false;  // "Только отмеченных участников"
    bool cardNumbers = false;        // "Печатать номера SI-карт"
    bool fees = false;               // "Печатать стартовый взнос"
    bool signature = false;          // "Подпись представителя команды"
    bool relayNumbers = false;       // "Эстафетный номер 1234->234.1"
    bool representativeTop = false;  // "Представитель вверху"
    std::string textAfter;           // "Текст после выписки", cp1251
};

// "%3d.%1d" of bib mod 1000 and bib / 1000: 1234 -> "234.1".
std::string relayNumber(int bib);
// The fee of a runner's category by feeFlags bits 0..1 (rented/own card, normal/reduced).
int runnerFee(const CategoryRecord& category, const RunnerRecord& runner);

struct ClubExtract {
    std::string clubName;  // cp1251; "Текущие" for the current runners
    std::string representative;
    std::vector<std::string> rows;
    int fees = 0;
    int rentedCards = 0;
};
std::vector<ClubExtract> clubExtracts(const Competition& competition,
                                      const ExtractOptions& options);
// One page (or more) per club; no pages when there is nothing to print.
PageDocument extractPages(const Competition& competition, const ExtractOptions& options);

enum class CellLabel { Position, ControlCode, Both };
struct RunnerCardOptions {
    bool cellsFromCourse = true;  // "Из параметров дистанции"; else cellCount + 2 reserve cells
    int cellCount = 0;
    CellLabel label = CellLabel::Position;
    bool newSheetPerClub = false;  // "Каждый коллектив - с нового листа"
    bool onlyMarkedRunners = false;
};
// "Карточки участников": a card per runner with its punching cells; no pages when none.
PageDocument runnerCardPages(const Competition& competition, const RunnerCardOptions& options);

// The relay start list by teams (clubs), legs in heat order.
HtmlReport relayStartListHtml(const Competition& competition, bool representative,
                              bool cardNumbers);

// "Печать отменена:" and "Нет ни одного участника или коллектива!" on two lines.
std::string nothingToPrintMessage();

}  // namespace kestrelon
