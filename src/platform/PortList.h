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

// The texts below are Windows-1251, in the current language.

// "COM%d:cвободен", "COM%d:нет", "COM%d:занят" or "COM%d:(err%d)"; in English "COM%d:free",
// "COM%d:absent", "COM%d:busy".
std::string portListText(int port, const PortOpenResult& probe);
// One line of a port list: the state and the device the number stands for,
// "COM3:cвободен  /dev/pts/3".
std::string portChoiceText(int port, const std::string& path, const PortOpenResult& probe);
// Every port tried in turn (opened and closed again at once), as portChoiceText lines.
std::vector<std::string> listStationPorts(const UserSettings& settings);
// Why the port could not be opened, naming its device: "Не могу открыть порт COM1
// (/dev/ttyUSB0): нет такого устройства" / "Cannot open port COM1 (/dev/ttyUSB0): no such device".
std::string portOpenFailureText(int port, const std::string& path, const PortOpenResult& failure);
// The port went away while cards were being read (a station unplugged).
std::string portLostText(int port, const std::string& path);

}  // namespace kestrelon
