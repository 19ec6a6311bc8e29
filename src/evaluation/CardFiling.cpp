/*
 * Files one card read at the finish. fileReadCard either assigns the card to a runner and stops,
 * or it corrects the punch times, identifies the card, stores it in the Readouts table, finds its
 * runner, adjusts days and evaluates it. CardFilingState carries the last typed bib and the bad
 * statuses set by the in-order check from call to call; takeBackOwnBadStatus and
 * rememberCheckStatus read and update it around each evaluation. Questions go through the Operator
 * and sounds through the SoundPlayer, and each table change is committed through the Document as
 * soon as it is made.
 */
#include "evaluation/CardFiling.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/DataFolder.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "evaluation/PunchCheck.h"

namespace kestrelon {

namespace {

constexpr std::int64_t kMinuteTicks = 6000;

int punchesBeforeEnd(const ReadoutRecord& readout) {
    const int count = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    for (int i = 0; i < count; ++i) {
        // A code 0 ends the punches even when the count is higher; a negative count is treated as
        // 0.
        if (readout.punches[i].code == 0) return i;
    }
    return count;
}

// A whole decimal number, or nullopt (blank, sign, letters).
std::optional<long> decimalNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    // Nine digits at most keeps the value below 10^9, so it fits any long; the trailing zero bytes
    // trimmed above let a field padded with them still read as a number.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<long> askBib(Operator& op, std::string_view initial) {
    const auto typed = op.inputText(lang(row::kBibNumber),
                                    lang(row::kCardReading), initial);
    // nullopt both when the operator cancels and when the text is not a plain number.
    if (!typed) return std::nullopt;
    return decimalNumber(*typed);
}

bool assignCard(Document& document, std::uint32_t card, Operator& op) {
    Competition& competition = document.competition();
    for (int slot = 0; slot < competition.runners.kCapacity; ++slot) {
        RunnerRecord* runner = competition.runners.at(slot);
        // The first missing slot ends the search; the card goes to the first runner before it that
        // has no card.
        if (!runner) break;
        if (runner->cardNumber != 0) continue;
        runner->cardNumber = card;
        document.commit(Change().touchRecord(TableKind::Runners, slot));
        return true;
    }
    op.message(lang(row::kNobodyAssign));
    return false;
}

void identifyByBib(Document& document, ReadoutRecord& readout, Operator& op) {
    const auto bib = askBib(op, "0");
    if (!bib) return;
    RunnerRecord* runner = document.competition().runnerByBib(static_cast<int>(*bib));
    if (!runner) {
        op.message(lang(row::kNoSuchAthlete));
        return;
    }
    // The bib replaces the card number on both sides, so later look-ups by card match this runner
    // through the bib.
    runner->cardNumber = static_cast<std::uint32_t>(*bib);
    readout.cardNumber = static_cast<std::int32_t>(*bib);
    document.commit(
        Change().touchRecord(TableKind::Runners, document.competition().runners.slotOf(runner)));
}

void takeSecondCard(Competition& competition, ReadoutRecord& readout) {
    for (const RunnerRecord& runner : competition.runners) {
        const auto number = decimalNumber(fieldText(runner.comment));
        // The first runner whose comment reads as this number wins, and the readout then carries
        // that runner's own card number.
        if (number && *number == readout.cardNumber) {
            readout.cardNumber = static_cast<std::int32_t>(runner.cardNumber);
            return;
        }
    }
}

int findReadout(const Competition& competition, std::int32_t card) {
    for (int i = 0; i < competition.readouts.count(); ++i) {
        if (competition.readouts[i].cardNumber == card) return i;
    }
    return -1;
}

// A runner per readout: bib, card and id are the readout's position counted from 1.
bool makeLabyrinthRunner(Document& document, int readoutSlot, Operator& op, Change& change) {
    Competition& competition = document.competition();
    const int runnerSlot = competition.createRecord(TableKind::Runners, op);
    if (runnerSlot < 0) return false;
    // Counted from 1, so readout slot 0 gives bib, card and id 1; the readout gets the same card
    // number so that it finds this runner.
    const int s = readoutSlot + 1;
    RunnerRecord& runner = competition.runners[runnerSlot];
    runner.bib = static_cast<std::uint16_t>(s);
    runner.cardNumber = static_cast<std::uint32_t>(s);
    runner.id = s;
    setFieldText(runner.name, ".");
    competition.readouts[readoutSlot].cardNumber = s;
    change.touchRecord(TableKind::Runners, runnerSlot);
    return true;
}

// Step 6: the slot the card is now stored in, or -1 when the table is full.
int storeCard(Document& document, const ReadoutRecord& scratch, bool labyrinth, Operator& op) {
    Competition& competition = document.competition();
    // In labyrinth mode every card becomes a new record, even when its number was read before.
    const int existing = labyrinth ? -1 : findReadout(competition, scratch.cardNumber);
    Change change;
    int slot = existing;
    if (slot < 0) {
        slot = competition.createRecord(TableKind::Readouts, op);
        if (slot < 0) return -1;
        competition.readouts[slot] = scratch;
        // When the Runners table is full, the readout stays stored without a runner.
        if (labyrinth) makeLabyrinthRunner(document, slot, op, change);
    } else if (competition.settings.appendOnReread) {
        mergeReadouts(competition.readouts[slot], scratch);
    } else {
        competition.readouts[slot] = scratch;
    }
    // One commit covers the readout slot and, in labyrinth mode, the new runner.
    document.commit(change.touchRecord(TableKind::Readouts, slot));
    return slot;
}

RunnerRecord* askRunnerForCard(Document& document, std::uint32_t card, Operator& op,
                               CardFilingState& state) {
    const auto bib = askBib(op, std::to_string(state.lastTypedBib));
    if (!bib) return nullptr;
    // Remembered even when no runner has that bib, so the next question starts from it.
    state.lastTypedBib = static_cast<int>(*bib);
    RunnerRecord* runner = document.competition().runnerByBib(static_cast<int>(*bib));
    if (!runner) return nullptr;
    runner->cardNumber = card;
    document.commit(
        Change().touchRecord(TableKind::Runners, document.competition().runners.slotOf(runner)));
    return runner;
}

// The sound names come with the competition file: only the file name counts, so a name such as
// "c:\ok.wav" or "../x.wav" is looked up in the data folder and never outside it.
std::string_view soundFileInDataFolder(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool inOrderCheck(const EventSettings& settings) {
    const auto mode = static_cast<CheckMode>(settings.checkMode);
    // Only these two modes count as the in-order check for taking back statuses.
    return mode == CheckMode::CourseInOrder || mode == CheckMode::CourseByBib;
}

// The in-order check only ever sets a bad status. A bad status it gave this runner earlier in
// the session, still unchanged, is taken back (the status it replaced returns) before the new
// readout is checked: the check gives it again if the card is still bad. A status set by hand
// is never touched.
void takeBackOwnBadStatus(const EventSettings& settings, RunnerRecord& runner, CardFilingState& state) {
    const auto own = state.statusSetByCheck.find(runner.id);
    if (own == state.statusSetByCheck.end()) return;
    if (runner.status != own->second.given) {
        state.statusSetByCheck.erase(own);  // changed by hand since: no longer the check's
        return;
    }
    // When the check mode has since changed to another one, the entry is kept and the status
    // stays.
    if (inOrderCheck(settings)) runner.status = own->second.before;
}

void rememberCheckStatus(const EventSettings& settings, const RunnerRecord& runner,
                         std::uint8_t statusBefore, CardFilingState& state) {
    if (!inOrderCheck(settings)) return;
    const bool bad = runner.status == StatusWrongPunch || runner.status == StatusOverTime;
    // Example: an OK runner (status 0) who gets a wrong punch is stored as {wrong punch, 0}; a
    // status that was already bad before the check, or any good result, clears the entry.
    if (bad && runner.status != statusBefore) {
        state.statusSetByCheck[runner.id] = {runner.status, statusBefore};
    } else {
        state.statusSetByCheck.erase(runner.id);
    }
}

}  // namespace

void correctPunchTimes(const Competition& competition, ReadoutRecord& readout) {
    const int count = punchesBeforeEnd(readout);
    for (int i = 0; i < count; ++i) {
        Punch& punch = readout.punches[i];
        // The correction is read as a signed byte: a stored 254 means -2 minutes, 12000 hundredths
        // earlier.
        const auto minutes = static_cast<std::int8_t>(competition.controlPoints[punch.code].correctionMin);
        if (minutes == 0) continue;
        const std::int64_t moved = static_cast<std::int64_t>(punch.time) + minutes * kMinuteTicks;
        // Computed in 64 bits and clamped, so a punch moved before 0 lands at 0 rather than
        // wrapping.
        punch.time = static_cast<std::uint32_t>(std::max<std::int64_t>(moved, 0));
    }
}

void mergeReadouts(ReadoutRecord& stored, const ReadoutRecord& fresh) {
    stored.finishTime = std::max(stored.finishTime, fresh.finishTime);
    if (fresh.startTime < stored.startTime) stored.startTime = fresh.startTime;
    std::vector<Punch> all;
    for (const ReadoutRecord* r : std::initializer_list<const ReadoutRecord*>{&fresh, &stored}) {
        const int count = std::clamp(r->punchCount, 0, kReadoutMaxPunches);
        for (int i = 0; i < count; ++i) {
            // Code 0 punches are left out from both cards.
            if (r->punches[i].code != 0) all.push_back(r->punches[i]);
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const Punch& a, const Punch& b) {
        return a.time != b.time ? a.time < b.time : a.code < b.code;
    });
    // After the sort, exact repeats are neighbours, so unique drops the second copy of any punch
    // read on both cards.
    all.erase(std::unique(all.begin(), all.end(),
                          [](const Punch& a, const Punch& b) { return a.code == b.code && a.time == b.time; }),
              all.end());
    // Over the limit, the latest punches are cut, since the list is in time order.
    if (all.size() > static_cast<std::size_t>(kReadoutMaxPunches)) all.resize(kReadoutMaxPunches);
    // The array is cleared first, so no punch of the old card survives past the new count.
    std::fill(std::begin(stored.punches), std::end(stored.punches), Punch{});
    std::copy(all.begin(), all.end(), stored.punches);
    stored.punchCount = static_cast<std::int32_t>(all.size());
}

void adjustDays(const EventSettings& settings, RunnerRecord& runner, ReadoutRecord& stored) {
    if (settings.startSource == 1) {
        runner.startTime = stored.startTime;
    } else if (settings.startSource == 2 && stored.punchCount > 0) {
        runner.startTime = stored.punches[0].time;
    }
    // The start is raised by whole days until it is no longer before the card's start time.
    std::uint64_t t = runner.startTime;
    while (t < stored.startTime) t += kDayLength;
    const int count = std::clamp(stored.punchCount, 0, kReadoutMaxPunches);
    // The first punch is raised by one day at most.
    if (count > 0 && stored.punches[0].time < t) {
        stored.punches[0].time += kDayLength;
        t = stored.punches[0].time;
    }
    // Each punch earlier than the one before it is taken as the next day, and t follows only the
    // punches that were raised. Example: start 23:50 with punches 23:55 and 00:05 raises the
    // second by a day, so t is 00:05 of the next day and a finish of 00:10 is then raised past it.
    for (int i = 1; i < count; ++i) {
        if (stored.punches[i].time < stored.punches[i - 1].time) {
            stored.punches[i].time += kDayLength;
            t = stored.punches[i].time;
        }
    }
    // A finish of 0 means the card has none; raising it would invent a finish time.
    if (stored.finishTime == 0) return;
    while (stored.finishTime <= t) stored.finishTime += kDayLength;
}

std::string verdictSound(const EventSettings& settings, const RunnerRecord& runner) {
    const std::string good(fieldText(settings.goodSound));
    const std::string bad(fieldText(settings.badSound));
    // Any status gives the bad sound, which is silent when no bad sound is set.
    if (runner.status != 0) return bad;
    // Without a good sound, a marked-route penalty is silent too.
    if (good.empty()) return {};
    // The marked route scores a wrong punch as a penalty, not a status: it still sounds bad.
    const bool penalised =
        settings.checkMode == static_cast<int>(CheckMode::MarkedRoute) && runner.penalty != 0;
    return penalised ? bad : good;
}

FiledCard fileReadCard(Document& document, const ReadoutRecord& read, const ReadoutFiling& filing,
                       const CardFilingSwitches& switches, CardFilingState& state) {
    Competition& competition = document.competition();
    const EventSettings& settings = competition.settings;
    FiledCard filed;
    filed.scratch = read;
    // Assign mode stores nothing and skips the corrections: the card only goes to a runner.
    if (switches.assignAtReading) {
        filed.outcome = assignCard(document, static_cast<std::uint32_t>(read.cardNumber), filing.op)
                            ? FilingOutcome::CardAssigned
                            : FilingOutcome::NobodyToAssign;
        return filed;
    }
    // Corrected before storing, so the stored card and any merge use the corrected times.
    correctPunchTimes(competition, filed.scratch);
    if (settings.readoutByBib) identifyByBib(document, filed.scratch, filing.op);
    if (settings.commentIsSecondCard) takeSecondCard(competition, filed.scratch);

    filed.readoutSlot = storeCard(document, filed.scratch, settings.labyrinthCreate != 0, filing.op);
    if (filed.readoutSlot < 0) {
        filed.outcome = FilingOutcome::TableFull;
        return filed;
    }
    ReadoutRecord& stored = competition.readouts[filed.readoutSlot];
    const auto card = static_cast<std::uint32_t>(stored.cardNumber);
    RunnerRecord* runner = runnerByCard(competition, card);
    if (!runner && settings.askBibWithoutRunner) runner = askRunnerForCard(document, card, filing.op, state);
    if (!runner) {
        filed.outcome = FilingOutcome::NoRunner;
        // For an unknown card nothing more is done: no day adjustment, no evaluation, no sound.
        filed.noRunnerReceipt = settings.printAtReadout != 0;
        return filed;
    }
    if (settings.multiDayReading) {
        adjustDays(settings, *runner, stored);
        document.commit(Change()
                            .touchRecord(TableKind::Runners, competition.runners.slotOf(runner))
                            .touchRecord(TableKind::Readouts, filed.readoutSlot));
    }
    // Taken back before statusBefore is read, so statusBefore is the restored status that
    // rememberCheckStatus compares with.
    takeBackOwnBadStatus(settings, *runner, state);
    const std::uint8_t statusBefore = runner->status;
    filed.runner = evaluateStoredReadout(document, filed.readoutSlot, filing);
    // When evaluation gives no runner, the outcome stays Filed, with no sound and no receipts.
    if (!filed.runner) return filed;
    rememberCheckStatus(settings, *filed.runner, statusBefore, state);
    filed.soundFile = verdictSound(settings, *filed.runner);
    if (!filed.soundFile.empty())
        filing.sound.play(dataFilePath(filing.userSettings, soundFileInDataFolder(filed.soundFile)));
    if (settings.printAtReadout)
        filed.runnerReceipts = filed.runner->status != 0 && settings.twoReceiptsOnBad ? 2 : 1;
    return filed;
}

}  // namespace kestrelon
