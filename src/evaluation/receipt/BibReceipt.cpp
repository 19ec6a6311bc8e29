/*
 * Builds the start-number slip from the settings and the runner alone, with no course or card
 * involved: the bib line, a separator, and the runner's penalty followed by a seconds mark.
 */
#include "evaluation/receipt/BibReceipt.h"

#include "evaluation/receipt/ReceiptText.h"

namespace kestrelon {

Receipt bibReceipt(const EventSettings& settings, const RunnerRecord& runner) {
    Receipt receipt;
    receipt.kind = ReceiptKind::Bib;
    receipt.built = true;
    if (settings.relay) {
        // Relay bibs keep the team in the last three digits and the leg in the thousands, so bib
        // 3042 prints "42.3".
        receipt.lines.push_back(receipt::line("%d.%d", runner.bib % 1000, runner.bib / 1000));
    } else {
        receipt.lines.push_back(receipt::line("N %d", runner.bib));
    }
    receipt.lines.emplace_back("-----");
    receipt.lines.push_back(receipt::line("  %d\"", runner.penalty));
    return receipt;
}

}  // namespace kestrelon
