#pragma once
// The SRR receiving thread's work: reads the radio receiver's port, cuts the bytes into punch
// frames and hands every punch to the user-interface thread, which appends its finish entry.

#include <QObject>
#include <atomic>
#include <memory>

#include "timing/Srr.h"

Q_DECLARE_METATYPE(kestrelon::SrrPunch)

namespace kestrelon {

class ByteLink;

class SrrReceiverWorker : public QObject {
    Q_OBJECT
public:
    explicit SrrReceiverWorker(std::unique_ptr<ByteLink> link);
    ~SrrReceiverWorker() override;

    // Any thread: ends a pending read at once.
    void requestStop();

public Q_SLOTS:
    void run();

Q_SIGNALS:
    void punchReceived(kestrelon::SrrPunch punch);
    void finished(bool portLost);

private:
    std::unique_ptr<ByteLink> m_link;
    std::atomic<bool> m_stop{false};
};

}  // namespace kestrelon
