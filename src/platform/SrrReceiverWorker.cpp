/*
 * Reads the receiver's bytes on the worker thread, 120 at a time with a 200 ms timeout, feeds them
 * to one SrrStream and emits each punch it yields. The loop ends when requestStop() sets the flag
 * or the link reports itself lost, and finished() says which of the two it was.
 */
#include "platform/SrrReceiverWorker.h"

#include <array>

#include "timing/ByteLink.h"

namespace kestrelon {

namespace {

constexpr std::size_t kReadSize = 120;
constexpr int kReadTimeoutMs = 200;
constexpr int kIdleWaitMs = 50;

}  // namespace

SrrReceiverWorker::SrrReceiverWorker(std::unique_ptr<ByteLink> link) : m_link(std::move(link)) {
    // Lets SrrPunch travel through queued signals to the user-interface thread.
    qRegisterMetaType<kestrelon::SrrPunch>();
}

SrrReceiverWorker::~SrrReceiverWorker() = default;

void SrrReceiverWorker::requestStop() {
    m_stop = true;
    m_link->interrupt();
}

void SrrReceiverWorker::run() {
    SrrStream stream;
    std::array<std::uint8_t, kReadSize> buffer{};
    while (!m_stop && !m_link->lost()) {
        const std::size_t n = m_link->read(buffer.data(), buffer.size(), kReadTimeoutMs);
        if (n == 0) {
            m_link->pause(kIdleWaitMs);
            continue;
        }
        for (const SrrPunch& punch : stream.feed(std::span(buffer.data(), n)))
            Q_EMIT punchReceived(punch);
    }
    Q_EMIT finished(m_link->lost());
}

}  // namespace kestrelon
