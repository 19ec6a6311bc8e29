/*
 * Runs card reading and SRR receiving on worker threads and turns their signals into actions on
 * the document and the operator's dialogs. startReading opens the port, optionally wraps it in the
 * station log, and hands it to a CardReadingWorker. Reading counts as on only after the worker
 * reports that master mode answered. Every worker signal handler first checks that its sender is
 * still the current worker, so signals from a worker already being stopped are ignored. SRR
 * receiving needs a port first tested through the SRR dialog, and that port is then moved to the
 * receiver.
 */
#include "ui/cardreading/CardReadingController.h"

#include <QAction>
#include <QMainWindow>
#include <QProgressDialog>
#include <QStatusBar>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"
#include "platform/PortList.h"
#include "platform/SerialPortLink.h"
#include "platform/WorkerThread.h"
#include "timing/ReadoutStore.h"
#include "timing/StationLog.h"
#include "ui/cardreading/PortSettingsDialog.h"
#include "ui/mainwindow/LanguageTexts.h"
#include "ui/mainwindow/QtText.h"
#include "ui/cardreading/SrrDialog.h"

namespace kestrelon::ui {

namespace {

// The status line once the station answered: at which speed, and what to check when it was not
// the one set.
QString stationSpeedText(int baud, int configuredBaud) {
    // Example: a station answering at 38400 with 4800 configured gets the "other speed" text with
    // both speeds.
    const std::string speed = std::to_string(baud);
    if (baud == configuredBaud) {
        return fromCp1251(langArgs(row::kStationAnswered, {speed}));
    }
    const std::string set = std::to_string(configuredBaud);
    return fromCp1251(langArgs(row::kStationAnsweredOther, {speed, set}));
}
}  // namespace

CardReadingController::CardReadingController(Document& document, Operator& op,
                                             UserSettings& settings, QWidget* window)
    : QObject(window),
      m_document(document),
      m_operator(op),
      m_settings(settings),
      m_window(window) {
    // Every action is a child of the controller. Their texts are set at the end, by retranslate.
    m_runReading = new QAction(this);
    m_runReading->setCheckable(true);
    m_runReading->setShortcut(QKeySequence(Qt::Key_F8));
    connect(m_runReading, &QAction::triggered, this, &CardReadingController::toggleReading);

    m_srrDialog = new QAction(this);
    connect(m_srrDialog, &QAction::triggered, this, [this] { showSrrDialog(false); });

    m_srrReceive = new QAction(this);
    m_srrReceive->setCheckable(true);
    connect(m_srrReceive, &QAction::triggered, this, &CardReadingController::toggleSrrReceiving);

    m_stationMemory = new QAction(this);
    m_stationMemory->setCheckable(true);
    // While no reader runs, the mode only stays in the action; startReading applies it to the next
    // worker.
    connect(m_stationMemory, &QAction::toggled, this, [this](bool on) {
        if (m_readingWorker) m_readingWorker->setStationMemoryMode(on);
    });

    m_idCard = new QAction(this);
    m_idCard->setCheckable(true);
    connect(m_idCard, &QAction::toggled, this, [this](bool on) {
        if (m_readingWorker) m_readingWorker->setIdCardMode(on);
    });

    m_portSettings = new QAction(this);
    connect(m_portSettings, &QAction::triggered, this, &CardReadingController::showPortSettings);
    retranslate();
}

void CardReadingController::retranslate() {
    // The labels without the accelerator after the tab, as every menu item of the window.
    m_runReading->setText(LanguageTexts::label(row::kRunReading));
    m_portSettings->setText(LanguageTexts::label(row::kSerialPort) + QStringLiteral("..."));
    m_srrDialog->setText(LanguageTexts::label(row::kSrrDialog));
    m_srrDialog->setStatusTip(fromCp1251(lang(row::kSrrInformation)));
    m_srrReceive->setText(LanguageTexts::label(row::kSrrReceive));
    m_stationMemory->setText(LanguageTexts::label(row::kReadStations));
    m_idCard->setText(LanguageTexts::label(row::kIdCardMode));
}

// Stops both threads before the members they use are destroyed.
CardReadingController::~CardReadingController() {
    stopAll();
}

void CardReadingController::stopAll() {
    stopReading();
    stopSrrReceiving();
    // Closes a port tested for SRR that was never handed to a receiver.
    m_srrPort.reset();
}

// The choice depends on whether a thread exists, not on m_readingOn, so a reader still waiting for
// the station's answer is stopped too.
void CardReadingController::toggleReading() {
    if (m_readingThread) {
        stopReading();
    } else {
        startReading();
    }
    // Right after startReading, m_readingOn is still false, so the item stays unchecked until
    // onMasterModeAnswered checks it.
    m_runReading->setChecked(m_readingOn);
}

void CardReadingController::startReading() {
    const EventSettings& s = m_document.competition().settings;
    // The settings hold a 0-based port, and it is clamped into 1..kStationPortCount. Example: 0
    // becomes port 1.
    const int port = std::clamp(s.serialPort + 1, 1, kStationPortCount);
    const std::string device = portDevicePath(m_settings, port);
    PortOpenResult opened = SerialPortLink::open(device, stationBaudRate(s.usbStation));
    if (!opened.link) {
        m_operator.message(portOpenFailureText(port, device, opened));
        return;
    }
    m_readingPort = port;
    m_readingDevice = device;
    std::unique_ptr<ByteLink> link = std::move(opened.link);
    // The logger takes ownership of the port. A log that cannot be opened only disables logging.
    if (m_stationLog) link = std::make_unique<LoggedByteLink>(std::move(link), m_stationLog());
    m_readingWorker = new CardReadingWorker(std::move(link), readingOptionsOf(s));
    m_readingWorker->setIdCardMode(m_idCard->isChecked());
    m_readingWorker->setStationMemoryMode(m_stationMemory->isChecked());
    connectReadingWorker(m_readingWorker);
    startOnThread(m_readingThread, m_readingWorker, this);
}

void CardReadingController::connectReadingWorker(CardReadingWorker* w) {
    connect(w, &CardReadingWorker::masterModeAnswered, this,
            &CardReadingController::onMasterModeAnswered);
    connect(w, &CardReadingWorker::readoutRead, this, &CardReadingController::onReadoutRead);
    connect(w, &CardReadingWorker::idCardRead, this, &CardReadingController::onIdCardRead);
    connect(w, &CardReadingWorker::stationMemoryStarted, this,
            &CardReadingController::onStationMemoryStarted);
    connect(w, &CardReadingWorker::stationMemoryPage, this, [this](int page) {
        if (m_memoryProgress) m_memoryProgress->setValue(page + 1);
    });
    connect(w, &CardReadingWorker::stationMemoryRead, this,
            &CardReadingController::onStationMemoryRead);
    // A worker already replaced does not pass on cardUnread.
    connect(w, &CardReadingWorker::cardUnread, this, [this, w] {
        if (w == m_readingWorker) Q_EMIT cardUnread();
    });
    connect(w, &CardReadingWorker::finished, this, &CardReadingController::onReadingFinished);
}

void CardReadingController::stopReading() {
    // The progress dialog is closed too, so it does not outlive a stopped station-memory reading.
    stopOnThread(m_readingThread, m_readingWorker);
    if (m_memoryProgress) m_memoryProgress->close();
    // readingChanged(false) is sent only when reading had been on, so a stop before the station
    // answered sends nothing.
    if (m_readingOn) {
        m_readingOn = false;
        m_runReading->setChecked(false);
        Q_EMIT readingChanged(false);
    }
}

void CardReadingController::refreshReadingOptions() {
    if (m_readingWorker)
        m_readingWorker->setReadingOptions(readingOptionsOf(m_document.competition().settings));
}

// Baud 0 means the station did not answer master mode.
void CardReadingController::onMasterModeAnswered(int baud) {
    if (sender() != m_readingWorker) return;
    if (baud == 0) {
        // A silent station or a wrong answer: reading stays off, without a message.
        stopReading();
        return;
    }
    m_readingOn = true;
    m_runReading->setChecked(true);
    if (auto* main = qobject_cast<QMainWindow*>(m_window)) {
        const int configured = stationBaudRate(m_document.competition().settings.usbStation);
        main->statusBar()->showMessage(stationSpeedText(baud, configured));
    }
    Q_EMIT readingChanged(true);
}

void CardReadingController::onReadingFinished(bool lost) {
    // The port went away under a running reader (a station unplugged): reading is off, and the
    // operator hears it once. (A port lost before the station answered is a silent station.)
    if (sender() != m_readingWorker) return;
    // The flag is taken before stopReading clears it, so a port lost before the station answered
    // stays silent.
    const bool wasReading = m_readingOn;
    stopReading();
    if (!lost || !wasReading) return;
    Q_EMIT portLost();
    m_operator.message(portLostText(m_readingPort, m_readingDevice));
}

void CardReadingController::onReadoutRead(const ReadoutRecord& readout) {
    // An installed filer takes every card. Without one the card is stored directly, and
    // readoutStored is sent only for a slot of 0 or above.
    if (m_fileCard) {
        m_fileCard(readout);
        return;
    }
    const int slot = storeReadout(m_document, readout, m_operator);
    if (slot >= 0) Q_EMIT readoutStored(slot);
}

void CardReadingController::onIdCardRead(const IdCardData& data) {
    registerIdCardRunner(m_document, data, m_operator);
}

void CardReadingController::onStationMemoryStarted(int pages) {
    if (m_memoryProgress) m_memoryProgress->close();
    // A null cancel text hides the cancel button. The dialog deletes itself when closed, and a
    // minimum duration of 0 shows it at once.
    m_memoryProgress = new QProgressDialog(m_stationMemory->text(), QString(), 0, pages, m_window);
    m_memoryProgress->setAttribute(Qt::WA_DeleteOnClose);
    m_memoryProgress->setMinimumDuration(0);
    m_memoryProgress->setValue(0);
    m_memoryProgress->show();
}

void CardReadingController::onStationMemoryRead(bool complete, const ReadoutRecord& readout,
                                                const QByteArray& message) {
    // The worker is taken before the message box. If reading was stopped or restarted while the
    // box was open, the old worker is not resumed.
    CardReadingWorker* worker = m_readingWorker;
    if (m_memoryProgress) m_memoryProgress->close();
    if (!message.isEmpty()) m_operator.message(message.toStdString());
    if (complete) {
        // A station's memory is filed like a card read at the finish.
        if (m_fileCard) {
            m_fileCard(readout);
        } else {
            storeReadout(m_document, readout, m_operator);
        }
    }
    if (worker && worker == m_readingWorker) worker->continueAfterStationMemory();
}

// ---- SRR -----------------------------------------------------------------------------------

bool CardReadingController::testSrrPort(int port, bool usb) {
    // Any port tested before is closed first, so only the latest test keeps a port open.
    m_srrPort.reset();
    const std::string device = portDevicePath(m_settings, port);
    PortOpenResult opened = SerialPortLink::open(device, stationBaudRate(usb));
    if (!opened.link) {
        m_operator.message(portOpenFailureText(port, device, opened));
        return false;
    }
    // The report is shown only when srrStationReport returns one. Either way the port stays open
    // for receiving.
    if (const auto report = srrStationReport(srrTestExchange(*opened.link)))
        m_operator.message(*report);
    m_srrPort = std::move(opened.link);
    return true;
}

void CardReadingController::showSrrDialog(bool forReceiving) {
    SrrDialog dialog(*this, m_settings, m_window);
    // Receiving starts only when the dialog was opened for it and was accepted.
    if (dialog.exec() == QDialog::Accepted && forReceiving) startSrrReceiving();
}

void CardReadingController::toggleSrrReceiving() {
    if (m_srrOn) {
        stopSrrReceiving();
    } else {
        showSrrDialog(true);
    }
    // A cancelled dialog leaves m_srrOn false, so the item unchecks again.
    m_srrReceive->setChecked(m_srrOn);
}

bool CardReadingController::startSrrReceiving() {
    // The tested port moves into the worker, so a second start needs a new test.
    if (!m_srrPort || m_srrWorker) return false;
    m_srrWorker = new SrrReceiverWorker(std::move(m_srrPort));
    connect(m_srrWorker, &SrrReceiverWorker::punchReceived, this,
            &CardReadingController::onSrrPunch);
    // The captured worker lets a late signal from an already replaced receiver be ignored.
    connect(m_srrWorker, &SrrReceiverWorker::finished, this, [this, worker = m_srrWorker] {
        if (worker == m_srrWorker) stopSrrReceiving();  // the receiver's port went away
    });
    startOnThread(m_srrThread, m_srrWorker, this);
    m_srrOn = true;
    m_srrReceive->setChecked(true);
    return true;
}

void CardReadingController::stopSrrReceiving() {
    stopOnThread(m_srrThread, m_srrWorker);
    m_srrOn = false;
    m_srrReceive->setChecked(false);
}

void CardReadingController::onSrrPunch(const SrrPunch& punch) {
    appendSrrFinish(m_document, punch, m_operator);
}

void CardReadingController::showPortSettings() {
    PortSettingsDialog dialog(m_document.competition().settings, m_settings, m_window);
    // Only an accepted dialog marks the settings as changed in the document.
    if (dialog.exec() == QDialog::Accepted) m_document.commit(Change().touchSettings());
}

}  // namespace kestrelon::ui
