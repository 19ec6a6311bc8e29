// The raw station log: the cards of a log read again give the same readouts, for every family,
// those read in several blocks too.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "StationModel.h"
#include "core/text/TimeText.h"
#include "support/ModelLink.h"
#include "timing/CardSession.h"
#include "timing/StationLog.h"

using namespace kestrelon;
using sim::CardSpec;
using sim::SimFamily;

namespace {

// Punches follow the 10:00:00 start at steps of 3000 time units. Their codes run up from 31 and
// wrap every 200 punches.
CardSpec card(SimFamily family, std::uint32_t number, int punches) {
    CardSpec c;
    c.family = family;
    c.number = number;
    c.start = textToTime("10:00:00");
    c.finish = textToTime("11:30:00");
    for (int i = 0; i < punches; ++i)
        c.punches.push_back({static_cast<std::uint8_t>(31 + i % 200), textToTime("10:00:00") + (i + 1) * 3000u});
    return c;
}

TEST(StationLog, ALogReplaysToTheSameReadouts) {
    // The process id keeps concurrent runs from sharing one log, and a file left from an earlier
    // run is removed first.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kestrelon-station-log-" + std::to_string(::getpid()) + ".log"))
            .string();
    std::filesystem::remove(path);
    sim::StationModel model{sim::StationConfig{}};
    test::ModelLink device{model};
    std::vector<ReadoutRecord> read;
    {
        // The enclosing block ends the logged link before the log is read back below.
        LoggedByteLink logged(device, path);
        ASSERT_TRUE(logged.logging());
        StationLink link(logged);
        for (const CardSpec& spec : {card(SimFamily::SiCard5, 36353, 30), card(SimFamily::SiCard6, 500029, 40),
                                     card(SimFamily::SiCard8, 2005331, 30), card(SimFamily::SiCard10, 7050892, 128),
                                     card(SimFamily::SiCard11, 9993810, 3)}) {
            device.insert(spec);
            CardEvent e;
            // Polls up to 20 times for the readout of the card just inserted.
            for (int turn = 0; turn < 20 && e.kind == CardEvent::Kind::Nothing; ++turn)
                e = readNextCard(link, {}, false);
            ASSERT_EQ(e.kind, CardEvent::Kind::Readout) << spec.number;
            read.push_back(e.readout);
        }
    }
    bool ok = false;
    // readStationLog reports through ok whether the file was read. Replaying it must give the same
    // readouts in the same order, byte for byte.
    const std::vector<ReadoutRecord> replayed = replayStationLog(readStationLog(path, &ok), {});
    EXPECT_TRUE(ok);
    ASSERT_EQ(replayed.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(std::memcmp(&replayed[i], &read[i], sizeof(ReadoutRecord)), 0) << read[i].cardNumber;
    std::filesystem::remove(path);
}

}  // namespace
