#pragma once
// The card-reading thread's work: put the master station into master mode (at the port's speed,
// else at the other station speed), then wait for cards and read them (or, in station memory
// mode, read the backup memory of a station placed on it) until stopped. It only talks to the
// station; every finished unit goes to the user-interface thread by a queued signal, which files
// it. Stopping ends a pending read at once.

#include <QByteArray>
#include <QObject>
#include <QSemaphore>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/tables/Records.h"
#include "timing/CardReaders.h"
#include "timing/IdCard.h"

Q_DECLARE_METATYPE(kestrelon::ReadoutRecord)
Q_DECLARE_METATYPE(kestrelon::IdCardData)

namespace kestrelon {

class ByteLink;
class StationLink;

class CardReadingWorker : public QObject {
    Q_OBJECT
public:
    CardReadingWorker(std::unique_ptr<ByteLink> link, ReadingOptions options);
    ~CardReadingWorker() override;

    // These may be called from any thread.
    void requestStop();
    void setReadingOptions(const ReadingOptions& options);
    void setIdCardMode(bool on) { m_idCardMode = on; }
    void setStationMemoryMode(bool on) { m_stationMemoryMode = on; }
    // The user has seen the result of a station memory reading: go on waiting.
    void continueAfterStationMemory() { m_memoryShown.release(); }

public Q_SLOTS:
    void run();

Q_SIGNALS:
    // The speed the station answered master mode at (the port's, or the other one when only
    // that answered); 0 when it answered at neither and reading ends.
    void masterModeAnswered(int baud);
    void readoutRead(kestrelon::ReadoutRecord readout, int family);
    void cardUnread(int family);
    void idCardRead(kestrelon::IdCardData data);
    void stationMemoryStarted(int pages);
    void stationMemoryPage(int page);
    // `message` (Windows-1251) is the diagnostic text, or why the reading ended early.
    void stationMemoryRead(bool complete, kestrelon::ReadoutRecord readout, QByteArray message);
    void finished(bool portLost);

private:
    void readCardTurn(StationLink& link);
    void readStationMemoryTurn(StationLink& link);
    ReadingOptions readingOptions();

    std::unique_ptr<ByteLink> m_link;
    std::mutex m_optionsMutex;
    ReadingOptions m_options;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_idCardMode{false};
    std::atomic<bool> m_stationMemoryMode{false};
    QSemaphore m_memoryShown;
};

}  // namespace kestrelon
