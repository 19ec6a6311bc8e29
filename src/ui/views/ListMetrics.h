#pragma once
// Geometry of the main list: a fixed-pitch font and the scale from list units (the column
// positions of the rows) to pixels. One character is 7.5 units wide, so a 25-character name
// fits its 200 units and the runner row, whose comment starts at 920, fits a 1366-pixel screen.

#include <QFont>
#include <QFontMetrics>

namespace kestrelon::ui {

class ListMetrics {
public:
    static constexpr double kUnitsPerChar = 7.5;
    static constexpr int kHeaderUnits = 20;
    static constexpr int kRowUnits = 17;
    static constexpr int kDefaultPixelSize = 15;

    explicit ListMetrics(int pixelSize = kDefaultPixelSize);

    const QFont& font() const { return m_font; }
    const QFont& boldFont() const { return m_bold; }
    double scale() const { return m_scale; }
    int charWidth() const { return m_charWidth; }
    int ascent() const { return m_ascent; }
    int headerHeight() const { return m_headerHeight; }
    int rowHeight() const { return m_rowHeight; }
    int x(int units) const { return kMargin + static_cast<int>(units * m_scale + 0.5); }
    // Whole rows that fit below the header.
    int pageRows(int height) const;
    // The visible row at y, or -1 on the header.
    int rowAt(int y) const;
    // Characters that fit between two positions in units.
    int charsBetween(int fromUnits, int toUnits) const;

private:
    static constexpr int kMargin = 4;
    QFont m_font;
    QFont m_bold;
    double m_scale = 1.0;
    int m_charWidth = 8;
    int m_ascent = 12;
    int m_headerHeight = 20;
    int m_rowHeight = 17;
};

}  // namespace kestrelon::ui
