/*
 * Draws the page model through QPainter. Model coordinates in millimetres are turned into device
 * units from the device's logical DPI. paintPages keeps one painter active across every page and
 * calls newPage() between pages. writePdf first checks that the file can be written, then sets up
 * an A4 QPdfWriter at 600 dpi with 5 mm margins and paints it through paintPages.
 */
#include "platform/PagePainter.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include "core/text/Cp1251.h"

namespace kestrelon {
namespace {

// This is 1 / 25.4, the number of inches in a millimetre.
constexpr double kInchPerMm = 0.03937007874015748;
constexpr int kPdfResolution = 600;
constexpr double kPdfMarginMm = 5;

// Device units as the printed lists have always counted them: truncated, from the device's
// resolution.
int toDevice(double mm, int dotsPerInch) { return static_cast<int>(mm * dotsPerInch * kInchPerMm); }

// Sizes are in device pixels derived from dpiY. At 600 dpi a heading is 200 px, landscape body
// text is 116 px and portrait body text is 83 px.
QFont listFont(PageFont kind, bool landscape, int dpiY) {
    QFont font(QString::fromLatin1(kListFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (kind == PageFont::Heading) {
        font.setPixelSize(dpiY / 3);  // 24 pt
        font.setWeight(QFont::Bold);
    } else {
        font.setPixelSize(static_cast<int>(dpiY * (landscape ? 0.1944444 : 0.1388889)));  // 14 / 10 pt
    }
    return font;
}

void paintPage(QPainter& painter, const Page& page, bool landscape, int dpiX, int dpiY) {
    // Rules are drawn 1 mm thick in device units, which is 23 at 600 dpi.
    painter.setPen(QPen(Qt::black, toDevice(1, dpiY), Qt::SolidLine));
    for (const PageRule& rule : page.rules) {
        painter.drawLine(toDevice(rule.x1Mm, dpiX), toDevice(rule.y1Mm, dpiY), toDevice(rule.x2Mm, dpiX),
                         toDevice(rule.y2Mm, dpiY));
    }
    painter.setPen(Qt::black);
    for (const PageText& text : page.texts) {
        // The font is rebuilt for each text, because texts on one page may mix heading and body
        // fonts.
        const QFont font = listFont(text.font, landscape, dpiY);
        painter.setFont(font);
        // The model places the top of the text; QPainter wants the baseline.
        const int baseline = toDevice(text.yMm, dpiY) + QFontMetrics(font, painter.device()).ascent();
        // Model texts are Windows-1251, so they are converted to UTF-8 before becoming a QString.
        painter.drawText(toDevice(text.xMm, dpiX), baseline, QString::fromStdString(cp1251ToUtf8(text.text)));
    }
}

}  // namespace

// For an empty document the painter is begun and ended without drawing anything.
bool paintPages(const PageDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !device.newPage()) return false;
        paintPage(painter, document.pages[i], document.landscape, dpiX, dpiY);
    }
    return painter.end();
}

bool writePdf(const PageDocument& document, const std::string& path, std::string& error) {
    const QString file = QString::fromStdString(path);
    {
        QFile probe(file);
        // Opening the file for writing, which also truncates it, gives the system's reason when
        // the path is unwritable. A painting failure later carries no reason. The probe closes at
        // the end of this block, before QPdfWriter opens the same file.
        if (!probe.open(QIODevice::WriteOnly)) {
            error = probe.errorString().toStdString();
            return false;
        }
    }
    QPdfWriter writer(file);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(cp1251ToUtf8(document.name)));
    writer.setCreator(QStringLiteral("Kestrelon"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                     QPageLayout::Millimeter));
    if (!paintPages(document, writer)) {
        error = "cannot paint on " + path;
        return false;
    }
    return true;
}

}  // namespace kestrelon
