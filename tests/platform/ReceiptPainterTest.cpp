// Receipt pages drawn into PDF files: on a roll the page is the paper's width and as long as the
// lines; a sheet printer's page stays; a line too wide for 80 mm widens a PDF page.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "platform/ReceiptPainter.h"

namespace kestrelon {
namespace {

// Creates a QGuiApplication only when none exists yet, and only on the first call because the
// pointer is a function-local static. The argc and argv statics outlive the application, which Qt
// requires since it keeps references to them. Either way, the running instance is returned.
QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static auto* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
    return *qobject_cast<QGuiApplication*>(QGuiApplication::instance());
}

// Page sizes in millimetres, from pdfinfo.
std::vector<QSizeF> pageSizesMm(const QString& pdf) {
    // Asks pdfinfo for the sizes of pages 1 to 99 and keeps each "Page N size: W x H pts" line,
    // converting points to millimetres by /72*25.4; a 58 mm roll is about 164.4 pts. If pdfinfo
    // fails or prints nothing, the vector is empty, so the callers' size assertions fail rather
    // than crash.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("99"), pdf});
    info.waitForFinished();
    std::vector<QSizeF> sizes;
    for (const QString& line :
         QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"))
                .match(line);
        if (m.hasMatch())
            sizes.emplace_back(m.captured(1).toDouble() / 72 * 25.4,
                               m.captured(2).toDouble() / 72 * 25.4);
    }
    return sizes;
}

// Marks the receipt as built and moves the lines in, so each test receipt only differs by kind and
// text.
Receipt receiptOf(ReceiptKind kind, std::vector<std::string> lines) {
    Receipt receipt;
    receipt.kind = kind;
    receipt.built = true;
    receipt.lines = std::move(lines);
    return receipt;
}

class ReceiptPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application must exist before QPdfWriter and the painter are used.
        app();
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils missing";
    }
    // Paints a four-line standard receipt, whose second line is empty, and a three-line bib slip
    // into one PDF, then measures its pages. The inner block destroys the writer, which finishes
    // the file before pdfinfo reads it. A4 is the starting page size that the DevicePage fit
    // keeps.
    std::vector<QSizeF> paint(ReceiptPageFit fit, double widthMm) {
        const QString path = m_dir.filePath(QStringLiteral("r.pdf"));
        {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            EventSettings settings{};
            settings.receiptScale = 2;
            const Receipt splits = receiptOf(ReceiptKind::Standard, {"one", "", "two", "three"});
            const Receipt bib = receiptOf(ReceiptKind::Bib, {"N 2101", "-----", "  40\""});
            EXPECT_TRUE(paintReceipts({{splits, receiptLayout(settings, splits.kind)},
                                       {bib, receiptLayout(settings, bib.kind)}},
                                      writer, fit, widthMm));
        }
        return pageSizesMm(path);
    }
    QTemporaryDir m_dir;
};

TEST_F(ReceiptPainterTest, RollPagesFollowTheLinesAtThePaperWidth) {
    // 58 mm roll: the standard page is 20 + 3 lines x 4 + 10 = 42 mm high, and the bib slip is 20
    // + 3 x 25 + 10 = 105 mm, since 72 pt is 25.4 mm.
    const auto sizes = paint(ReceiptPageFit::RollWidth, 58);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].width(), 58, 0.5);
    EXPECT_NEAR(sizes[0].height(), 20 + 3 * 4 + 10, 0.5);  // the empty line takes no room
    EXPECT_NEAR(sizes[1].width(), 58, 0.5);                // the 72 pt slip is cut by the paper
    EXPECT_NEAR(sizes[1].height(), 20 + 3 * 25 + 10, 0.5);
}

TEST_F(ReceiptPainterTest, PdfPagesWidenForLongLinesAndSheetPagesStay) {
    const auto pdf = paint(ReceiptPageFit::AtLeastWidth, 80);
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_NEAR(pdf[0].width(), 80, 0.5);
    EXPECT_GT(pdf[1].width(), 85);  // "N 2101" at 72 pt is wider than 80 mm

    // With DevicePage the width argument of 0 is not used, and both receipts keep the writer's A4
    // page of 210 x 297 mm.
    const auto sheets = paint(ReceiptPageFit::DevicePage, 0);
    ASSERT_EQ(sheets.size(), 2u);
    for (const QSizeF& size : sheets) {
        EXPECT_NEAR(size.width(), 210, 0.5);
        EXPECT_NEAR(size.height(), 297, 0.5);
    }
}

}  // namespace
}  // namespace kestrelon
