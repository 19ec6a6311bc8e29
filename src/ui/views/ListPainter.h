#pragma once
// Paints the rows of the main list: the header line, then one text row per slot from the first
// visible row on, the cursor row on RGB(200, 200, 255), empty slots as empty rows. A finish
// line to look at again (a number without runner, a repeated crossing) is shaded amber.

#include <QString>
#include <string_view>

#include "evaluation/ListRows.h"
#include "ui/views/ListMetrics.h"

class QPainter;
class QRect;

namespace kestrelon {
class Competition;
}

namespace kestrelon::ui {

struct ListPaintState {
    ViewMode mode = ViewMode::Runners;
    int firstRow = 0;
    int currentRow = 0;
    int pageRows = 1;
    FinishTyping typing;
};

class ListPainter {
public:
    explicit ListPainter(const ListMetrics& metrics) : m_metrics(metrics) {}

    // The competition must be refreshed for the mode first (refreshBeforePaint).
    void paint(QPainter& painter, const QRect& area, const Competition& competition,
               const ListPaintState& state) const;

private:
    void paintHeader(QPainter& painter, const QRect& area, ViewMode mode) const;
    void paintCells(QPainter& painter, int top, int right, const ListRow& cells) const;

    const ListMetrics& m_metrics;
};

// Windows-1251 to QString through a table of the 256 byte values: the list converts every
// cell on every repaint.
QString listText(std::string_view cp1251);

}  // namespace kestrelon::ui
