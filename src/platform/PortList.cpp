/*
 * Maps station port numbers to device paths stored in the user settings. An empty stored value
 * means the default path for that number. It also builds the Windows-1251 texts, in the current
 * language, for port lists, open failures and lost ports.
 */
#include "platform/PortList.h"

#include <cerrno>

#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

namespace {

constexpr const char* kSection = "Ports";

std::string portKey(int port) {
    return "COM" + std::to_string(port);
}

}  // namespace

std::string defaultPortDevice(int port) {
    // For example, port 3 gives /dev/ttyUSB2, port 12 gives /dev/ttyACM1 and port 31 gives
    // /dev/ttyS10.
    if (port <= 10) return "/dev/ttyUSB" + std::to_string(port - 1);
    if (port <= 20) return "/dev/ttyACM" + std::to_string(port - 11);
    return "/dev/ttyS" + std::to_string(port - 21);
}

std::string portDevicePath(const UserSettings& settings, int port) {
    const std::string path = settings.readString(kSection, portKey(port), {});
    // An absent or empty entry reads as the default device.
    return path.empty() ? defaultPortDevice(port) : path;
}

void setPortDevicePath(UserSettings& settings, int port, const std::string& path) {
    // A path equal to the default is stored as empty. The setting then stays unset, and
    // portDevicePath keeps deriving the default.
    settings.writeString(kSection, portKey(port), path == defaultPortDevice(port) ? "" : path);
}

std::string portListText(int port, const PortOpenResult& probe) {
    const std::string name = portKey(port) + ":";
    switch (probe.status) {
        case PortStatus::Open:
            return name + lang(row::kFree);  // Latin c, as always shown
        case PortStatus::Absent:
            return name + lang(row::kAbsent);
        case PortStatus::Busy:
            return name + lang(row::kBusy2);
        case PortStatus::Failed:
            break;
    }
    // PortStatus::Failed shows the raw errno. For example, error 13 on port 5 gives
    // "COM5:(err13)".
    return name + "(err" + std::to_string(probe.error) + ")";
}

std::string portChoiceText(int port, const std::string& path, const PortOpenResult& probe) {
    return portListText(port, probe) + "  " + utf8ToCp1251(path);
}

std::vector<std::string> listStationPorts(const UserSettings& settings) {
    std::vector<std::string> texts;
    // Each port is probed in turn, so texts[i] describes port i + 1.
    for (int port = 1; port <= kStationPortCount; ++port) {
        const std::string path = portDevicePath(settings, port);
        texts.push_back(portChoiceText(port, path, SerialPortLink::probe(path)));
    }
    return texts;
}

namespace {

// Gives the form "COM1 (/dev/ttyUSB0)". The path is converted to Windows-1251 to match the
// language rows it is joined with.
std::string portName(int port, const std::string& path) {
    return portKey(port) + " (" + utf8ToCp1251(path) + ")";
}

std::string openFailureReason(const PortOpenResult& failure) {
    switch (failure.status) {
        case PortStatus::Absent:
            return lang(row::kNoSuchDevice);
        case PortStatus::Busy:
            return lang(row::kBusyAnotherProgram);
        // Open and Failed fall through to the errno checks below.
        case PortStatus::Open:
        case PortStatus::Failed:
            break;
    }
    // Both access errors map to the same permission message.
    if (failure.error == EACCES || failure.error == EPERM) {
        return lang(row::kPermissionDeniedUser);
    }
    if (failure.error == ENOTTY) return lang(row::kNotSerialPort);
    // Any other errno is appended as a number after the generic error row.
    return lang(row::kError2) + std::to_string(failure.error);
}

}  // namespace

std::string portOpenFailureText(int port, const std::string& path, const PortOpenResult& failure) {
    return lang(row::kCannotOpenPort) + portName(port, path) + ": " +
           openFailureReason(failure);
}

std::string portLostText(int port, const std::string& path) {
    return lang(row::kPort) + portName(port, path) +
           lang(row::kWasLostWhile);
}

}  // namespace kestrelon
