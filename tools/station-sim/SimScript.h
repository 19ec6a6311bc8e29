#pragma once
// What the station simulator plays: the cards it announces one after another (with the
// faults a card should show), bursts of line noise between them, the records of its backup
// memory and the radio punches of an SRR receiver. Read from a text file, one item a line:
//
//   si10 7050892 start=10:00:00 finish=10:41:07.25 punches=31@10:05:00,32@10:09:13
//   si5 36353 bib=17 start=09:58:00 autopunches=20 fault=cut block=0
//   si10 7050893 autopunches=3 count=255
//   noise 40
//   backup 2005331 10:15:00.50
//   srr 31 8110297 15:29:14.72
//
// Families: si5 si6 si8 si9 si10 si11 pcard. Times are HH:MM:SS with an optional .hh (or ,hh);
// card numbers 6,000,000..6,999,999 of family si6 use the 8-byte record layout.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kestrelon::sim {

enum class SimFamily { SiCard5, SiCard6, SiCard8, SiCard9, SiCard10, SiCard11, PCard };

enum class Fault {
    None,
    Garbage,   // random bytes instead of the answer to one block request
    CutShort,  // the first half of that answer, then nothing
    Repeat,    // that answer twice
    Silence,   // no answer to that request or any later one for this card
    Corrupt,   // one data byte of that answer changed, its checksum or CRC left as it was
};

struct SimPunch {
    std::uint8_t code = 0;
    std::uint32_t time = 0;  // hundredths since midnight
};

struct CardSpec {
    SimFamily family = SimFamily::SiCard10;
    std::uint32_t number = 0;
    std::uint32_t bib = 0;
    std::uint32_t start = 0;   // 0 = not punched
    std::uint32_t finish = 0;  // 0 = not punched
    std::uint32_t check = 0;   // 0 = not punched
    std::vector<SimPunch> punches;
    int series5 = -1;  // SI-card 5 series byte when not the one the number gives
    int counter = -1;  // SI-card 8+ punch counter byte when not the number of punches (damaged)
    Fault fault = Fault::None;
    int faultBlock = -1;  // the block whose answer goes wrong; -1: the second one asked for
    // Personal data for ID-card mode (UTF-8 here, Windows-1251 on the card).
    std::string englishName, russianName, country, city, club;
    int birthYear = 0;
};

struct BackupRecord {
    std::uint32_t card = 0;
    std::uint32_t time = 0;
};

struct SrrPunchSpec {
    std::uint16_t station = 0;
    std::uint32_t card = 0;
    std::uint32_t time = 0;
    bool siac = false;  // send the card number with SI3 = 15, as SIAC cards do
};

struct ScriptItem {
    enum class Kind { Card, Noise } kind = Kind::Card;
    CardSpec card;
    int noiseBytes = 0;
};

struct SimScript {
    std::vector<ScriptItem> items;
    std::vector<BackupRecord> backup;
    std::vector<SrrPunchSpec> srr;
};

// nullopt with `error` set ("line 3: ...") when a line cannot be read.
std::optional<SimScript> parseScript(std::istream& in, std::string& error);
std::optional<SimScript> loadScript(const std::string& path, std::string& error);

// "HH:MM:SS" with an optional ".hh" or ",hh"; nullopt when malformed.
std::optional<std::uint32_t> parseSimTime(const std::string& text);

const char* familyName(SimFamily family);

}  // namespace kestrelon::sim
