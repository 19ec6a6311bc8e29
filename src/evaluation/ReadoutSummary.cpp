/*
 * Turns a filed card into one line of the readout panel. A filing outcome other than a normal
 * filing becomes a fixed message. A filed card with a runner gets the name, category, verdict
 * words with their colour, result, place, and the course controls the readout lacks.
 */
#include "evaluation/ReadoutSummary.h"

#include <algorithm>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/ListRows.h"

namespace kestrelon {

std::vector<int> missingControls(const CourseRecord& course, const ReadoutRecord& readout) {
    // punchCount is clamped to the array, so a damaged count cannot lead the search past the
    // stored punches.
    const int punched = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    std::vector<int> missing;
    for (int i = 0; i < course.controlCount && i < static_cast<int>(std::size(course.controls)); ++i) {
        const int code = course.controls[i];
        // Punch order is ignored: any punch with the code counts. Example: course 31, 32, 33 with
        // punches 33, 31 gives {32}; a course code listed twice is reported twice if missing.
        const bool found = std::any_of(readout.punches, readout.punches + punched,
                                       [code](const Punch& p) { return p.code == code; });
        if (!found) missing.push_back(code);
    }
    return missing;
}

std::string verdictWords(const EventSettings& settings, const RunnerRecord& runner, bool* good) {
    // good is set only for a correct status with no penalty, so a correct runner with a penalty
    // gets the penalty words but the bad colour.
    if (good) *good = runner.status == StatusOk && runner.penalty == 0;
    if (runner.status == StatusOk)
        return runner.penalty == 0 ? lang(row::kVerdictOk) : lang(row::kVerdictPenalty);
    // A status given by hand (disqualified, did not finish) reads as its own name.
    if (runner.status != StatusWrongPunch && runner.status <= std::size(settings.statusNames)) {
        const std::string_view name = fieldText(settings.statusNames[runner.status - 1]);
        if (!name.empty()) return std::string(name);
    }
    // Wrong punch, and any status whose configured name is blank, falls back to the generic
    // not-correct words.
    return lang(row::kVerdictNotOk);
}

ReadoutSummary summarizeFiledCard(const Competition& competition, const FiledCard& filed) {
    ReadoutSummary line;
    line.cardNumber = filed.scratch.cardNumber;
    switch (filed.outcome) {
        case FilingOutcome::CardAssigned:
            line.verdict = lang(row::kCardAssigned);
            // Among the outcomes that return early, only an assigned card counts as good; the
            // other three keep good false and fill no runner fields.
            line.good = true;
            return line;
        case FilingOutcome::NobodyToAssign:
            line.verdict = lang(row::kNobodyAssign);
            return line;
        case FilingOutcome::TableFull:
            line.verdict = lang(row::kReadoutTableFull);
            return line;
        case FilingOutcome::NoRunner:
            line.verdict = lang(row::kNoRunnerWithThis);
            return line;
        case FilingOutcome::Filed:
            break;
    }
    // A filed card without a runner returns only its card number, with an empty verdict.
    if (!filed.runner) return line;
    const RunnerRecord& runner = *filed.runner;
    line.runner = std::string(fieldText(runner.name));
    if (const CategoryRecord* category = competition.findCategory(runner.categoryId))
        line.category = std::string(fieldText(category->name));
    line.verdict = verdictWords(competition.settings, runner, &line.good);
    line.result = resultText(runner, competition.settings.timePrecision);
    line.place = runner.place;
    // Missing controls are listed only when the runner's category yields a course, the readout
    // slot is set and that slot is occupied.
    if (const CourseRecord* course = categoryCourse(competition, runner, nullptr);
        course && filed.readoutSlot >= 0 && competition.readouts.at(filed.readoutSlot))
        line.missingControls = missingControls(*course, competition.readouts[filed.readoutSlot]);
    return line;
}

}  // namespace kestrelon
