/*
 * Draws the commentator and overview pages in the list's fixed-pitch font, sizing everything from
 * the shared ListMetrics. Each page clears its area, draws a title band with the clock through
 * paintTitle, and starts its content at the y that call returns. The commentator page lays the
 * columns from buildCommentatorPage out in a grid and paints each with paintColumn; the overview
 * page writes the counts line, the latest finish crossings on the left and the category table on
 * the right. Columns of text are aligned by padding each field to a fixed character count.
 */
#include "ui/views/DisplayPagePainter.h"

#include <QPainter>
#include <algorithm>

#include "core/tables/Competition.h"
#include "core/text/TimeText.h"
#include "evaluation/CommentatorPage.h"
#include "evaluation/LiveOverview.h"
#include "ui/views/ListPainter.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

const QColor kTitleBand(60, 70, 110);
const QColor kColumnBand(200, 200, 255);
const QColor kRunning(0, 90, 170);
const QColor kWaiting(120, 120, 120);
const QColor kStatus(170, 40, 40);
constexpr int kMinColumnChars = 44;

// Example: padded("12", -4) gives "  12", and padded("Smith", 3) gives "Smi".
QString padded(const QString& text, int width) {
    // Left-aligned for a positive width, right-aligned for a negative one, cut to fit.
    const int w = std::abs(width);
    const QString cut = text.left(w);
    return width > 0 ? cut.leftJustified(w) : cut.rightJustified(w);
}

// Converts the Cp1251 bytes with listText, then pads or cuts to width characters.
QString field(const std::string& cp1251, int width) { return padded(listText(cp1251), width); }

// Kinds without their own colour are drawn in black.
QColor colourOf(CommentatorLineKind kind) {
    switch (kind) {
        case CommentatorLineKind::Running: return kRunning;
        case CommentatorLineKind::Waiting: return kWaiting;
        case CommentatorLineKind::Status: return kStatus;
        default: return Qt::black;
    }
}

}  // namespace

int DisplayPagePainter::paintTitle(QPainter& painter, const QRect& area, const QString& title,
                                   std::uint32_t now) const {
    // The band is eight pixels taller than a text row; the returned y leaves four more pixels
    // below it.
    const QRect band(area.left(), area.top(), area.width(), lineHeight() + 8);
    painter.fillRect(band, kTitleBand);
    painter.setPen(Qt::white);
    painter.setFont(m_metrics.boldFont());
    painter.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight,
                     QString::fromStdString(timeToText(now, TimePrecision::Seconds)));
    // Font and pen are reset so callers continue in the normal font and black.
    painter.setFont(m_metrics.font());
    painter.setPen(Qt::black);
    return band.bottom() + 4;
}

void DisplayPagePainter::paintCommentator(QPainter& painter, const QRect& area, const Competition& c,
                                          std::uint32_t now) const {
    painter.fillRect(area, Qt::white);
    int top = paintTitle(painter, area, fromCp1251(lang(row::kCommentatorPage)), now);
    const std::vector<CommentatorColumn> columns = buildCommentatorPage(c, now);
    // With no columns the hint is drawn instead; returning here also keeps count at least 1, which
    // the clamp below needs as its upper bound.
    if (columns.empty()) {
        painter.drawText(area.left() + 8, top + lineHeight(),
                         fromCp1251(lang(row::kMarkCategoriesHint)));
        return;
    }
    const int count = static_cast<int>(columns.size());
    // perBand is how many columns fit side by side at 44 characters each. Example: width 1400 and
    // charWidth 9 give 1400 / 396 = 3; with 7 columns that makes 3 bands holding columns 0-2, 3-5
    // and 6.
    const int perBand = std::clamp(area.width() / (kMinColumnChars * m_metrics.charWidth()), 1, count);
    const int bands = (count + perBand - 1) / perBand;
    const int bandHeight = (area.bottom() - top) / bands;
    const int width = area.width() / perBand;
    for (int i = 0; i < count; ++i) {
        // Each rect is shrunk by 6 and 4 pixels to leave gaps between neighbouring columns and
        // bands.
        const QRect rect(area.left() + (i % perBand) * width, top + (i / perBand) * bandHeight, width - 6, bandHeight - 4);
        paintColumn(painter, rect, columns[static_cast<std::size_t>(i)]);
    }
}

void DisplayPagePainter::paintColumn(QPainter& painter, const QRect& rect, const CommentatorColumn& column) const {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), lineHeight()), kColumnBand);
    painter.setFont(m_metrics.boldFont());
    // Centres the font's ascent in a row of lineHeight pixels.
    const int baseline = m_metrics.ascent() + (lineHeight() - m_metrics.ascent()) / 2 - 1;
    painter.drawText(rect.left() + 4, rect.top() + baseline,
                     listText(column.title) + QStringLiteral("  %1/%2  ").arg(column.finished).arg(column.runners) +
                         fromCp1251(lang(row::kOnCourseCount)).arg(column.running));
    painter.setFont(m_metrics.font());
    // 28 characters go to the place, bib, time and behind fields and their separators; the name
    // gets the rest, kept between 8 and 25.
    const int nameChars = std::clamp(rect.width() / m_metrics.charWidth() - 28, 8, 25);
    const int lines = static_cast<int>(column.lines.size());
    // One row is taken by the header band; when capacity is zero or negative, shown is too and no
    // line is drawn.
    const int capacity = rect.height() / lineHeight() - 1;
    const int shown = std::min(lines, capacity);
    for (int n = 0; n < shown; ++n) {
        const CommentatorLine& line = column.lines[static_cast<std::size_t>(n)];
        // The last line that fits says how many more there are.
        const bool cut = n == capacity - 1 && shown < lines;
        painter.setPen(cut ? kWaiting : colourOf(line.kind));
        const QString text = cut ? fromCp1251(lang(row::kMoreLines)).arg(lines - n)
                                 : field(line.place, -3) + QLatin1Char(' ') + padded(QString::number(line.bib), -4) +
                                       QLatin1Char(' ') + field(line.name, nameChars) + QLatin1Char(' ') +
                                       field(line.time, -8) + QLatin1Char(' ') + field(line.behind, 8);
        // Row n sits one row lower because row 0 is the header band.
        painter.drawText(rect.left() + 4, rect.top() + (n + 1) * lineHeight() + baseline, text);
    }
    painter.setPen(Qt::black);
}

void DisplayPagePainter::paintOverview(QPainter& painter, const QRect& area, const Competition& c,
                                       std::uint32_t now) const {
    painter.fillRect(area, Qt::white);
    int top = paintTitle(painter, area, fromCp1251(lang(row::kEventOverview)), now);
    // Three rows go to the counts line, a blank row and the headings, with at least one row kept;
    // the same count also limits the category table below.
    const int rows = std::max(1, (area.bottom() - top) / lineHeight() - 3);
    const LiveOverview o = buildLiveOverview(c, now, rows);
    const int baseline = m_metrics.ascent() + (lineHeight() - m_metrics.ascent()) / 2 - 1;
    // row counts text rows from the first row after the title band.
    auto line = [&](int x, int row, const QString& text) { painter.drawText(x, top + row * lineHeight() + baseline, text); };
    line(area.left() + 8, 0,
         fromCp1251(lang(row::kOverviewCounts))
             .arg(o.runners).arg(o.finished).arg(o.running).arg(o.waiting).arg(o.withStatus).arg(o.finishLines)
             .arg(o.unassignedLines));
    const int left = area.left() + 8;
    // The crossings take 69 characters; the category table follows them.
    const int right = left + 72 * m_metrics.charWidth();
    painter.setFont(m_metrics.boldFont());
    line(left, 2, fromCp1251(lang(row::kLatestAtFinish)));
    line(right, 2, fromCp1251(lang(row::kOverviewColumns)));
    painter.setFont(m_metrics.font());
    for (std::size_t i = 0; i < o.latest.size(); ++i) {
        const OverviewFinisher& f = o.latest[i];
        // A zero bib is shown as a dash.
        const QString bib = f.bib ? QString::number(f.bib) : QStringLiteral("—");
        line(left, 3 + static_cast<int>(i),
             field(f.time, 11) + padded(bib, -5) + QLatin1Char(' ') + field(f.name, 22) +
                 QLatin1Char(' ') + field(f.category, 8) + QLatin1Char(' ') + field(f.result, -11) + QLatin1Char(' ') +
                 field(f.place, 7));
    }
    // The table stops at rows entries even if buildLiveOverview returned more.
    for (std::size_t i = 0; i < o.categories.size() && static_cast<int>(i) < rows; ++i) {
        const OverviewCategory& k = o.categories[i];
        auto n = [](int v) { return padded(QString::number(v), -5); };
        line(right, 3 + static_cast<int>(i),
             field(k.name, 10) + n(k.runners) + n(k.finished) + n(k.running) + n(k.waiting) + n(k.withStatus) +
                 QStringLiteral("  ") + field(k.leader, 18) + QLatin1Char(' ') + field(k.leaderResult, -11));
    }
}

}  // namespace kestrelon::ui
