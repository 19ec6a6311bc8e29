/*
 * Builds the data server's status texts from language-table rows: the refusal shown when no peer
 * is named, and the note of dropped datagrams.
 */
#include "exchange/DataServerTexts.h"

#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::dataserver_text {

std::string noPeer() {
    return lang(row::kReceivingEnterName);
}

std::string droppedNote(const ReceiveCounts& c) {
    // Counts of 2, 0 and 1 give the row text followed by "2 / 0 / 1"; the applied count is never
    // shown.
    if (c.strangers == 0 && c.faulty == 0 && c.notStored == 0) return {};
    const std::string numbers = std::to_string(c.strangers) + " / " + std::to_string(c.faulty) +
                                " / " + std::to_string(c.notStored);
    return lang(row::kServerDatagramsDropped) +
           numbers;
}

}  // namespace kestrelon::dataserver_text
