/*
 * Picks the receipt kind for a readout, finds the course that kind needs, and hands off to that
 * kind's builder. forEachReceipt repeats this over a range of readout slots, pairing each card
 * with its runner. Course lookup in the selection modes runs the punch check, and the score path
 * recomputes the event's points, so both leave their results in the competition before any text is
 * built. Lookup misses are reported through the operator and yield an unbuilt receipt, which the
 * range walk does not print.
 */
#include "evaluation/receipt/ReceiptBuilder.h"

#include <algorithm>

#include "core/services/Operator.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/ReadoutArrival.h"
#include "evaluation/ScorePoints.h"
#include "evaluation/receipt/BibReceipt.h"
#include "evaluation/receipt/PunchListReceipt.h"
#include "evaluation/receipt/ScoreReceipt.h"
#include "evaluation/receipt/StandardReceipt.h"

namespace kestrelon {
namespace {

// These are the two modes where the course comes out of the punch check instead of from the
// category or the bib.
bool selectsCourse(int checkMode) {
    return checkMode == static_cast<int>(CheckMode::AutoSelection) ||
           checkMode == static_cast<int>(CheckMode::SelectionWithCategory);
}

// The course the receipt reads the card against; a miss is reported.
const CourseRecord* receiptCourse(const ReceiptContext& context, RunnerRecord& runner,
                                  const ReadoutRecord& readout) {
    Competition& competition = context.check.competition;
    const int mode = competition.settings.checkMode;
    if (selectsCourse(mode)) {
        // A null course from the punch check is reported here; the other two lookups are given the
        // operator and report for themselves.
        const CourseRecord* course = runPunchCheck(context.check, runner, readout).course;
        if (!course) reportNoSuchCourse(context.check.op);
        return course;
    }
    if (mode == static_cast<int>(CheckMode::CourseByBib))
        return courseNamedAsBib(competition, runner.bib, &context.check.op);
    return categoryCourse(competition, runner, &context.check.op);
}

Receipt notBuilt(ReceiptKind kind) {
    Receipt receipt;
    receipt.kind = kind;
    return receipt;
}

Receipt buildScoreReceipt(const ReceiptContext& context, RunnerRecord& runner,
                          const ReadoutRecord& readout) {
    Competition& competition = context.check.competition;
    // Points are recomputed for the whole event before the receipt reads them from the runner; a
    // missing points table is reported but does not stop the receipt.
    const ScoreRun run = computeScores(competition, context.legs, context.tables);
    if (run.missingTableCode) context.check.op.message(run.message());
    // Here the category course only feeds the time-limit check. It is looked up with no operator,
    // and scoreReceipt accepts nullptr for it.
    return scoreReceipt(competition, runner, categoryCourse(competition, runner, nullptr), readout);
}

}  // namespace

Receipt buildReceipt(const ReceiptContext& context, RunnerRecord& runner,
                     const ReadoutRecord& readout) {
    Competition& competition = context.check.competition;
    const int mode = competition.settings.checkMode;
    const ReceiptKind kind = receiptKindFor(mode, context.adventureMode);
    switch (kind) {
        case ReceiptKind::Bib:
            return bibReceipt(competition.settings, runner);
        case ReceiptKind::Score:
            return buildScoreReceipt(context, runner, readout);
        case ReceiptKind::Standard: {
            const CourseRecord* course = receiptCourse(context, runner, readout);
            if (!course) return notBuilt(kind);
            // Outside the selection modes the course is fixed, so a bad card also lists the
            // controls it should have punched.
            return standardReceipt(competition, runner, readout, *course, !selectsCourse(mode));
        }
        // Control leaves the switch so the punch list also needs a course; an unknown course stops
        // even this receipt.
        case ReceiptKind::PunchList:
            break;
    }
    const CourseRecord* course = receiptCourse(context, runner, readout);
    if (!course) return notBuilt(kind);
    return punchListReceipt(competition, &runner, course, readout);
}

Receipt buildNoRunnerReceipt(const Competition& competition, const ReadoutRecord& readout) {
    return punchListReceipt(competition, nullptr, nullptr, readout);
}

int forEachReceipt(const ReceiptContext& context, ReceiptRange range,
                   const std::function<void(const PrintedReceipt&)>& print) {
    Competition& competition = context.check.competition;
    const int end = competition.readouts.count();
    // A count of 0 means to the table's end; otherwise the range is capped, so first 10 with count
    // 5 over 12 readouts handles slots 10 and 11.
    const int last = range.count > 0 ? std::min(end, range.first + range.count) : end;
    // A negative first is raised to slot 0.
    int slot = std::max(range.first, 0);
    for (; slot < last; ++slot) {
        const ReadoutRecord& readout = competition.readouts[slot];
        RunnerRecord* runner =
            runnerByCard(competition, static_cast<std::uint32_t>(readout.cardNumber));
        if (runner) {
            const Receipt receipt = buildReceipt(context, *runner, readout);
            // An unbuilt receipt was already reported and is skipped, but its slot still counts as
            // handled.
            if (receipt.built) print({slot, runner, receipt});
        } else {
            context.check.op.message(utf8ToCp1251("Владелец ЧИПа не найден, печатаю все отметки!"));
            const Receipt receipt = buildNoRunnerReceipt(competition, readout);
            // The no-runner receipt has no course or status to miss, so it is printed
            // unconditionally.
            print({slot, nullptr, receipt});
        }
    }
    // The return value is the end of the range, or first itself when first lies past the end, as
    // in first 20 over 12 readouts.
    return slot;
}

}  // namespace kestrelon
