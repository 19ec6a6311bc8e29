/*
 * Picks a fixed-pitch font of the given pixel size, falling back to the system fixed font when the
 * named one does not resolve to fixed pitch, and derives the character width, ascent and the
 * units-to-pixels scale that rows, headers and x positions use.
 */
#include "ui/views/ListMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>
#include <cmath>

namespace kestrelon::ui {

ListMetrics::ListMetrics(int pixelSize) {
    m_font = QFont(QStringLiteral("DejaVu Sans Mono"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(pixelSize);
    if (!QFontInfo(m_font).fixedPitch()) {
        m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        m_font.setPixelSize(pixelSize);
    }
    m_bold = m_font;
    m_bold.setBold(true);
    const QFontMetrics metrics(m_font);
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_ascent = metrics.ascent();
    m_scale = m_charWidth / kUnitsPerChar;
    // Example: charWidth 9 gives scale 1.2, so 17 units become 20 pixels unless the font height
    // plus 2 is larger.
    m_rowHeight = std::max(static_cast<int>(std::lround(kRowUnits * m_scale)), metrics.height() + 2);
    m_headerHeight = std::max(static_cast<int>(std::lround(kHeaderUnits * m_scale)), metrics.height() + 4);
}

int ListMetrics::pageRows(int height) const { return std::max(1, (height - m_headerHeight) / m_rowHeight); }

int ListMetrics::rowAt(int y) const { return y < m_headerHeight ? -1 : (y - m_headerHeight) / m_rowHeight; }

int ListMetrics::charsBetween(int fromUnits, int toUnits) const {
    return std::max(0, (x(toUnits) - x(fromUnits)) / m_charWidth);
}

}  // namespace kestrelon::ui
