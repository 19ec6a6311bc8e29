/*
 * Builds the score receipt through ScoreBuilder, which appends to one line vector in order: the
 * title, runner lines, one line per punch, a verdict, the finish block, and the closing titles.
 * addRunnerLines sets the reference time that addPunchLines starts from. addPunchLines drives
 * legPace, which walks a track of located controls, and addFinish later reads the track's total
 * distance, so build's call order is required. The points are read from the runner, not computed
 * here, and an over-limit result changes the runner's status for the caller to commit.
 */
#include "evaluation/receipt/ScoreReceipt.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "evaluation/receipt/ReceiptText.h"

namespace kestrelon {
namespace {

using receipt::line;

// Coordinates 0,0 count as unplaced, so a control sitting at the origin gets no pace.
bool located(const ControlPointRecord& control) {
    return control.x != 0 || control.y != 0;
}

// The legs between located controls: the last located one, where the runner was then, and the
// distance so far.
struct LegTrack {
    // Position of the last located control, starting at the start control.
    double x = 0;
    double y = 0;
    // Punch time at that control, starting at the reference time.
    std::uint32_t time = 0;
    // The sum of the straight legs between located controls; the run to the finish adds nothing.
    double totalMetres = 0;
};

class ScoreBuilder {
public:
    ScoreBuilder(const Competition& competition, RunnerRecord& runner, const ReadoutRecord& readout)
        : m_competition(competition),
          m_settings(competition.settings),
          m_runner(runner),
          m_readout(readout) {}

    Receipt build(const CourseRecord* course) {
        Receipt receipt;
        receipt.kind = ReceiptKind::Score;
        receipt.built = true;
        m_lines = &receipt.lines;
        receipt::addTitleLines(*m_lines, m_settings, receipt::TitlePart::Top);
        addRunnerLines();
        m_lines->push_back(line("SI-чип № %d", m_readout.cardNumber));
        const std::uint32_t lastPunch = addPunchLines();
        // Mode 0 is unchecked; any nonzero status prints the bad-punch line.
        if (m_settings.checkMode == 0) {
            m_lines->push_back(line("Отметка не проверялась !"));
        } else {
            m_lines->push_back(
                line(m_runner.status != 0 ? "Отметка ПЛОХАЯ, недобор!" : "Отметка OK!"));
        }
        // Without a finish time there is no distance, points or result block.
        if (m_runner.finishTime != 0) addFinish(lastPunch);
        // Unlike the standard receipt, the limit is checked whatever the runner's current status.
        if (course && receipt::overTimeLimit(m_settings, m_runner, *course)) {
            m_runner.status = StatusOverTime;
            receipt.runnerChanged = true;
            m_lines->push_back(receipt::overTimeLimitLine());
        }
        receipt::addTitleLines(*m_lines, m_settings, receipt::TitlePart::Bottom);
        return receipt;
    }

private:
    std::string time(std::uint32_t value) const { return receipt::timeText(m_settings, value); }
    std::string clockText(std::uint32_t value) const {
        return time(m_settings.receiptNewForm ? value - m_runner.startTime : value);
    }

    void addRunnerLines() {
        m_lines->emplace_back(fieldText(m_settings.date));
        m_lines->emplace_back(fieldText(m_runner.name));
        const CategoryRecord* category = m_competition.findCategory(m_runner.categoryId);
        m_lines->push_back(
            line("Группа: %s", category ? std::string(fieldText(category->name)).c_str() : ""));
        if (const ClubRecord* club = m_competition.findClub(m_runner.clubId)) {
            m_lines->push_back(line("№ %d, Коллектив: %s", m_runner.bib,
                                    std::string(fieldText(club->name)).c_str()));
        }
        // The reference is the start, or in relays the previous leg's finish when one is found;
        // the first split and the first leg are measured from it.
        m_reference = m_runner.startTime;
        if (const std::uint32_t previousLeg = receipt::previousLegFinish(m_competition, m_runner)) {
            m_reference = previousLeg;
            m_lines->push_back(line("Финиш пред.этапа: %s", time(previousLeg).c_str()));
        }
        m_lines->push_back(line("Старт: %s", time(m_runner.startTime).c_str()));
    }

    // Returns the last punch time (the reference without punches).
    std::uint32_t addPunchLines() {
        // The track begins at control slot 0, the start.
        const ControlPointRecord& start = m_competition.controlPoints[0];
        m_track = {static_cast<double>(start.x), static_cast<double>(start.y), m_reference, 0};
        std::uint32_t previous = m_reference;
        const int count = std::clamp(m_readout.punchCount, 0, kReadoutMaxPunches);
        for (int i = 0; i < count; ++i) {
            const Punch& punch = m_readout.punches[i];
            std::string text =
                line("%2d(%3d) %-8s %-8s", i + 1, punch.code, clockText(punch.time).c_str(),
                     time(punch.time - previous).c_str());
            // The punch code indexes the control table directly.
            if (const auto pace = legPace(m_competition.controlPoints[punch.code], punch.time)) {
                // The pace is in seconds per km, so 390 prints 06:30/km.
                text += line(" %02d:%02d/км", *pace / 60, *pace % 60);
            }
            m_lines->push_back(std::move(text));
            previous = punch.time;
        }
        return previous;
    }

    // Seconds per kilometre of the leg into a located control; none for an unlocated control,
    // a leg of no length or no time.
    std::optional<int> legPace(const ControlPointRecord& control, std::uint32_t punchTime) {
        if (!located(control)) return std::nullopt;
        // This is the straight-line distance from the last located control. Unlocated controls in
        // between are passed over, so one leg can span several punches.
        const double metres = std::hypot(control.x - m_track.x, control.y - m_track.y);
        m_track.totalMetres += metres;
        std::optional<int> pace;
        // A zero-length leg or a zero time gives no pace, but the track still moves on to this
        // control.
        if (metres != 0 && punchTime != m_track.time) {
            // Hundredths times 10 over metres gives seconds per km: 150000 hundredths (25 min)
            // over 3000 m gives 500, printed 08:20/km. The signed cast turns an earlier punch into
            // a negative time rather than a huge one.
            pace = static_cast<int>(
                static_cast<double>(static_cast<std::int32_t>(punchTime - m_track.time)) * 10 /
                metres);
        }
        m_track.x = control.x;
        m_track.y = control.y;
        m_track.time = punchTime;
        return pace;
    }

    void addFinish(std::uint32_t lastPunch) {
        m_lines->push_back(line("Финиш:  %-8s %-8s", clockText(m_runner.finishTime).c_str(),
                                time(m_runner.finishTime - lastPunch).c_str()));
        // The overall pace divides the whole run since the start, not since the previous leg, by
        // the summed leg distance.
        if (m_track.totalMetres != 0) {
            const auto running =
                static_cast<std::int32_t>(m_runner.finishTime - m_runner.startTime);
            const int pace = static_cast<int>(running * 10.0 / m_track.totalMetres);
            m_lines->push_back(line("Всего:%5.2f м,скорость %02d:%02d/км", m_track.totalMetres,
                                    pace / 60, pace % 60));
        }
        // The first line shows points plus penalty and the total line shows the points alone: 50
        // and 10 print 60, then 10, then 50.
        const int points = static_cast<int>(m_runner.scorePoints);
        const int penalty = static_cast<int>(m_runner.penaltyPoints);
        if (points + penalty != 0) m_lines->push_back(line("Набрано очков: %d", points + penalty));
        if (penalty != 0) m_lines->push_back(line("Штраф        : %d", penalty));
        m_lines->push_back(line("Итого        : %d очков", points));
        // The result prints only for a clean status.
        if (m_runner.result != 0 && m_runner.status == 0) {
            m_lines->push_back(line("Результат:%-8s", time(m_runner.result).c_str()));
        }
    }

    const Competition& m_competition;
    const EventSettings& m_settings;
    RunnerRecord& m_runner;
    const ReadoutRecord& m_readout;
    std::vector<std::string>* m_lines = nullptr;
    std::uint32_t m_reference = 0;
    LegTrack m_track;
};

}  // namespace

Receipt scoreReceipt(const Competition& competition, RunnerRecord& runner,
                     const CourseRecord* course, const ReadoutRecord& readout) {
    return ScoreBuilder(competition, runner, readout).build(course);
}

}  // namespace kestrelon
