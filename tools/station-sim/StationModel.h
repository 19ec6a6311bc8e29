#pragma once
// A SPORTident master station as seen from the serial line: it takes the host's bytes and
// answers them, holds at most one card at a time, serves its backup memory and, as an SRR
// receiver, lists its radio stations and produces punch frames. No clock and no port: the
// simulator's main loop and the tests drive it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SimScript.h"
#include "timing/StationFrames.h"

namespace kestrelon::sim {

struct StationConfig {
    std::uint16_t stationCode = 1;
    bool eightByteBackup = true;  // backup records of 8 bytes (else 6)
    std::vector<BackupRecord> backup;
    std::vector<std::uint32_t> srrStations{0x0A1B2C3D, 0x00001234};  // serials the SRR test lists
};

class StationModel {
public:
    explicit StationModel(StationConfig config);

    // Bytes from the host; the answer the station sends back (possibly nothing).
    std::vector<std::uint8_t> receive(std::span<const std::uint8_t> bytes);

    // Puts a card into the station: its insertion message.
    std::vector<std::uint8_t> insert(const CardSpec& card);
    // Takes the card out (the runner leaves without an acknowledged readout): the removal message.
    std::vector<std::uint8_t> remove();
    bool hasCard() const { return m_hasCard; }
    const CardSpec& card() const { return m_card; }

    bool masterMode() const { return m_masterMode; }
    int acknowledged() const { return m_acknowledged; }
    // Requests answered (or refused) since the station started; for tests.
    int requests() const { return m_requests; }
    // The blocks asked for since the current (or last) card went in, in the order asked.
    const std::vector<int>& blocksAsked() const { return m_blocksAsked; }

    // One SRR punch frame (wake-up byte first, 20 bytes).
    std::vector<std::uint8_t> srrPunchFrame(const SrrPunchSpec& punch) const;
    // Pseudo-random line noise.
    std::vector<std::uint8_t> noise(int count);

    // What happened, one line per event ("blocks asked of 7050892: 0 4", "acknowledged
    // 7050892"); taken by the caller.
    std::vector<std::string> takeLog();

private:
    std::vector<std::uint8_t> answer(const Frame& frame);
    std::vector<std::uint8_t> answerLegacy(const Frame& frame);
    std::vector<std::uint8_t> answerExtended(const Frame& frame);
    std::vector<std::uint8_t> cardBlock(int block);
    std::vector<std::uint8_t> systemData(const Frame& frame);
    std::vector<std::uint8_t> backupBytes(const Frame& frame);
    std::vector<std::uint8_t> idCardPage(const Frame& frame);
    std::vector<std::uint8_t> withFault(int block, std::vector<std::uint8_t> reply);
    std::vector<std::uint8_t> acknowledge();
    std::vector<std::uint8_t> removalMessage() const;
    void logBlocksAsked();
    std::vector<std::uint8_t> codeBytes() const;
    int faultBlock() const;

    StationConfig m_config;
    std::vector<std::uint8_t> m_input;
    bool m_masterMode = false;
    bool m_hasCard = false;
    CardSpec m_card;
    std::vector<std::uint8_t> m_memory;
    bool m_faultDone = false;
    bool m_silent = false;
    int m_acknowledged = 0;
    int m_requests = 0;
    std::vector<int> m_blocksAsked;
    std::uint32_t m_noiseState = 12345;
    std::vector<std::string> m_log;
};

}  // namespace kestrelon::sim
