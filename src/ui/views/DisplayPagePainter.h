#pragma once
// Paints the two display pages of the main view: the commentator page (the marked categories
// side by side with their runners) and the live overview (latest crossings and per-category
// state). Both are redrawn every second while shown.

#include <cstdint>

#include "ui/views/ListMetrics.h"

class QPainter;
class QRect;

namespace kestrelon {
class Competition;
struct CommentatorColumn;
}

namespace kestrelon::ui {

class DisplayPagePainter {
public:
    explicit DisplayPagePainter(const ListMetrics& metrics) : m_metrics(metrics) {}

    // now: time of day in hundredths. The competition's bibIndex and lapCount must be fresh.
    void paintCommentator(QPainter& painter, const QRect& area, const Competition& competition,
                          std::uint32_t now) const;
    void paintOverview(QPainter& painter, const QRect& area, const Competition& competition,
                       std::uint32_t now) const;

private:
    void paintColumn(QPainter& painter, const QRect& rect, const CommentatorColumn& column) const;
    int paintTitle(QPainter& painter, const QRect& area, const QString& title, std::uint32_t now) const;
    int lineHeight() const { return m_metrics.rowHeight(); }

    const ListMetrics& m_metrics;
};

}  // namespace kestrelon::ui
