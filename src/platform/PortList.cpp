#include "platform/PortList.h"

#include "core/text/Cp1251.h"
#include "core/settings/UserSettings.h"

namespace kestrelon {

namespace {

constexpr const char* kSection = "Ports";

std::string portKey(int port) {
    return "COM" + std::to_string(port);
}

}  // namespace

std::string defaultPortDevice(int port) {
    if (port <= 10) return "/dev/ttyUSB" + std::to_string(port - 1);
    if (port <= 20) return "/dev/ttyACM" + std::to_string(port - 11);
    return "/dev/ttyS" + std::to_string(port - 21);
}

std::string portDevicePath(const UserSettings& settings, int port) {
    const std::string path = settings.readString(kSection, portKey(port), {});
    return path.empty() ? defaultPortDevice(port) : path;
}

void setPortDevicePath(UserSettings& settings, int port, const std::string& path) {
    settings.writeString(kSection, portKey(port), path == defaultPortDevice(port) ? "" : path);
}

std::string portListText(int port, const PortOpenResult& probe) {
    const std::string name = portKey(port) + ":";
    switch (probe.status) {
        case PortStatus::Open:
            return name + "c" + utf8ToCp1251("вободен");  // Latin c, as always shown
        case PortStatus::Absent:
            return name + utf8ToCp1251("нет");
        case PortStatus::Busy:
            return name + utf8ToCp1251("занят");
        case PortStatus::Failed:
            break;
    }
    return name + "(err" + std::to_string(probe.error) + ")";
}

std::vector<std::string> listStationPorts(const UserSettings& settings) {
    std::vector<std::string> texts;
    for (int port = 1; port <= kStationPortCount; ++port) {
        texts.push_back(portListText(port, SerialPortLink::probe(portDevicePath(settings, port))));
    }
    return texts;
}

std::string portOpenFailureText(int port, int error) {
    return utf8ToCp1251("Не могу инициализировать порт COM") + std::to_string(port) +
           ", err=" + std::to_string(error);
}

}  // namespace kestrelon
