/*
 * Keeps the two status-bar labels of card reading in step with the controller's signals and with
 * filed cards. readingChanged and portLost set m_state, while cardUnread and showFiled set m_last;
 * each change redraws the affected label from that state alone, so retranslate only has to redraw
 * both. The labels are held through QPointer and every drawing step returns early once they are
 * gone.
 */
#include "ui/cardreading/ReadingStatus.h"

#include <QLabel>
#include <QStatusBar>

#include "evaluation/ReadoutSummary.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/cardreading/VerdictColours.h"

namespace kestrelon::ui {

namespace {

const QColor kGood = goodVerdictColour();
const QColor kBad = badVerdictColour();

// Permanent widgets stay at the right of the bar and are not covered by temporary status messages.
QLabel* addField(QStatusBar* bar, const QString& name) {
    auto* label = new QLabel(bar);
    label->setObjectName(name);
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    return label;
}

// Only the text colour role changes; the rest of the label's palette is kept.
void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

ReadingStatus::ReadingStatus(MainWindow& window, CardReadingController& controller)
    : QObject(&window),
      m_window(window),
      m_controller(controller),
      m_reading(addField(window.statusBar(), QStringLiteral("statusReading"))),
      m_lastCard(addField(window.statusBar(), QStringLiteral("statusLastCard"))) {
    // Stays hidden until the first card is filed or left unread.
    m_lastCard->hide();
    connect(&controller, &CardReadingController::readingChanged, this, [this](bool on) {
        m_state = on ? State::On : State::Off;
        showReading();
    });
    connect(&controller, &CardReadingController::portLost, this, [this] {
        m_state = State::PortLost;
        showReading();
    });
    connect(&controller, &CardReadingController::cardUnread, this, [this] {
        m_last = LastCard::Unread;
        showLastCard();
    });
    // Draws the initial off state before any signal arrives.
    showReading();
}

void ReadingStatus::showFiled(const FiledCard& filed) {
    ++m_cardsRead;
    m_last = LastCard::Filed;
    m_lastFiled = filed;
    // The runner is copied and the pointer moved to the copy, so the line can be redrawn later
    // even if the original runner changes; a null runner stays null.
    if (filed.runner) {
        m_lastRunner = *filed.runner;
        m_lastFiled.runner = &m_lastRunner;
    }
    showReading();
    showLastCard();
}

void ReadingStatus::retranslate() {
    showReading();
    showLastCard();
}

void ReadingStatus::showReading() {
    // Null once the status bar has destroyed the label.
    if (!m_reading) return;
    const QString device = QString::fromStdString(m_controller.readingDevice());
    QString text;
    switch (m_state) {
        case State::Off:
            text = langText(row::kCardReadingOff);
            break;
        case State::On:
            text = langText(row::kCardReadingOn).arg(device);
            break;
        case State::PortLost:
            text = langText(row::kCardReadingPort).arg(device);
            break;
    }
    // The count shows while reading, and stays after reading stops once any card was filed; off
    // with 0 cards shows the off text alone.
    if (m_state == State::On || m_cardsRead > 0)
        text += langText(row::kCardsRead2).arg(m_cardsRead);
    m_reading->setText(text);
    // Red only for a lost port; otherwise the window's normal text colour, which also clears an
    // earlier red.
    setColour(m_reading, m_state == State::PortLost ? kBad : m_window.palette().color(QPalette::WindowText));
}

void ReadingStatus::showLastCard() {
    // Nothing to draw before the first card.
    if (m_last == LastCard::None || !m_lastCard) return;
    m_lastCard->show();
    if (m_last == LastCard::Unread) {
        m_lastCard->setText(
            langText(row::kCardNotRead));
        setColour(m_lastCard, kBad);
        return;
    }
    // Summarized again at each redraw, so the verdict and runner texts follow the current
    // language.
    const ReadoutSummary line = summarizeFiledCard(m_window.competition(), m_lastFiled);
    QStringList parts;
    parts << langText(row::kLastCard) << QString::number(line.cardNumber);
    if (!line.runner.empty()) parts << fromCp1251(line.runner);
    parts << fromCp1251(line.verdict);
    m_lastCard->setText(parts.join(QStringLiteral("  ")));
    setColour(m_lastCard, line.good ? kGood : kBad);
}

}  // namespace kestrelon::ui
