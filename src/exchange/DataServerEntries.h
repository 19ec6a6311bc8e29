#pragma once
// The data server's rules on the competition: its settings in the event settings, which finish
// entries go out and how they are marked, and what a received entry changes. Every change is
// committed through the document. Runs on the user-interface thread; the sockets are elsewhere.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "exchange/DataServerDatagram.h"

namespace kestrelon {

class Document;
class Operator;

enum class SendMode : std::uint8_t { Continuous = 0, AtReadout = 1, Once = 2 };

inline constexpr std::uint16_t kDefaultDataServerPort = 1000;
inline constexpr int kServerNameLength = 13;

struct DataServerOptions {
    std::string serverName;  // Windows-1251, at most 13 characters
    std::uint16_t port = kDefaultDataServerPort;
    SendMode mode = SendMode::Continuous;
    bool receiveStartTime = false;
};

// Port 0 reads as 1000; a mode outside 0..2 as continuous.
DataServerOptions dataServerOptions(const EventSettings& settings);
void storeDataServerOptions(EventSettings& settings, const DataServerOptions& options);

// An entry goes out when it is not marked as sent, has a start number and a time, and its
// runner exists and has a result.
bool qualifiesForSending(const Competition& competition, const FinishRecord& entry);

// One walk over the finish list: the slots of the entries that go out, in slot order. When an
// entry waits only for its runner's result, the results are refreshed once and it is tried again.
std::vector<int> entriesToSend(Competition& competition,
                               const std::function<void()>& refreshResults);

// The datagram of the entry in slot: its number, time word and device, its runner's status and
// start time.
std::optional<FinishDatagram> datagramFor(const Competition& competition, int slot);

// The datagram went out: sets the sent mark of slot if it still holds that entry, and commits.
bool markSent(Document& document, int slot, const FinishDatagram& sent);

// A received datagram: appends its finish entry; the runner with that number takes the status
// (and, with "Reciev Tstart", the start time); numbers from 10,001 are start-gate messages that
// set the start time of the runner numbered 10,000 lower. Returns the new entry's slot, or
// nullopt when the finish list is full (nothing is changed then and nothing is said).
std::optional<int> applyReceivedDatagram(Document& document, const FinishDatagram& datagram,
                                         Operator& op);

}  // namespace kestrelon
