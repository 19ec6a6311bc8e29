/*
 * Counts ARDF foxes: the readouts are indexed by card number once, then each runner's first
 * readout is compared with its course's controls, giving a count and a "+"/"-" pattern.
 */
#include "evaluation/ArdfFoxes.h"

#include <bitset>
#include <string>
#include <unordered_map>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/CourseLookup.h"
#include "evaluation/PunchList.h"

namespace kestrelon {

namespace {

// The first readout of every card number, in table order.
std::unordered_map<std::uint32_t, const ReadoutRecord*> firstReadouts(const Competition& competition) {
    std::unordered_map<std::uint32_t, const ReadoutRecord*> byCard;
    byCard.reserve(static_cast<std::size_t>(competition.readouts.count()));
    for (const ReadoutRecord& readout : competition.readouts) {
        // emplace keeps a key that is already there, so later readouts of the same card number are
        // ignored.
        byCard.emplace(static_cast<std::uint32_t>(readout.cardNumber), &readout);
    }
    return byCard;
}

void markFoxes(RunnerRecord& runner, const CourseRecord& course, const ReadoutRecord& readout) {
    std::bitset<256> punched;
    // One bit per possible code: a control punched several times counts once, while a control
    // listed twice on the course counts twice.
    for (const Punch& p : punchList(readout)) punched.set(p.code);
    std::string pattern;
    std::uint32_t found = 0;
    for (std::uint8_t code : courseControls(course)) {
        pattern += punched.test(code) ? '+' : '-';
        found += punched.test(code) ? 1 : 0;
    }
    runner.foxCount = found;
    setFieldText(runner.comment, std::string_view(pattern).substr(0, 20));
}

}  // namespace

void countFoxes(Competition& competition, Operator& op) {
    const auto byCard = firstReadouts(competition);
    for (RunnerRecord& runner : competition.runners) {
        if (runner.cardNumber == 0 || runner.bib == 0) continue;
        const auto readout = byCard.find(runner.cardNumber);
        if (readout == byCard.end()) continue;
        const CourseRecord* course = categoryCourse(competition, runner, &op);
        // This is a return, not a continue: runners after this one keep their old counts and
        // comments.
        if (!course) return;
        markFoxes(runner, *course, *readout->second);
    }
}

}  // namespace kestrelon
