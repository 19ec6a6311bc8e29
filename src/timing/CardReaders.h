#pragma once
// The master-station exchanges of card reading: master mode, waiting for an insertion
// message, and one reader per card family that fetches the memory block by block, checks
// every block, acknowledges a complete readout and decodes it. A reader that returns false
// did not acknowledge: the station keeps the card and the next insertion is read afresh.

#include <cstdint>

#include "core/tables/Records.h"
#include "timing/CardDecoding.h"
#include "timing/StationLink.h"

namespace kestrelon {

struct ReadingOptions {
    std::uint32_t zeroTime = 0;  // competition zero time, hundredths
    bool multiDay = false;       // several-day event: day rollover of punches and finish
};

// The reading options a competition's settings ask for.
ReadingOptions readingOptionsOf(const EventSettings& settings);

// Sends the legacy "master mode" frame; true when the station answered 02 .. .. .. 03.
bool setMasterMode(StationLink& link);

// Master mode at the link's speed, else once at the other one (38400 or 4800: older master
// stations are often set to 4800). The speed that answered, or 0 when neither did; the link is
// then back at its own speed.
int enterMasterMode(StationLink& link);

// The next insertion message, read whole; bytes before it that start none are skipped at once.
// CardFamily::None when the line went silent (or stopped) before one arrived.
CardFamily waitForCard(StationLink& link);

bool readSiCard5(StationLink& link, const ReadingOptions& options, ReadoutRecord& record);
bool readSiCard6(StationLink& link, const ReadingOptions& options, ReadoutRecord& record);
bool readSiCard6Long(StationLink& link, const ReadingOptions& options, ReadoutRecord& record);
bool readSiCard8Plus(StationLink& link, const ReadingOptions& options, ReadoutRecord& record);

// The reader for an announced family.
bool readCard(StationLink& link, CardFamily family, const ReadingOptions& options,
              ReadoutRecord& record);

}  // namespace kestrelon
