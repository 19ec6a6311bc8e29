#pragma once
// The commands that reorder tables: the alphabetical sort of the table a view shows, the random
// draw with heat grouping and club separation, the check for double start numbers, and the
// database optimisation. Each commits its change through the document.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/tables/TableKind.h"

namespace kestrelon {

class Document;

// Byte order of unsigned Windows-1251 codes.
bool cp1251Less(std::string_view a, std::string_view b);

enum class ReadoutSortKey : int {
    CardNumber = 0,
    CardBib = 1,
    StartTime = 2,
    FinishTime = 3,
    Club = 4
};

// Sorts a table (runners by name then bib, clubs, categories and courses by name, finish lines
// by time then bib, readouts by key; the control points stay). Returns the records sorted.
int sortAlphabetically(Document& document, TableKind table,
                       ReadoutSortKey readoutKey = ReadoutSortKey::CardNumber);

struct DrawOptions {
    bool separateClubs = false;
    bool keepHeats = false;
};
struct DrawRun {
    int runners = 0;
    bool clubsSeparated = true;  // false: two runners of one club still stand side by side
};
// Random keys from the shared generator into foxCount, runners sorted by them (heat first with
// keepHeats), then clubs separated (within each heat with keepHeats). Remembers the options.
DrawRun drawRunners(Document& document, const DrawOptions& options);

// The two separation passes over a sequence of club ids: returns the new order as indexes into
// clubs. Each pass moves one runner at a time, as the secretary would; the runs of one club that
// are pushed along are kept in a queue, so the cost stays linear.
std::vector<int> separateClubOrder(const std::vector<std::int32_t>& clubs);

struct DoubleNumbers {
    int duplicatedRunners = 0;  // runners whose number another runner has too
    int runners = 0;            // runners with a number (0 is not counted)
};
DoubleNumbers findDoubleNumbers(const Document& document);
// Rebuilds the Runners table: the runners with duplicated numbers from slot 0 in ascending
// number order, every other runner from the last slot backwards, so walks see only the first.
void gatherDoubleNumbers(Document& document);

struct OptimiseOptions {
    bool fixNames = false;            // "Исправлять Имя,Фамилия"
    bool cutComments = false;         // "Комментарий"
    bool renumberRunners = false;     // "Перенумеровать ID" of the runners
    bool clearBadValues = false;      // "SI, номер, этап, разряд, ГР"
    bool renumberCategories = false;  // categories sorted by id
    bool renumberClubs = false;       // clubs sorted by id and numbered 1, 2, 3...
};
void optimiseDatabase(Document& document, const OptimiseOptions& options);

}  // namespace kestrelon
