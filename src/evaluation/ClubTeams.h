#pragma once
// Club-team scoring: in every category the runners are ranked and given points as in a result
// list (formula or points file), and each club adds up the points of its best runners there,
// at most N of them. Pure functions over the tables: the caller runs the result refresh first.

#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "evaluation/Points.h"
#include "evaluation/Ranking.h"

namespace kestrelon {

struct ClubTeamOptions {
    bool onlyMarked = false;  // "Только для отмеченных групп"
    int maxCounted = 0;       // "Не более" N "в зачёт", 0 = all
    bool showCounts = false;  // "указывать количество зачётных"
    ListKind kind = ListKind::Individual;  // "Личные", "Командные", "Лично-командные"
    PointsMode pointsMode = PointsMode::Formula;  // None, Formula or File
    int formulaA = 2000, formulaB = 1000, formulaC = 1;
    bool winnerMeanOfSix = false;  // "Тпоб=Тср 6ти мест"
    // "Без учёта групп": the N best of a club count over all categories together, and the table
    // has no column per category.
    bool acrossCategories = false;
    bool representative = false;  // "Представитель команды"
};

// One runner of a category's ranking with the points earned.
struct ClubTeamRunner {
    PlacedRunner placed;
    int pointsTenths = 0;
    bool counted = false;  // added to the club's score
};

struct ClubTeamCategory {
    int categoryId = 0;
    std::string name;  // cp1251
    std::vector<ClubTeamRunner> runners;  // in ranking order
};

struct ClubTeamCell {
    bool hasRunners = false;  // the club has runners in the category's ranking
    int pointsTenths = 0;
    int counted = 0;
};

struct ClubTeamRow {
    int clubId = 0;
    std::vector<ClubTeamCell> cells;  // per category column; empty across categories
    int totalTenths = 0;
    int counted = 0;
};

struct ClubScoreTable {
    std::vector<ClubTeamCategory> categories;  // the counted categories, in table order
    std::vector<ClubTeamRow> rows;             // every club, in table order
};

// Categories that have runners (marked ones with onlyMarked) are counted; each ranks its runners
// that have a result and are not out of competition (team lists: nor running for themselves).
ClubScoreTable clubScoreTable(const Competition& c, const ClubTeamOptions& options, const PointsTable* table = nullptr);

}  // namespace kestrelon
