#pragma once
// The 31 station ports the settings offer, numbered 1..31 as COM ports were. On Linux each
// number stands for a device path kept per user (section "Ports", keys "COM1".."COM31"), with
// USB stations first by default; any path can be set, so a pseudo-terminal works like a port.

#include <string>
#include <vector>

#include "platform/SerialPortLink.h"

namespace kestrelon {

class UserSettings;

inline constexpr int kStationPortCount = 31;

// COM1..COM10 -> /dev/ttyUSB0..9, COM11..COM20 -> /dev/ttyACM0..9, COM21..COM31 -> /dev/ttyS0..10.
std::string defaultPortDevice(int port);
std::string portDevicePath(const UserSettings& settings, int port);
void setPortDevicePath(UserSettings& settings, int port, const std::string& path);

// 38400 baud for a station on USB, else 4800.
inline int stationBaudRate(bool usb) {
    return usb ? 38400 : 4800;
}

// "COM%d:cвободен", "COM%d:нет", "COM%d:занят" or "COM%d:(err%d)" (Windows-1251).
std::string portListText(int port, const PortOpenResult& probe);
// Every port tried in turn (opened and closed again at once).
std::vector<std::string> listStationPorts(const UserSettings& settings);
// "Не могу инициализировать порт COM%d, err=%d" (Windows-1251).
std::string portOpenFailureText(int port, int error);

}  // namespace kestrelon
