/*
 * Runs the card-reading loop on its own thread. run enters master mode once, then repeats card
 * turns or station memory turns until it is stopped or the link is lost, emitting each result as a
 * signal. Other threads steer it through atomic flags, a mutex-guarded copy of the options and a
 * semaphore that holds a station memory turn until its result was seen.
 */
#include "platform/CardReadingWorker.h"

#include "timing/ByteLink.h"
#include "timing/CardSession.h"
#include "timing/StationMemory.h"

namespace kestrelon {

namespace {

constexpr int kIdleWaitMs = 100;

}  // namespace

CardReadingWorker::CardReadingWorker(std::unique_ptr<ByteLink> link, ReadingOptions options)
    : m_link(std::move(link)), m_options(options) {
    // Registration lets these types travel through queued signals between threads.
    qRegisterMetaType<kestrelon::ReadoutRecord>();
    qRegisterMetaType<kestrelon::IdCardData>();
}

CardReadingWorker::~CardReadingWorker() = default;

void CardReadingWorker::requestStop() {
    m_stop = true;
    // interrupt ends a read in progress, and the release wakes a turn blocked in acquire, so run
    // sees m_stop promptly.
    m_link->interrupt();
    m_memoryShown.release();
}

void CardReadingWorker::setReadingOptions(const ReadingOptions& options) {
    const std::lock_guard lock(m_optionsMutex);
    m_options = options;
}

ReadingOptions CardReadingWorker::readingOptions() {
    const std::lock_guard lock(m_optionsMutex);
    return m_options;
}

void CardReadingWorker::run() {
    StationLink link(*m_link);
    const int baud = enterMasterMode(link);
    const bool answered = baud != 0;
    Q_EMIT masterModeAnswered(baud);
    bool slaveMode = false;
    while (answered && !m_stop && !link.lost()) {
        if (m_stationMemoryMode) {
            slaveMode = true;
            readStationMemoryTurn(link);
        } else {
            // Station memory mode left the master station in slave mode: cards need master mode.
            if (slaveMode) slaveMode = !setMasterMode(link);
            readCardTurn(link);
        }
    }
    Q_EMIT finished(link.lost());
}

void CardReadingWorker::readCardTurn(StationLink& link) {
    // Options are copied under the mutex on each turn, so a change takes effect from the next
    // card.
    const CardEvent event = readNextCard(link, readingOptions(), m_idCardMode);
    switch (event.kind) {
        case CardEvent::Kind::Readout:
            Q_EMIT readoutRead(event.readout, static_cast<int>(event.family));
            break;
        case CardEvent::Kind::IdCard:
            Q_EMIT idCardRead(event.idCard);
            break;
        case CardEvent::Kind::Unread:
            Q_EMIT cardUnread(static_cast<int>(event.family));
            // The pause keeps an empty station from being polled in a tight loop.
            link.pause(kIdleWaitMs);
            break;
        case CardEvent::Kind::Nothing:
            link.pause(kIdleWaitMs);
            break;
    }
}

void CardReadingWorker::readStationMemoryTurn(StationLink& link) {
    StationMemoryProgress progress;
    progress.started = [this](int pages) { Q_EMIT stationMemoryStarted(pages); };
    progress.page = [this](int page) { Q_EMIT stationMemoryPage(page); };
    const StationMemoryResult result = readStationMemory(link, progress);
    // Nothing is emitted when no station is on the reader or when stopping; the turn only pauses.
    if (result.status == StationMemoryResult::Status::NoStation || m_stop) {
        link.pause(kIdleWaitMs);
        return;
    }
    Q_EMIT stationMemoryRead(result.status == StationMemoryResult::Status::Read, result.record,
                             QByteArray::fromStdString(result.message));
    // As with the modal dialog of old: the next station is read once this one's result was seen.
    m_memoryShown.acquire();
}

}  // namespace kestrelon
