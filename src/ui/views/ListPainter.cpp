/*
 * Paints the main list: listText turns each Cp1251 byte into one QChar through a table built once,
 * and ListPainter::paint draws the header, then each visible row fetched from ListRowSource, with
 * a background for the cursor or a warned row, before paintCells places the cells at their unit
 * positions. Header titles that are too wide are squeezed; cell text is cut to the room before the
 * next cell.
 */
#include "ui/views/ListPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>

#include "core/tables/Competition.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

const QColor kCursorRow(200, 200, 255);
const QColor kOwnCard(255, 100, 100);
const QColor kTyping(255, 0, 0);
const QColor kWarningRow(255, 236, 179);  // a finish line to look at again
const QColor kWarning(255, 179, 0);
const QColor kHeaderBackground(235, 235, 235);
const QColor kHeaderLine(160, 160, 160);

const std::array<QChar, 256>& byteTable() {
    // Built on first use by converting each byte alone; a byte that converts to nothing becomes
    // '?', so every byte yields exactly one character.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = fromCp1251(std::string_view(&byte, 1));
            t[static_cast<std::size_t>(b)] = s.isEmpty() ? QChar(u'?') : s.at(0);
        }
        return t;
    }();
    return table;
}

QColor cellColour(CellStyle style) {
    switch (style) {
        case CellStyle::OwnCard: return kOwnCard;
        case CellStyle::Warning: return kWarning;
        case CellStyle::Plain:
        // Plain and Typing share the typing colour; paintCells never asks for Plain.
        case CellStyle::Typing: break;
    }
    return kTyping;
}

}  // namespace

QString listText(std::string_view cp1251) {
    const auto& table = byteTable();
    // One QChar per byte keeps the text length equal to the byte count, so a field's width in
    // characters is unchanged by the conversion.
    QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (char ch : cp1251) *data++ = table[static_cast<unsigned char>(ch)];
    return out;
}

void ListPainter::paint(QPainter& painter, const QRect& area, const Competition& competition,
                        const ListPaintState& state) const {
    painter.fillRect(area, Qt::white);
    painter.setFont(m_metrics.font());
    paintHeader(painter, area, state.mode);
    // The source is given the visible window of pageRows rows from firstRow and fills cells for
    // each slot in turn; cells is reused across rows.
    const ListRowSource rows(competition, state.mode, state.firstRow, state.pageRows, state.typing);
    ListRow cells;
    for (int i = 0; i < state.pageRows; ++i) {
        const int slot = state.firstRow + i;
        const int top = area.top() + m_metrics.headerHeight() + i * m_metrics.rowHeight();
        rows.row(slot, cells);
        const bool warned = std::any_of(cells.begin(), cells.end(),
                                        [](const ListCell& cell) { return cell.style == CellStyle::Warning; });
        // The cursor colour wins when the current row also has a warning; the background goes down
        // before the cells so the text lies on top.
        if (slot == state.currentRow || warned) {
            painter.fillRect(QRect(area.left(), top, area.width(), m_metrics.rowHeight()),
                             slot == state.currentRow ? kCursorRow : kWarningRow);
        }
        paintCells(painter, top, area.right(), cells);
    }
}

void ListPainter::paintHeader(QPainter& painter, const QRect& area, ViewMode mode) const {
    const QRect band(area.left(), area.top(), area.width(), m_metrics.headerHeight());
    painter.fillRect(band, kHeaderBackground);
    painter.setPen(kHeaderLine);
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setPen(Qt::black);
    painter.setFont(m_metrics.boldFont());
    const int top = area.top() + (m_metrics.headerHeight() - m_metrics.rowHeight()) / 2;
    // Titles wider than their column are squeezed horizontally rather than cut.
    const int baseline = top + (m_metrics.rowHeight() + m_metrics.ascent()) / 2 - 2;
    const QFontMetrics metrics(m_metrics.boldFont());
    const ListRow header = listHeader(mode);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const QString text = listText(header[i].text);
        const int x = m_metrics.x(header[i].x);
        // Room runs to 2 pixels before the next title, or to the right edge for the last one.
        const int room = i + 1 < header.size() ? m_metrics.x(header[i + 1].x) - x - 2 : area.right() - x;
        const int width = metrics.horizontalAdvance(text);
        // A room of zero or less draws the text unscaled rather than scaling by a non-positive
        // factor.
        if (width <= room || room <= 0) {
            painter.drawText(x, baseline, text);
            continue;
        }
        painter.save();
        painter.translate(x, baseline);
        // Example: a 120-pixel title in 90 pixels of room is drawn at 0.75 horizontal scale.
        painter.scale(static_cast<double>(room) / width, 1.0);
        painter.drawText(0, 0, text);
        painter.restore();
    }
    painter.setFont(m_metrics.font());
}

void ListPainter::paintCells(QPainter& painter, int top, int right, const ListRow& cells) const {
    const int baseline = top + (m_metrics.rowHeight() + m_metrics.ascent()) / 2 - 2;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ListCell& cell = cells[i];
        QString text = listText(cell.text);
        // A cell ends where the next cell of the row begins; a right-aligned number that does
        // not fit loses its padding before any digit.
        if (i + 1 < cells.size()) {
            const int room = m_metrics.charsBetween(cell.x, cells[i + 1].x);
            int padding = 0;
            while (text.size() - padding > room && padding < text.size() && text.at(padding) == QLatin1Char(' ')) ++padding;
            text.remove(0, padding);
            text.truncate(room);
        }
        const int x = m_metrics.x(cell.x);
        // Cells after one that starts past the right edge are not drawn.
        if (x > right) break;
        if (cell.style != CellStyle::Plain) {
            // The highlight is at least one character wide, so an empty styled cell still shows.
            const int width = std::max<int>(static_cast<int>(text.size()), 1) * m_metrics.charWidth();
            painter.fillRect(QRect(x - 1, top + 1, width + 2, m_metrics.rowHeight() - 2),
                             cellColour(cell.style));
        }
        painter.drawText(x, baseline, text);
    }
}

}  // namespace kestrelon::ui
