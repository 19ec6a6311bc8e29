/*
 * Applies the data server's rules to the competition tables. A finish entry qualifies for sending
 * when it is unmarked, numbered and timed and its runner has a result. entriesToSend picks those
 * slots, datagramFor builds each datagram, and markSent sets the sent bit in the entry's source
 * once the datagram has gone out. Received datagrams go the other way through
 * applyReceivedDatagram, which appends an entry and updates runners, committing through the
 * document.
 */
#include "exchange/DataServerEntries.h"

#include "core/document/Document.h"
#include "core/text/FixedText.h"
#include "timing/FinishList.h"

namespace kestrelon {

namespace {

constexpr int kStartGateOffset = 10000;

bool hasNumberAndTime(const FinishRecord& entry) {
    // The sent mark lives in the source bits, so a marked entry never qualifies again. Only the
    // kTimeMask bits count as the time, so a word whose masked part is zero counts as having no
    // time.
    return (entry.source & kFinishMarkBit) == 0 && entry.bib != 0 && (entry.time & kTimeMask) != 0;
}

// The runner's slot for a start number, -1 when none.
int runnerSlot(const Competition& c, int bib) {
    // runnerByBib is checked first, so bibIndex is read only for a number that has a runner.
    return c.runnerByBib(bib) ? c.bibIndex[bib] : -1;
}

}  // namespace

DataServerOptions dataServerOptions(const EventSettings& s) {
    DataServerOptions options;
    options.serverName = std::string(fieldText(s.serverName));
    // A port of 0 in the settings means the default, 1000.
    options.port = s.serverPort == 0 ? kDefaultDataServerPort : s.serverPort;
    // A stored mode above 2 falls back to continuous.
    options.mode =
        s.serverSendMode <= 2 ? static_cast<SendMode>(s.serverSendMode) : SendMode::Continuous;
    options.receiveStartTime = s.serverReceiveStart != 0;
    return options;
}

void storeDataServerOptions(EventSettings& s, const DataServerOptions& options) {
    setFieldText(s.serverName, options.serverName);
    // A port of 0 is stored as the default too, so 0 is never written back.
    s.serverPort = options.port == 0 ? kDefaultDataServerPort : options.port;
    s.serverSendMode = static_cast<std::uint8_t>(options.mode);
    s.serverReceiveStart = options.receiveStartTime ? 1 : 0;
}

bool qualifiesForSending(const Competition& c, const FinishRecord& entry) {
    if (!hasNumberAndTime(entry)) return false;
    const RunnerRecord* runner = c.runnerByBib(entry.bib);
    return runner && runner->result != 0;
}

std::vector<int> entriesToSend(Competition& c, const std::function<void()>& refreshResults) {
    std::vector<int> slots;
    bool refreshed = false;
    for (int slot = 0; slot < c.finish.count(); ++slot) {
        const FinishRecord& entry = c.finish[slot];
        if (!hasNumberAndTime(entry)) continue;
        const RunnerRecord* runner = c.runnerByBib(entry.bib);
        if (!runner) continue;
        // At most one refresh happens per walk: the first runner found without a result triggers
        // it, and later ones still without a result are skipped. runner->result is read again
        // after the refresh, so a result it fills in counts at once.
        if (runner->result == 0 && !refreshed && refreshResults) {
            refreshResults();
            refreshed = true;
        }
        if (runner->result != 0) slots.push_back(slot);
    }
    return slots;
}

std::optional<FinishDatagram> datagramFor(const Competition& c, int slot) {
    const FinishRecord* entry = c.finish.at(slot);
    if (!entry) return std::nullopt;
    FinishDatagram d;
    d.bib = entry->bib;
    d.time = entry->time;
    // The sent mark is cleared from the device bits, so the receiver never sees it.
    d.device = entry->source & ~kFinishMarkBit;
    if (const RunnerRecord* runner = c.runnerByBib(entry->bib)) {
        // Without a runner, the status and start time stay 0.
        d.status = runner->status;
        d.startTime = runner->startTime;
    }
    return d;
}

bool markSent(Document& document, int slot, const FinishDatagram& sent) {
    FinishRecord* entry = document.competition().finish.at(slot);
    // The bib and time must still match, since the slot may have been edited or reused between
    // sending and marking; an already marked entry is not committed again.
    if (!entry || entry->bib != sent.bib || entry->time != sent.time) return false;
    if (entry->source & kFinishMarkBit) return false;
    entry->source |= kFinishMarkBit;
    document.commit(Change().touchRecord(TableKind::Finish, slot));
    return true;
}

std::optional<int> applyReceivedDatagram(Document& document, const FinishDatagram& d,
                                         Operator& op) {
    Competition& c = document.competition();
    // The free slot is checked before appending, so a full list returns nullopt with nothing
    // changed; this slot is the one touched and returned for the new entry.
    const int slot = c.finish.findFree();
    if (slot < 0) return std::nullopt;
    FinishRecord* entry = appendFinishEntry(c, op);
    if (!entry) return std::nullopt;
    entry->bib = static_cast<std::uint16_t>(d.bib);
    entry->time = d.time;
    Change change;
    change.touchRecord(TableKind::Finish, slot);
    if (const int r = runnerSlot(c, d.bib); r >= 0) {
        RunnerRecord& runner = c.runners[r];
        runner.status = static_cast<std::uint8_t>(d.status);
        // The start time is taken only when the event settings say to receive it.
        if (c.settings.serverReceiveStart) runner.startTime = d.startTime;
        change.touchRecord(TableKind::Runners, r);
    }
    // For example, 10042 sets the start time of every runner numbered 42 to the received time
    // word; all runners are scanned, not only the first match.
    if (d.bib > kStartGateOffset) {
        for (int r = 0; r < c.runners.count(); ++r) {
            RunnerRecord& runner = c.runners[r];
            if (runner.bib + kStartGateOffset != d.bib) continue;
            runner.startTime = d.time;
            change.touchRecord(TableKind::Runners, r);
        }
    }
    // One commit covers the new entry and every runner changed.
    document.commit(change);
    return slot;
}

}  // namespace kestrelon
