/*
 * Sizes and paints receipt sheets. receiptPageSizeMm measures the widest line with a font built at
 * 600 dpi and converts the result to millimetres. paintReceipts applies each sheet's page layout
 * according to the fit mode, then paintSheet draws the sheet's non-empty lines one step apart.
 * writeReceiptsPdf checks that the file is writable and paints on a QPdfWriter with the
 * AtLeastWidth fit and an 80 mm minimum width.
 */
#include "platform/ReceiptPainter.h"

#include <algorithm>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "core/text/Cp1251.h"
#include "platform/PagePainter.h"

namespace kestrelon {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr double kBottomMarginMm = 10;
constexpr double kRightMarginMm = 3;
constexpr int kPdfResolution = 600;
// Font metrics for measuring line widths before a device exists.
constexpr int kMeasureDpi = 600;

// The result is truncated. For example, 3 mm at 600 dpi is 70.87, which becomes 70.
int toDevice(double mm, int dotsPerInch) {
    return static_cast<int>(mm * dotsPerInch / kMmPerInch);
}

QFont receiptFont(double pointSize, int dpiY) {
    QFont font(QString::fromLatin1(kListFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Bold);
    // Sized in device pixels so that the size holds on any resolution.
    font.setPixelSize(std::max(1, static_cast<int>(pointSize * dpiY / kPointsPerInch)));
    return font;
}

QString lineText(const std::string& cp1251) {
    return QString::fromStdString(cp1251ToUtf8(cp1251));
}

// This count matches paintSheet, which skips empty lines, so the computed height covers exactly
// the lines drawn.
int nonEmptyLines(const Receipt& receipt) {
    return static_cast<int>(std::count_if(receipt.lines.begin(), receipt.lines.end(),
                                          [](const std::string& line) { return !line.empty(); }));
}

QPageLayout pageLayoutOf(const QSizeF& sizeMm) {
    // ExactMatch keeps the custom size rather than letting it snap to a nearby standard paper
    // size. Zero margins make the layout's millimetre positions count from the paper's edge.
    return QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintSheet(QPainter& painter, const ReceiptSheet& sheet, int dpiX, int dpiY) {
    const QFont font = receiptFont(sheet.layout.pointSize, dpiY);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = static_cast<int>(QFontMetricsF(font, painter.device()).ascent());
    const int x = toDevice(sheet.layout.indentMm, dpiX);
    double yMm = sheet.layout.firstLineMm;
    for (const std::string& line : sheet.receipt.lines) {
        if (line.empty()) continue;  // an empty line takes no room
        // The layout places the top of a line; QPainter draws on the baseline.
        painter.drawText(x, toDevice(yMm, dpiY) + ascent, lineText(line));
        // The position moves on only after a drawn line, so empty lines leave no gap.
        yMm += sheet.layout.stepMm;
    }
}

}  // namespace

QSizeF receiptPageSizeMm(const ReceiptSheet& sheet, double minWidthMm) {
    const QFontMetricsF metrics(receiptFont(sheet.layout.pointSize, kMeasureDpi));
    double widest = 0;
    for (const std::string& line : sheet.receipt.lines)
        widest = std::max(widest, metrics.horizontalAdvance(lineText(line)));
    // For example, with a 2 mm indent and a widest line of 2000 px, the width is 2 + 2000 * 25.4 /
    // 600 + 3 = 89.67 mm. Five non-empty lines with firstLine 5 and step 4 give a height of 5 + 20
    // + 10 = 35 mm.
    const double widthMm =
        sheet.layout.indentMm + widest * kMmPerInch / kMeasureDpi + kRightMarginMm;
    const double heightMm = sheet.layout.firstLineMm +
                            nonEmptyLines(sheet.receipt) * sheet.layout.stepMm + kBottomMarginMm;
    return {std::max(minWidthMm, widthMm), heightMm};
}

bool paintReceipts(const std::vector<ReceiptSheet>& sheets, QPagedPaintDevice& device,
                   ReceiptPageFit fit, double widthMm) {
    // With no sheets the painter is never begun and the device is left untouched.
    if (sheets.empty()) return true;
    const auto fitPage = [&](const ReceiptSheet& sheet) {
        if (fit == ReceiptPageFit::DevicePage) return;
        QSizeF size = receiptPageSizeMm(sheet, widthMm);
        // RollWidth keeps the measured height but fixes the width at widthMm, even when a line
        // measures wider.
        if (fit == ReceiptPageFit::RollWidth) size.setWidth(widthMm);
        device.setPageLayout(pageLayoutOf(size));
    };
    // The first page's size must be set before painting starts, the next ones before newPage().
    fitPage(sheets.front());
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) {
            fitPage(sheets[i]);
            if (!device.newPage()) return false;
        }
        // DPI is read for each sheet because the page layout may have changed before this page.
        paintSheet(painter, sheets[i], device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

bool writeReceiptsPdf(const std::vector<ReceiptSheet>& sheets, const std::string& path,
                      std::string& error) {
    const QString file = QString::fromStdString(path);
    {
        QFile probe(file);
        // As in writePdf, this probe reports the system's reason for an unwritable path and closes
        // the file before QPdfWriter opens it.
        if (!probe.open(QIODevice::WriteOnly)) {
            error = probe.errorString().toStdString();
            return false;
        }
    }
    QPdfWriter writer(file);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QStringLiteral("Receipt"));
    writer.setCreator(QStringLiteral("Kestrelon"));
    if (!paintReceipts(sheets, writer, ReceiptPageFit::AtLeastWidth, kReceiptPdfWidthMm)) {
        error = "cannot paint on " + path;
        return false;
    }
    return true;
}

}  // namespace kestrelon
