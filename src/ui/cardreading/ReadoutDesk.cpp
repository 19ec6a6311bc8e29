/*
 * Files cards read at the finish one at a time from a FIFO queue through fileReadCard. file and
 * replay both append to the queue and drain it, and m_filing keeps a nested call from draining it
 * a second time. m_switches and m_state persist between cards and go into every filing. Each filed
 * card goes to the top of the dock panel, which is trimmed to kPanelLines. Only live cards print
 * receipts, and then cardFiled is emitted.
 */
#include "ui/cardreading/ReadoutDesk.h"

#include <QAction>
#include <QDockWidget>
#include <QListWidget>

#include "core/services/SoundPlayer.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "evaluation/ReadoutSummary.h"
#include "ui/cardreading/VerdictColours.h"
#include "ui/dataserver/DataServerCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/QtText.h"
#include "ui/mainwindow/WindowServices.h"
#include "ui/receipt/ReceiptCommands.h"
#include "ui/receipt/ReceiptPrinting.h"

namespace kestrelon::ui {

namespace {

// Empty texts are left out, the place appears only when above zero, and missing codes are joined
// by commas after the missing label, e.g. 31,45.
QString panelText(const ReadoutSummary& line) {
    QStringList parts;
    parts << QString::number(line.cardNumber);
    if (!line.runner.empty()) parts << fromCp1251(line.runner);
    if (!line.category.empty()) parts << fromCp1251(line.category);
    parts << fromCp1251(line.verdict);
    if (!line.result.empty()) parts << fromCp1251(line.result);
    if (line.place > 0) parts << QString::number(line.place);
    if (!line.missingControls.empty()) {
        QStringList codes;
        for (int code : line.missingControls) codes << QString::number(code);
        parts << langText(row::kMissing) + codes.join(QLatin1Char(','));
    }
    return parts.join(QStringLiteral("  "));
}

}  // namespace

ReadoutDesk::ReadoutDesk(MainWindow& window)
    : QObject(&window),
      m_window(window),
      m_dock(new QDockWidget(&window)),
      m_panel(new QListWidget(m_dock)),
      m_assignAtReading(new QAction(&window)),
      m_startOnlyIfOnCard(new QAction(&window)) {
    m_dock->setObjectName(QStringLiteral("readoutPanel"));
    m_panel->setObjectName(QStringLiteral("readoutPanelList"));
    m_dock->setWidget(m_panel);
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    m_assignAtReading->setCheckable(true);
    m_startOnlyIfOnCard->setCheckable(true);
    m_startOnlyIfOnCard->setObjectName(QStringLiteral("startOnlyIfOnCard"));
    // Run once now and again at each language change.
    auto retext = [this] {
        m_dock->setWindowTitle(langText(row::kCardsRead));
        m_assignAtReading->setText(langText(row::kAssignCardsAt));
        m_startOnlyIfOnCard->setText(langText(row::kStartOnlyIfOnCard));
    };
    retext();
    connect(&window, &MainWindow::languageChanged, this, retext);
    // Only this switch is mirrored into m_switches; the start-only action is read afresh at each
    // filing.
    connect(m_assignAtReading, &QAction::toggled, this, [this](bool on) { m_switches.assignAtReading = on; });
}

void ReadoutDesk::file(const ReadoutRecord& readout) {
    m_queue.push_back({readout, false});
    fileQueue();
}

void ReadoutDesk::replay(const std::vector<ReadoutRecord>& cards) {
    // Replayed cards keep their given order and are all queued before draining starts.
    for (const ReadoutRecord& card : cards) m_queue.push_back({card, true});
    fileQueue();
}

void ReadoutDesk::fileQueue() {
    // A question of an earlier card runs a nested event loop that may deliver the next card
    // here: it waits in the queue and the outer loop files it.
    if (m_filing) return;
    m_filing = true;
    while (!m_queue.empty()) {
        // Copied because the element is popped before filing, and filing may queue more cards
        // through a nested file().
        const QueuedCard next = m_queue.front();
        m_queue.pop_front();
        fileOne(next);
    }
    // Cleared only after the queue is empty, so cards queued during filing were filed by this same
    // loop.
    m_filing = false;
}

void ReadoutDesk::fileOne(const QueuedCard& card) {
    WindowServices& services = m_window.services();
    SilentSoundPlayer silent;
    // Replayed cards use a silent player; live cards use the player set by setSoundPlayer, else
    // the window's.
    SoundPlayer& sound = card.replayed ? silent : m_sound ? *m_sound : services.sound;
    const ReadoutFiling filing{services.op, sound, services.settings, dataServerOf(m_window),
                               services.bonusLegs.inUse(), m_startOnlyIfOnCard->isChecked()};
    // m_state is carried from card to card, so each filing sees what earlier filings left in it.
    const FiledCard filed = fileReadCard(services.document, card.readout, filing, m_switches, m_state);
    show(filed);
    if (!card.replayed) printCardReceipts(filed);
    Q_EMIT cardFiled(filed);
}

void ReadoutDesk::show(const FiledCard& filed) {
    const ReadoutSummary line = summarizeFiledCard(m_window.competition(), filed);
    auto* item = new QListWidgetItem(panelText(line));
    item->setForeground(line.good ? goodVerdictColour() : badVerdictColour());
    // Newest at row 0; an eleventh card deletes the row at the bottom, and takeItem hands each row
    // over to be deleted.
    m_panel->insertItem(0, item);
    while (m_panel->count() > kPanelLines) delete m_panel->takeItem(m_panel->count() - 1);
}

void ReadoutDesk::printCardReceipts(const FiledCard& filed) {
    std::vector<Receipt> receipts;
    // A receipt without a runner is built from the card as read.
    if (filed.noRunnerReceipt) receipts.push_back(buildWindowReceipt(m_window, nullptr, filed.scratch));
    if (filed.runnerReceipts > 0 && filed.runner) {
        // The readout stored at the slot may be null; the card as read is then used instead.
        const ReadoutRecord* stored = m_window.competition().readouts.at(filed.readoutSlot);
        receipts.push_back(buildWindowReceipt(m_window, filed.runner, stored ? *stored : filed.scratch));
        // The second copy shows the card as it was read.
        if (filed.runnerReceipts == 2) receipts.push_back(buildWindowReceipt(m_window, filed.runner, filed.scratch));
    }
    // Receipts that failed to build are dropped, and the rest go to a single printReceipts call.
    std::erase_if(receipts, [](const Receipt& receipt) { return !receipt.built; });
    printReceipts(receipts, m_window.competition().settings, m_window.op());
}

}  // namespace kestrelon::ui
