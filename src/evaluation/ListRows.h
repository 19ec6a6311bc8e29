#pragma once
// The text of the main list: the header of each mode and the cells of each row, at their
// horizontal positions in list units (the painter scales units to pixels). Texts are cp1251.
// Pure data, so every column can be checked without painting.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/tables/ViewMode.h"

namespace kestrelon {

class Competition;
class LiveStandings;
struct RunnerRecord;

enum class CellStyle : std::uint8_t {
    Plain,
    OwnCard,  // the card number of a runner with an own card
    Typing,   // the start number being typed into a finish line
    Warning,  // the number of a finish line to look at again (no runner, a repeated crossing)
};

struct ListCell {
    int x = 0;  // list units
    std::string text;
    CellStyle style = CellStyle::Plain;
};
using ListRow = std::vector<ListCell>;

// Header line of a mode (empty for the display pages 6 and 8).
ListRow listHeader(ViewMode mode);

// Before the list paints: runner rows on screen get a clubId above 9999 and a rank above 12
// reset to 0. (The indexes and counters are always fresh: every change is committed.)
void refreshBeforePaint(Competition& competition, ViewMode mode, int firstRow, int rowCount);

// The finish line that a start number is being typed into; row -1 when none.
struct FinishTyping {
    int row = -1;
    int number = 0;
};

// Rows of one mode for one screen: look-ups that several rows share (standings of the
// categories on screen, category names per course) are built once in the constructor.
class ListRowSource {
public:
    ListRowSource(const Competition& competition, ViewMode mode, int firstRow, int rowCount,
                  FinishTyping typing = {});
    ~ListRowSource();

    // The cells of a slot; no cells for an empty slot.
    void row(int slot, ListRow& out) const;

private:
    void runnerRow(int slot, const RunnerRecord& r, ListRow& out) const;
    void clubRow(int slot, ListRow& out) const;
    void categoryRow(int slot, ListRow& out) const;
    void courseRow(int slot, ListRow& out) const;
    void finishRow(int slot, ListRow& out) const;
    void finishRunnerCells(const RunnerRecord& r, ListRow& out) const;
    void readoutRow(int slot, ListRow& out) const;
    void controlPointRow(int slot, ListRow& out) const;

    const Competition& m_competition;
    ViewMode m_mode;
    int m_precision;
    FinishTyping m_typing;
    std::unique_ptr<LiveStandings> m_standings;
    std::unordered_map<int, std::string> m_categoriesOfCourse;
    std::unordered_map<std::int32_t, const RunnerRecord*> m_runnerOfCard;  // readouts on screen
};

// Texts shared with the display pages: the result or the status word of a runner; "<start"
// for a runner whose crossing is before its start.
std::string resultText(const RunnerRecord& runner, int precision);
std::string beforeStartText();
// "%3d:%02d" minutes and seconds; at most seven characters.
std::string behindText(std::uint32_t behind);

}  // namespace kestrelon
