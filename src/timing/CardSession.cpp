/*
 * Waits for one insertion message and reads the announced card, reporting the outcome as a
 * CardEvent. A silent line gives kind Nothing, and in ID-card mode an SI-card 6 is read for its
 * personal data instead of its punches.
 */
#include "timing/CardSession.h"

namespace kestrelon {

CardEvent readNextCard(StationLink& link, const ReadingOptions& options, bool idCardMode) {
    CardEvent event;
    event.family = waitForCard(link);
    if (event.family == CardFamily::None) return event;
    const bool siCard6 =
        event.family == CardFamily::SiCard6 || event.family == CardFamily::SiCard6Long;
    if (idCardMode && siCard6) {
        event.kind =
            readIdCard(link, event.idCard) ? CardEvent::Kind::IdCard : CardEvent::Kind::Unread;
        link.pause(100);
        return event;
    }
    event.kind = readCard(link, event.family, options, event.readout) ? CardEvent::Kind::Readout
                                                                      : CardEvent::Kind::Unread;
    return event;
}

}  // namespace kestrelon
