#pragma once
// One turn of the card-reading loop, shared by the reading thread and the command line: wait
// for an insertion message, then read the card (or, in ID-card mode, an SI-card 6's personal
// data).

#include "core/tables/Records.h"
#include "timing/CardReaders.h"
#include "timing/IdCard.h"

namespace kestrelon {

struct CardEvent {
    enum class Kind {
        Nothing,  // no card announced (the caller waits 100 ms and asks again)
        Readout,  // `readout` was read completely and acknowledged
        Unread,   // a card was announced but not read completely; it was not acknowledged
        IdCard,   // `idCard` holds the personal data of an ID card
    };
    Kind kind = Kind::Nothing;
    CardFamily family = CardFamily::None;
    ReadoutRecord readout{};
    IdCardData idCard;
};

CardEvent readNextCard(StationLink& link, const ReadingOptions& options, bool idCardMode);

}  // namespace kestrelon
