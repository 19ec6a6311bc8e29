/*
 * Builds the standard split receipt by matching the course's controls against the card's punches
 * in order. Each found control prints its split from the previous one, with an optional pace, and
 * punches in between print as extras. StandardBuilder keeps a running reference time that
 * addRunnerLines seeds and addControl advances, so addSplits must follow addRunnerLines and
 * precede addFinish. The verdict is 1 only when every control was found in order. An over-limit
 * result adds a warning line but, unlike the other kinds, leaves the runner's status untouched.
 */
#include "evaluation/receipt/StandardReceipt.h"

#include <algorithm>
#include "core/tables/Competition.h"

#include "core/text/FixedText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "evaluation/PunchList.h"
#include "evaluation/receipt/ReceiptText.h"

namespace kestrelon {
namespace {

using receipt::line;
using receipt::tail;

// Controls past 200 are neither matched nor required.
constexpr int kMaxControls = 200;

// Seconds per kilometre from hundredths over metres.
int pacePerKm(std::uint32_t hundredths, int metres) {
    // The 64-bit product keeps hundredths times 10 from overflowing: 30000 hundredths over 1000 m
    // gives 300, printed 05:00/km. metres must be nonzero, and the callers check this.
    return static_cast<int>(static_cast<std::uint64_t>(hundredths) * 10 /
                            static_cast<std::uint32_t>(metres));
}

class StandardBuilder {
public:
    StandardBuilder(const Competition& competition, const RunnerRecord& runner,
                    const ReadoutRecord& readout, const CourseRecord& course)
        : m_settings(competition.settings),
          m_competition(competition),
          m_runner(runner),
          m_readout(readout),
          m_course(course) {}

    Receipt build(bool listsMissedCourse) {
        Receipt receipt;
        receipt.kind = ReceiptKind::Standard;
        receipt.built = true;
        m_lines = &receipt.lines;
        receipt::addTitleLines(*m_lines, m_settings, receipt::TitlePart::Top);
        addRunnerLines();
        const bool allFound = addSplits();
        addFinish(allFound);
        addVerdict(allFound, listsMissedCourse);
        // Only a runner with a clean status gets the limit warning, and the status itself is not
        // changed here.
        if (m_runner.status == 0 && receipt::overTimeLimit(m_settings, m_runner, m_course)) {
            m_lines->push_back(receipt::overTimeLimitLine());
        }
        receipt::addTitleLines(*m_lines, m_settings, receipt::TitlePart::Bottom);
        // The verdict follows the order match alone, not the runner's status.
        receipt.verdict = allFound ? 1 : 0;
        return receipt;
    }

private:
    std::string time(std::uint32_t value) const { return receipt::timeText(m_settings, value); }
    bool newForm() const { return m_settings.receiptNewForm != 0; }
    // Clock time, or the time since the start in the new form.
    std::string clockText(std::uint32_t value) const {
        return time(newForm() ? value - m_runner.startTime : value);
    }

    void addRunnerLines() {
        m_lines->emplace_back(fieldText(m_settings.date));
        m_lines->emplace_back(fieldText(m_runner.name));
        if (const ClubRecord* club = m_competition.findClub(m_runner.clubId))
            m_lines->emplace_back(fieldText(club->name));
        m_lines->push_back(
            line("№ %4d, SI-card № %d", m_runner.bib, static_cast<int>(m_runner.cardNumber)));
        // The reference is the start, or the previous leg's finish in relays; the first split is
        // measured from it.
        m_reference = m_runner.startTime;
        m_previousLeg = receipt::previousLegFinish(m_competition, m_runner);
        if (m_previousLeg != 0) {
            m_reference = m_previousLeg;
            m_lines->push_back(line("Финиш пред.этапа: %s", time(m_previousLeg).c_str()));
        } else if (!m_settings.relay) {
            m_lines->push_back(line("Start: %s", time(m_runner.startTime).c_str()));
        }
        if (const CategoryRecord* category = m_competition.findCategory(m_runner.categoryId)) {
            m_lines->push_back(
                line("Categories: %s", std::string(fieldText(category->name)).c_str()));
        }
    }

    // The controls in course order against the punches; false when the punches ran out first.
    bool addSplits() {
        const auto punches = punchList(m_readout);
        const auto controls = courseControls(m_course);
        std::size_t next = 0;
        const int count = std::min<int>(static_cast<int>(controls.size()), kMaxControls);
        for (int i = 0; i < count; ++i) {
            // Punches that differ from the next control print as extras and are consumed. For
            // course 31,32 and punches 31,45,32, the 45 prints as an extra and both controls
            // match.
            while (next < punches.size() && punches[next].code != controls[i])
                addExtraPunch(punches[next++]);
            // Running out of punches ends the splits; the remaining controls print nothing and the
            // verdict becomes 0.
            if (next == punches.size()) return false;
            addControl(i, punches[next++]);
        }
        return true;
    }

    void addControl(int index, const Punch& punch) {
        // The split is measured from the previous found control, or from the reference for the
        // first one.
        const std::string split = time(punch.time - m_reference);
        std::string text;
        if (newForm()) {
            text = line("%2d (%3d) %-7s %-5s", index + 1, punch.code,
                        tail(clockText(punch.time), 1).c_str(), tail(split, 3).c_str());
        } else {
            text = line("%2d (%3d) %-8s %-8s", index + 1, punch.code, clockText(punch.time).c_str(),
                        split.c_str());
        }
        // The course's value for this control is taken as the leg length in metres; zero skips the
        // pace.
        const int legMetres = m_course.controlValue[index];
        if (m_settings.receiptSpeeds && legMetres != 0) {
            const int pace = pacePerKm(punch.time - m_reference, legMetres);
            text += line(" %2d:%02d/km", pace / 60, pace % 60);
        }
        m_lines->push_back(std::move(text));
        // Moving the reference makes the next split start at this control.
        m_reference = punch.time;
    }

    void addExtraPunch(const Punch& punch) {
        if (newForm()) {
            m_lines->push_back(
                line("   -%3d- %-7s", punch.code, tail(clockText(punch.time), 3).c_str()));
        } else {
            m_lines->push_back(line("   -%3d- %-8s", punch.code, clockText(punch.time).c_str()));
        }
    }

    void addFinish(bool allFound) {
        if (m_runner.finishTime == 0) return;
        m_lines->push_back(line("Финиш:    %-8s %-8s", clockText(m_runner.finishTime).c_str(),
                                time(m_runner.finishTime - m_reference).c_str()));
        // No speed or result line prints when a control was missed or the result is zero.
        if (!allFound || m_runner.result == 0) return;
        // A relay leg shows its own time, from the previous leg's finish.
        const std::uint32_t shown =
            m_previousLeg != 0 ? m_runner.finishTime - m_previousLeg : m_runner.result;
        if (m_settings.receiptSpeeds && m_course.lengthM > 0) {
            // The time is masked to 24 bits and paced over the whole course length.
            const int pace = pacePerKm(shown & 0xFFFFFF, m_course.lengthM);
            m_lines->push_back(line(
                receipt::localPattern(row::kAverageSpeed).c_str(),
                pace / 60, pace % 60));
        }
        m_lines->push_back(
            line(receipt::localPattern(row::kResult8s).c_str(), time(shown).c_str()));
    }

    void addVerdict(bool allFound, bool listsMissedCourse) {
        if (allFound) {
            m_lines->push_back(lang(row::kPunchOk));
            return;
        }
        m_lines->push_back(lang(row::kPunchBad));
        if (!listsMissedCourse) return;
        m_lines->push_back(lang(row::kMustBe));
        const auto controls = courseControls(m_course);
        // The required codes print five per line, so a 12-control course gives three lines.
        for (std::size_t i = 0; i < controls.size(); i += 5) {
            std::string codes;
            for (std::size_t j = i; j < std::min(i + 5, controls.size()); ++j)
                codes += line("%3d ", controls[j]);
            m_lines->push_back(std::move(codes));
        }
    }

    const EventSettings& m_settings;
    const Competition& m_competition;
    const RunnerRecord& m_runner;
    const ReadoutRecord& m_readout;
    const CourseRecord& m_course;
    std::vector<std::string>* m_lines = nullptr;
    std::uint32_t m_reference = 0;
    std::uint32_t m_previousLeg = 0;
};

}  // namespace

Receipt standardReceipt(const Competition& competition, const RunnerRecord& runner,
                        const ReadoutRecord& readout, const CourseRecord& course,
                        bool listsMissedCourse) {
    return StandardBuilder(competition, runner, readout, course).build(listsMissedCourse);
}

}  // namespace kestrelon
