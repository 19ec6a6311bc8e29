/*
 * Applies one card readout to its runner in three steps and then hands the finish to the data
 * server. applyStartTime sets the start, and applyPunchCheck runs the check and turns its value
 * into a status or a penalty by check mode. addFinishEntry writes a finish entry when the finish
 * comes from the card. applyReadout gathers the touched runner and finish records in one Change
 * and commits it once, at the end.
 */
#include "evaluation/ApplyReadout.h"

#include <algorithm>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "evaluation/ArdfFoxes.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/FinishEntrySink.h"
#include "evaluation/PunchList.h"

namespace kestrelon {

namespace {

constexpr std::uint32_t kNoonOnCard = 4320000;  // 12:00:00, what some cards hold for "no start"
constexpr std::uint32_t kMinute = 6000;

enum StartSource : int { StartFromDatabase = 0, StartFromStation = 1, StartFromFirstPunch = 2 };
enum FinishSource : int { FinishFromList = 0, FinishFromStation = 1, FinishFromLastPunch = 2 };

// The penalty field holds 16 bits; a larger product must not wrap into a small penalty.
std::uint16_t penaltyFor(int errors, std::int32_t secondsPerError) {
    // Widened to 64 bits before multiplying, and a negative product clamps to 0; e.g. 3 errors at
    // 30000 seconds give 65535.
    const long long seconds = static_cast<long long>(errors) * secondsPerError;
    return static_cast<std::uint16_t>(std::clamp<long long>(seconds, 0, 0xFFFF));
}

void applyCount(const EventSettings& settings, RunnerRecord& runner, int errors) {
    // With a penalty per error the count only sets the penalty and leaves the status alone;
    // without one, any error gives a wrong-punch status and no penalty.
    if (settings.penaltySeconds != 0) {
        runner.penalty = penaltyFor(errors, settings.penaltySeconds);
    } else if (errors > 0) {
        runner.status = StatusWrongPunch;
    }
}

void applyGoodOrBad(const Competition& competition, RunnerRecord& runner, bool good) {
    if (!good) {
        runner.status = StatusWrongPunch;
    } else if (competition.settings.dsqOverTimeLimit && overTimeLimit(competition, runner)) {
        runner.status = StatusOverTime;
    }
}

}  // namespace

void applyStartTime(const EventSettings& settings, bool startOnlyIfOnCard, RunnerRecord& runner,
                    const ReadoutRecord& readout) {
    if (settings.startSource == StartFromStation) {
        const std::uint32_t start = readout.startTime;
        // Without the on-card rule the station's value is taken as it is, 0 included.
        if (!startOnlyIfOnCard || (start != 0 && start != kNoonOnCard)) runner.startTime = start;
    } else if (settings.startSource == StartFromFirstPunch) {
        // A card without punches has no first punch; the start list's time stays.
        const auto punches = punchList(readout);
        if (!punches.empty()) runner.startTime = punches.front().time;
    }
}

bool overTimeLimit(const Competition& competition, const RunnerRecord& runner) {
    const CourseRecord* course = categoryCourse(competition, runner, nullptr);
    if (!course) return false;
    // A result of a day or more is the sort value of a runner with a status, not a time.
    if (runner.result >= kDayLength) return false;
    // Minutes become hundredths: a 90-minute limit is 540000, and a result of exactly 540000 is
    // still within it. Both sides are 64-bit, so the product cannot overflow.
    return static_cast<long long>(runner.result) > static_cast<long long>(course->timeLimitMin) * kMinute;
}

PunchCheckResult applyPunchCheck(const CheckContext& context, RunnerRecord& runner,
                                 const ReadoutRecord& readout) {
    const EventSettings& settings = context.competition.settings;
    const auto mode = static_cast<CheckMode>(settings.checkMode);
    if (mode == CheckMode::None) return {};
    const PunchCheckResult result = runPunchCheck(context, runner, readout);
    switch (mode) {
        case CheckMode::DistinctCodes:
        case CheckMode::NewChoice:
        case CheckMode::MarkedRoute:
            applyCount(settings, runner, result.value);
            break;
        case CheckMode::Ardf:
            applyCount(settings, runner, result.value);
            // The ARDF verdict is the fox count, so the status is set to OK here, replacing any
            // wrong-punch status that applyCount gave.
            runner.status = StatusOk;
            break;
        case CheckMode::SkiString:
            // The ski string always gets a penalty, which is 0 when no seconds per error are set.
            runner.penalty = penaltyFor(result.value, settings.penaltySeconds);
            break;
        case CheckMode::CourseInOrder:
        case CheckMode::CourseByBib:
        case CheckMode::AutoSelection:
        case CheckMode::SelectionWithCategory:
            // For these modes a nonzero check value means the card passed.
            applyGoodOrBad(context.competition, runner, result.value != 0);
            break;
        case CheckMode::None:
            break;
    }
    return result;
}

FinishRecord* addFinishEntry(Competition& competition, Operator& op, std::uint16_t bib,
                             std::uint32_t time) {
    int last = -1;
    for (int i = 0; i < competition.finish.count(); ++i) {
        const FinishRecord& entry = competition.finish[i];
        // A slot counts as used when it has a time under the mask or a start number; blank slots
        // before the last used one are not reused, so with 0, 1 and 3 used and 2 blank the entry
        // goes to slot 4.
        if ((entry.time & kTimeMask) != 0 || entry.bib != 0) last = i;
    }
    FinishRecord* entry = competition.finish.at(last + 1);
    // at() gives nullptr past the existing records, so a new record is created; a negative slot
    // from createRecord means the table is full.
    if (!entry) {
        const int slot = competition.createRecord(TableKind::Finish, op);
        if (slot < 0) return nullptr;
        entry = &competition.finish[slot];
    }
    entry->bib = bib;
    entry->time = time;
    entry->source = 0;  // a new crossing: not yet sent on-line or to the data server
    return entry;
}

std::uint32_t readoutFinishTime(const ReadoutRecord& readout, int finishSource) {
    if (finishSource == FinishFromStation) return readout.finishTime;
    // Clamped so that an oversized punch count cannot index past the array; a card without punches
    // gives 0.
    const int count = std::min(readout.punchCount, kReadoutMaxPunches);
    return count > 0 ? readout.punches[count - 1].time : 0;
}

ApplyReadoutResult applyReadout(const ReadoutContext& context, RunnerRecord& runner,
                                const ReadoutRecord& readout) {
    Competition& competition = context.check.competition;
    const EventSettings& settings = competition.settings;
    ApplyReadoutResult result;
    applyStartTime(settings, context.startOnlyIfOnCard, runner, readout);
    result.check = applyPunchCheck(context.check, runner, readout);
    Change change;
    change.touchRecord(TableKind::Runners, competition.runners.slotOf(&runner));
    if (settings.checkMode == static_cast<int>(CheckMode::Ardf)) {
        // countFoxes rewrites every runner with a read card, so the whole runners table is marked
        // changed, not just this record.
        countFoxes(competition, context.check.op);
        change.touch(TableKind::Runners);
    }
    if (settings.finishSource == FinishFromStation || settings.finishSource == FinishFromLastPunch) {
        result.finishEntry = addFinishEntry(competition, context.check.op, runner.bib,
                                            readoutFinishTime(readout, settings.finishSource));
        // When the finish list is full, nothing is sent or touched, but the runner change is still
        // committed.
        if (result.finishEntry) {
            context.dataServer.sendEntry(*result.finishEntry);
            change.touchRecord(TableKind::Finish, competition.finish.slotOf(result.finishEntry));
        }
    } else {
        // With the finish kept by hand, the whole finish list goes to the data server instead of
        // one entry.
        context.dataServer.sendFinishList();
    }
    context.document.commit(change);
    return result;
}

}  // namespace kestrelon
