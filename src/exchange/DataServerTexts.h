#pragma once
// What the data server says, in Windows-1251: its own fixed messages and the texts added for the
// peer check and the status line.

#include <string>

#include "exchange/DataServerDatagram.h"

namespace kestrelon::dataserver_text {

// Fixed messages of the sending and receiving switches.
inline constexpr const char* kInvalidServerName = "Invalid server name";
inline constexpr const char* kCannotResolve = "Client: Cannot resolve server";
inline constexpr const char* kConnectFailed = "connect() failed";
inline constexpr const char* kSendFailed = "send() failed";
inline constexpr const char* kSocketFailed = "socket() failed";
inline constexpr const char* kBindFailed = "bind() failed";
inline constexpr const char* kReceiveFailed = "recv() failed";

// Dialog labels that the language table does not hold.
inline constexpr const char* kServerNameLabel = "Server name ( <14 letters)";
inline constexpr const char* kPortLabel = "Port (1000 Recomended)";
inline constexpr const char* kReceiveStartLabel = "Reciev Tstart";
inline constexpr const char* kStartGateLabel = "Change Tstart, if N > 10000";

// Receiving refuses to start while the server name does not name the sending computer.
std::string noPeer();

struct ReceiveCounts {
    int applied = 0;
    int strangers = 0;  // from another address than the named peer
    int faulty = 0;     // empty, oversized or not five numbers
    int notStored = 0;  // the finish list was full
};

// The status-line note on what reception dropped; empty while nothing was dropped.
std::string droppedNote(const ReceiveCounts& counts);

}  // namespace kestrelon::dataserver_text
