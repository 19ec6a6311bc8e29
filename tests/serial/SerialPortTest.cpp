// The station port on a real pseudo-terminal: speed, exclusive open, the port list, stopping.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <cerrno>

#include "core/text/Cp1251.h"
#include "core/text/Language.h"
#include "core/settings/UserSettings.h"
#include "platform/PortList.h"
#include "platform/SerialPortLink.h"
#include "support/SimProcess.h"
#include "timing/CardReaders.h"

using namespace kestrelon;
using Clock = std::chrono::steady_clock;

namespace {

// Whole milliseconds on the monotonic clock, truncated, for the timing bounds below.
long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

// stationBaudRate maps the usb flag to the line speed: false gives 4800 and true 38400, and the
// opened link reports that speed back.
TEST(SerialPort, RunsAt4800Or38400Baud) {
    test::SimProcess sim({});
    ASSERT_FALSE(sim.devicePath().empty());
    for (const bool usb : {false, true}) {
        PortOpenResult opened = SerialPortLink::open(sim.devicePath(), stationBaudRate(usb));
        ASSERT_EQ(opened.status, PortStatus::Open);
        EXPECT_EQ(opened.link->baudRate(), usb ? 38400 : 4800);
    }
}

// Master mode at the port's speed, else once at the other station speed; the port stays at
// the speed that answered, and at its own when neither did.
TEST(SerialPort, MasterModeFindsTheStationsSpeed) {
    // Each station speed meets each configured speed; of the two opens, only the mismatched one
    // costs a refused exchange before the other speed answers, so each simulator logs exactly one
    // refusal.
    for (const int station : {4800, 38400}) {
        test::SimProcess sim({"--baud", std::to_string(station)});
        for (const int configured : {4800, 38400}) {
            SCOPED_TRACE(std::to_string(station) + " " + std::to_string(configured));
            PortOpenResult opened = SerialPortLink::open(sim.devicePath(), configured);
            ASSERT_TRUE(opened.link);
            StationLink link(*opened.link);
            // enterMasterMode returns the speed that answered and leaves the port at it, e.g. a
            // 4800 station opened at 38400 gives 4800.
            EXPECT_EQ(enterMasterMode(link), station);
            EXPECT_EQ(opened.link->baudRate(), station);
        }
        EXPECT_EQ(sim.count("refused "), 1) << sim.output();
    }

    // A bare pseudo-terminal whose master side never answers: enterMasterMode gives 0 and the port
    // keeps the 38400 it was opened at.
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    PortOpenResult silent = SerialPortLink::open(name, 38400);
    ASSERT_TRUE(silent.link);
    StationLink link(*silent.link);
    EXPECT_EQ(enterMasterMode(link), 0);
    EXPECT_EQ(silent.link->baudRate(), 38400);
    ::close(slave);
    ::close(master);
}

TEST(SerialPort, AnotherHolderMakesThePortBusyAndTheListSaysSo) {
    test::SimProcess sim({});
    MemorySettings settings;
    // Ports are numbered from 1, so port 3 appears as texts[2]; port 4 gets a path that does not
    // exist.
    setPortDevicePath(settings, 3, sim.devicePath());
    setPortDevicePath(settings, 4, "/dev/kestrelon-no-such-port");
    EXPECT_EQ(portDevicePath(settings, 5), "/dev/ttyUSB4");  // untouched ports keep their defaults

    auto texts = listStationPorts(settings);
    // One entry per port number, 31 in all, each as COMn:status, two spaces, then the device path;
    // the texts are CP1251 and are converted to UTF-8 for comparison.
    ASSERT_EQ(texts.size(), 31u);
    EXPECT_EQ(cp1251ToUtf8(texts[2]), "COM3:cвободен  " + sim.devicePath());
    EXPECT_EQ(cp1251ToUtf8(texts[3]), "COM4:нет  /dev/kestrelon-no-such-port");
    // The rfind position must equal the size minus 14, the length of "  /dev/ttyUSB4", which means
    // the entry ends with the default path.
    EXPECT_EQ(cp1251ToUtf8(texts[4]).rfind("  /dev/ttyUSB4"), cp1251ToUtf8(texts[4]).size() - 14);

    // While holder keeps the device open, a second open reports Busy and the list shows the port
    // as taken.
    PortOpenResult holder = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_EQ(holder.status, PortStatus::Open);
    const PortOpenResult second = SerialPortLink::open(sim.devicePath(), 38400);
    EXPECT_EQ(second.status, PortStatus::Busy);
    EXPECT_EQ(cp1251ToUtf8(listStationPorts(settings)[2]), "COM3:занят  " + sim.devicePath());
    EXPECT_EQ(cp1251ToUtf8(portOpenFailureText(3, sim.devicePath(), second)),
              "Не могу открыть порт COM3 (" + sim.devicePath() + "): занят другой программой");
    // Resetting the link closes the device and releases the exclusive hold, so the next open
    // succeeds.
    holder.link.reset();
    EXPECT_EQ(SerialPortLink::open(sim.devicePath(), 38400).status, PortStatus::Open)
        << "free again once closed";

    // A result with only an error number set is listed by that number in parentheses.
    PortOpenResult other;
    other.error = 13;
    EXPECT_EQ(portListText(7, other), "COM7:(err13)");
}

TEST(SerialPort, OnlyTerminalDevicesAreFreePorts) {
    // A path typed in the port dialog is tried at once: a file or a non-terminal device is not
    // a port, and saying "free" would only fail later when reading starts.
    test::TempFolder folder;
    const std::string file = folder.write("not-a-port", "x");
    // A regular file, /dev/null and a directory are all rejected with ENOTTY, by probe and by open
    // alike.
    for (const std::string& path : {file, std::string("/dev/null"), folder.path()}) {
        const PortOpenResult probe = SerialPortLink::probe(path);
        EXPECT_EQ(probe.status, PortStatus::Failed) << path;
        EXPECT_EQ(probe.error, ENOTTY) << path;
        EXPECT_EQ(SerialPortLink::open(path, 4800).status, PortStatus::Failed) << path;
    }
    // A real pseudo-terminal probes as Open even though this test holds both of its descriptors.
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(SerialPortLink::probe(name).status, PortStatus::Open);
    // The probe leaves no exclusive mark behind on a terminal another program keeps open.
    EXPECT_EQ(SerialPortLink::open(name, 4800).status, PortStatus::Open);
    ::close(slave);
    ::close(master);
}

TEST(SerialPort, OpenFailuresNameThePortAndItsDeviceInTheUsersLanguage) {
    struct Case {
        PortStatus status;
        int error;
        const char* russian;
        const char* english;
    };
    // Each status and errno pair maps to a reason; an errno with no text of its own falls back to
    // its number, as EIO gives error 5.
    const Case cases[] = {
        {PortStatus::Absent, ENOENT, "нет такого устройства", "no such device"},
        {PortStatus::Busy, EBUSY, "занят другой программой", "busy, another program holds it"},
        {PortStatus::Failed, EACCES, "нет доступа (пользователю нужна группа dialout)",
         "permission denied (the user needs the dialout group)"},
        {PortStatus::Failed, ENOTTY, "это не последовательный порт", "not a serial port"},
        {PortStatus::Failed, EIO, "ошибка 5", "error 5"},
    };
    for (const Case& c : cases) {
        PortOpenResult failure;
        failure.status = c.status;
        failure.error = c.error;
        // The language is switched for each case so that the same failure is checked in both
        // languages; Russian texts come back in CP1251.
        LanguageTable::current().apply(LanguageChoice::English);
        EXPECT_EQ(portOpenFailureText(1, "/dev/ttyUSB0", failure),
                  std::string("Cannot open port COM1 (/dev/ttyUSB0): ") + c.english);
        LanguageTable::current().apply(LanguageChoice::Russian);
        EXPECT_EQ(cp1251ToUtf8(portOpenFailureText(1, "/dev/ttyUSB0", failure)),
                  std::string("Не могу открыть порт COM1 (/dev/ttyUSB0): ") + c.russian);
    }
    // English is restored before the list and lost-port texts; a lost-port text is only checked
    // for its prefix, since rfind at position 0 matches only at the start.
    LanguageTable::current().apply(LanguageChoice::English);
    PortOpenResult absent;
    absent.status = PortStatus::Absent;
    EXPECT_EQ(portListText(4, absent), "COM4:absent");
    EXPECT_EQ(portLostText(2, "/dev/pts/7").rfind("Port COM2 (/dev/pts/7) was lost while reading", 0), 0u);
    LanguageTable::current().apply(LanguageChoice::Russian);
    EXPECT_EQ(cp1251ToUtf8(portLostText(2, "/dev/pts/7")).rfind("Порт COM2 (/dev/pts/7) пропал во время чтения", 0),
              0u);
}

// A read that may wait up to 10 s runs on another thread; interrupt from this thread must make it
// return 0 bytes promptly.
TEST(SerialPort, StoppingEndsAPendingReadAtOnce) {
    test::SimProcess sim({});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(opened.link);
    SerialPortLink& port = *opened.link;
    auto reader = std::async(std::launch::async, [&port] {
        std::uint8_t buffer[16];
        return port.read(buffer, sizeof buffer, 10000);
    });
    // The sleep gives the reader time to get into its wait before the interrupt arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    port.interrupt();
    EXPECT_EQ(reader.get(), 0u);
    // Far below the 10 s and 5 s waits, with room for a loaded machine.
    EXPECT_LT(millisecondsSince(start), 1000);
    const auto again = Clock::now();
    // After the interrupt, a 5 s pause on the same link also returns at once.
    port.pause(5000);
    EXPECT_LT(millisecondsSince(again), 1000) << "pauses end at once too";
}

// A quiet 50 ms read times out without marking the link lost; once the simulator stops, the next
// read returns 0 well before its 5 s wait and lost() turns true.
TEST(SerialPort, NoticesWhenTheDeviceGoesAway) {
    test::SimProcess sim({});
    PortOpenResult opened = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(opened.link);
    std::uint8_t buffer[16];
    EXPECT_EQ(opened.link->read(buffer, sizeof buffer, 50), 0u);
    EXPECT_FALSE(opened.link->lost()) << "a quiet line is not a lost one";
    sim.stop();
    const auto start = Clock::now();
    EXPECT_EQ(opened.link->read(buffer, sizeof buffer, 5000), 0u);
    EXPECT_TRUE(opened.link->lost());
    EXPECT_LT(millisecondsSince(start), 1000);
}
