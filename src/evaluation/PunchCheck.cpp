/*
 * Checks a card's punches against a course under the check mode in the competition settings.
 * runPunchCheck takes the punch list and finds the course by category, by start number or through
 * course selection. It then hands the work to one check: the in-order modes return 1 or 0, and the
 * counting modes return a number of errors. The counting checks build a 256-bit set of punched
 * codes and count the course controls found in it, so repeated punches of one code count once.
 */
#include "evaluation/PunchCheck.h"

#include <bitset>
#include <string>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/CourseSelection.h"
#include "evaluation/PunchList.h"

namespace kestrelon {

namespace {

using CodeSet = std::bitset<256>;

CodeSet codesOf(std::span<const Punch> punches) {
    CodeSet codes;
    for (const Punch& p : punches) codes.set(p.code);
    return codes;
}

// Distinct codes 1..254: 0 and 255 are not controls.
int distinctControlCodes(const CodeSet& codes) {
    int count = static_cast<int>(codes.count());
    if (codes.test(0)) --count;
    if (codes.test(255)) --count;
    return count;
}

int countMarked(std::span<const std::uint8_t> controls, const CodeSet& marked) {
    int count = 0;
    // A code that appears twice in the course counts twice if it was punched once.
    for (std::uint8_t code : controls) count += marked.test(code) ? 1 : 0;
    return count;
}

int missingBelow(int expected, int found) { return found < expected ? expected - found : 0; }

int distinctCodesCheck(const CourseRecord& course, std::span<const Punch> punches) {
    // Errors are the controls short of the course's controlCount: 10 controls and 8 distinct codes
    // give 2, and any surplus of codes gives 0.
    return missingBelow(course.controlCount, distinctControlCodes(codesOf(punches)));
}

// The first n punches with immediate repeats collapsed must hold the first n course controls.
int skiStringCheck(const CourseRecord& course, std::span<const Punch> punches) {
    const auto controls = courseControls(course);
    const std::size_t n = controls.size();
    CodeSet inString;
    std::size_t taken = 0;
    int previous = -1;
    for (const Punch& p : punches) {
        if (taken == n) break;
        // Example: course 31, 32, 33 and punches 31, 31, 32, 40 collapse to 31, 32, 40; two course
        // controls are among them, so there is one error.
        if (p.code == previous) continue;
        inString.set(p.code);
        previous = p.code;
        ++taken;
    }
    return static_cast<int>(n) - countMarked(controls, inString);
}

// Only punches from the first mandatory control on count (all of them when it is 0).
int newChoiceCheck(const CourseRecord& course, std::span<const Punch> punches) {
    CodeSet marked;
    bool counting = course.firstMandatory == 0;
    for (const Punch& p : punches) {
        // The punch at the first mandatory control is itself counted, because counting is switched
        // on before the code is marked.
        if (!counting && p.code == course.firstMandatory) counting = true;
        if (counting) marked.set(p.code);
    }
    return missingBelow(course.controlCount, countMarked(courseControls(course), marked));
}

int markedRouteCheck(const CourseRecord& course, std::span<const Punch> punches,
                     RunnerRecord& runner) {
    const CodeSet punched = codesOf(punches);
    const int distinct = distinctControlCodes(punched);
    std::string pattern;
    int plus = 0;
    for (std::uint8_t code : courseControls(course)) {
        const bool found = punched.test(code);
        pattern += found ? '+' : '-';
        plus += found ? 1 : 0;
    }
    runner.scorePoints = static_cast<std::uint32_t>(distinct);
    runner.foxCount = static_cast<std::uint32_t>(plus);
    setFieldText(runner.comment, std::string_view(pattern).substr(0, 20));
    const int controlCount = course.controlCount;
    // Errors are the missing course controls plus the distinct codes beyond the control count.
    // Course 31, 32, 33 with punches 31, 33, 40, 41 gives the pattern "+-+", one control missing
    // and one code extra, so 2 errors.
    return missingBelow(controlCount, plus) + missingBelow(distinct, controlCount);
}

const CourseRecord* markedRouteCourse(const CheckContext& context, const RunnerRecord& runner) {
    // A competition setting makes the marked-route mode look up its course by start number instead
    // of by category.
    if (context.competition.settings.courseByBibMode8) {
        return courseNamedAsBib(context.competition, runner.bib, &context.op);
    }
    return categoryCourse(context.competition, runner, &context.op);
}

}  // namespace

bool punchedInOrder(std::span<const std::uint8_t> controls, std::span<const Punch> punches) {
    std::size_t next = 0;
    for (std::uint8_t code : controls) {
        while (next < punches.size() && punches[next].code != code) ++next;
        if (next == punches.size()) return false;
        ++next;
    }
    return true;
}

PunchCheckResult runPunchCheck(const CheckContext& context, RunnerRecord& runner,
                               const ReadoutRecord& readout) {
    const Competition& competition = context.competition;
    const auto punches = punchList(readout);
    const auto mode = static_cast<CheckMode>(competition.settings.checkMode);
    const CourseRecord* course = nullptr;
    switch (mode) {
        case CheckMode::CourseInOrder:
        case CheckMode::CourseByBib:
            course = mode == CheckMode::CourseInOrder
                         ? categoryCourse(competition, runner, &context.op)
                         : courseNamedAsBib(competition, runner.bib, &context.op);
            // A missing course yields value 0 and no course, and the lookup has already told the
            // operator.
            if (!course) return {};
            return {punchedInOrder(courseControls(*course), punches) ? 1 : 0, course};
        case CheckMode::DistinctCodes:
        case CheckMode::SkiString:
        case CheckMode::NewChoice:
            course = categoryCourse(competition, runner, &context.op);
            if (!course) return {};
            if (mode == CheckMode::DistinctCodes) return {distinctCodesCheck(*course, punches), course};
            if (mode == CheckMode::SkiString) return {skiStringCheck(*course, punches), course};
            return {newChoiceCheck(*course, punches), course};
        case CheckMode::MarkedRoute:
            course = markedRouteCourse(context, runner);
            if (!course) return {};
            return {markedRouteCheck(*course, punches, runner), course};
        case CheckMode::AutoSelection:
        case CheckMode::SelectionWithCategory:
            return selectCourse(context, runner, punches, mode == CheckMode::SelectionWithCategory);
        // The null operator means a missing course is not reported in this mode.
        case CheckMode::Ardf:
            // Counted for all runners by countFoxes; the course is only named here.
            return {0, categoryCourse(competition, runner, nullptr)};
        case CheckMode::None:
            break;
    }
    return {};
}

}  // namespace kestrelon
