/*
 * Builds the punch-list receipt as cp1251 lines. The order is the top title, the date, the runner
 * block, the card number, every stored punch with its split, a check verdict, the finish and
 * result, and the bottom title. For a card with no runner, the runner block is replaced by the
 * start and finish station times. The helpers all append to the receipt's one line vector in build
 * order. With both a runner and a course, a result over the time limit rewrites the runner's
 * status, and the caller must commit that change.
 */
#include "evaluation/receipt/PunchListReceipt.h"

#include <algorithm>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/receipt/ReceiptText.h"

namespace kestrelon {
namespace {

using receipt::line;

void addRunnerLines(std::vector<std::string>& lines, const Competition& competition,
                    const RunnerRecord& runner) {
    // A missing category still prints the label with an empty name, while a missing club drops the
    // whole bib-and-club line.
    const CategoryRecord* category = competition.findCategory(runner.categoryId);
    lines.push_back(
        line("Группа: %s", category ? std::string(fieldText(category->name)).c_str() : ""));
    if (const ClubRecord* club = competition.findClub(runner.clubId)) {
        lines.push_back(
            line("№ %d, Коллектив: %s", runner.bib, std::string(fieldText(club->name)).c_str()));
    }
}

void addStationLines(std::vector<std::string>& lines, const EventSettings& settings,
                     const ReadoutRecord& readout) {
    // A zero station time means no such record on the card, so its line is skipped.
    if (readout.startTime != 0) {
        lines.push_back(
            line("Стартовая станция: %s", receipt::timeText(settings, readout.startTime).c_str()));
    }
    if (readout.finishTime != 0) {
        lines.push_back(
            line("Финишная  станция: %s", receipt::timeText(settings, readout.finishTime).c_str()));
    }
}

// One line per stored punch, codes 0 included; returns the last punch time (0 without punches).
std::uint32_t addPunchLines(std::vector<std::string>& lines, const EventSettings& settings,
                            const ReadoutRecord& readout) {
    // The clamp keeps a corrupt count from reading past the punch array; a negative count prints
    // no punches.
    const int count = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    // Splits start from 0, so the first punch's split equals its clock time.
    std::uint32_t previous = 0;
    for (int i = 0; i < count; ++i) {
        const Punch& punch = readout.punches[i];
        lines.push_back(line("%3d (%3d) %-8s %-8s", i + 1, punch.code,
                             receipt::timeText(settings, punch.time).c_str(),
                             receipt::timeText(settings, punch.time - previous).c_str()));
        previous = punch.time;
    }
    return previous;
}

}  // namespace

Receipt punchListReceipt(const Competition& competition, RunnerRecord* runner,
                         const CourseRecord* course, const ReadoutRecord& readout) {
    const EventSettings& settings = competition.settings;
    Receipt receipt;
    receipt.kind = ReceiptKind::PunchList;
    receipt.built = true;
    std::vector<std::string>& lines = receipt.lines;
    receipt::addTitleLines(lines, settings, receipt::TitlePart::Top);
    lines.emplace_back(fieldText(settings.date));
    if (runner) {
        lines.emplace_back(fieldText(runner->name));
        addRunnerLines(lines, competition, *runner);
        lines.push_back(line("Старт: %s", receipt::timeText(settings, runner->startTime).c_str()));
    } else {
        lines.push_back(line("Неизвестный участник"));
        addStationLines(lines, settings, readout);
    }
    lines.push_back(line("SI-чип № %d", readout.cardNumber));
    const std::uint32_t lastPunch = addPunchLines(lines, settings, readout);
    // Mode 0 means nothing was checked, and without a runner there is no status to show; any
    // nonzero status prints as a bad punch.
    if (!runner || settings.checkMode == 0) {
        lines.push_back(line("Отметка не проверялась !"));
    } else {
        lines.push_back(line(runner->status != 0 ? "Отметка ПЛОХАЯ!" : "Отметка OK!"));
    }
    // The finish split runs from the last punch, or from 0 when the card has none, in which case
    // it shows the finish clock time.
    if (runner && runner->finishTime != 0) {
        lines.push_back(line("Финиш:    %-8s %-8s",
                             receipt::timeText(settings, runner->finishTime).c_str(),
                             receipt::timeText(settings, runner->finishTime - lastPunch).c_str()));
        // A zero result is left off, but the finish line above still prints.
        if (runner->result != 0) {
            lines.push_back(
                line("Результат:%-8s", receipt::timeText(settings, runner->result).c_str()));
        }
    }
    // Only the runner form checks the time limit. The status is changed in memory only, and
    // runnerChanged tells the caller to save it.
    if (runner && course && receipt::overTimeLimit(settings, *runner, *course)) {
        runner->status = StatusOverTime;
        receipt.runnerChanged = true;
        lines.push_back(receipt::overTimeLimitLine());
    }
    receipt::addTitleLines(lines, settings, receipt::TitlePart::Bottom);
    return receipt;
}

}  // namespace kestrelon
