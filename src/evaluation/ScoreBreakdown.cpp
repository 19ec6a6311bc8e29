/*
 * Builds the HTML score breakdown by running computeScores with a visitor that writes one block
 * per scored runner as the computation reaches it. BreakdownWriter accumulates the text for each
 * runner: a header with bib, name, club and start, then one line per punch with its split, pace
 * and rule note, then the finish split, the result and any race-time penalty. Formats are UTF-8
 * literals converted to Windows-1251 before formatting, so they match the Windows-1251 arguments.
 * take() hands over the accumulated text, which buildScoreBreakdown wraps in a pre block.
 */
#include "evaluation/ScoreBreakdown.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/TimeText.h"

namespace kestrelon {
namespace {

// printf with a UTF-8 format (turned into Windows-1251 first) and Windows-1251 text arguments.
std::string line(const char* formatUtf8, ...) {
    // Converting the format before vsnprintf puts the Cyrillic literals and the Windows-1251
    // arguments in one encoding; vsnprintf cuts any line longer than 511 bytes.
    const std::string format = utf8ToCp1251(formatUtf8);
    char buffer[512];
    va_list args;
    va_start(args, formatUtf8);
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    va_end(args);
    return buffer;
}

// Only the bits within kTimeMask are formatted.
std::string timeText(std::uint32_t time) {
    return timeToText(time & kTimeMask);
}

// A text cut or padded to width first, then escaped, so the columns hold on the page.
std::string column(std::string_view text, int width) {
    // Cutting before escaping keeps the visible width fixed: a 25-character name keeps its first
    // 20, a 5-character one gains 15 spaces; an escaped "&" takes five bytes but still shows as
    // one character.
    std::string cut(text.substr(0, static_cast<std::size_t>(width)));
    cut.resize(static_cast<std::size_t>(width), ' ');
    return escapeHtmlText(cut);
}

// A control counts as placed when x + y is nonzero; one at (0,0) gets no pace.
bool hasPosition(const ControlPointRecord& c) {
    return c.x + c.y != 0;
}

class BreakdownWriter {
public:
    explicit BreakdownWriter(const Competition& competition) : m_competition(competition) {}

    void runner(const ScoredRunner& scored, const RaceTimeRules& rules) {
        const RunnerRecord& r = scored.runner;
        m_out += line("<hr>\r\n№ %d, %s\r\n", r.bib, escapeHtmlText(fieldText(r.name)).c_str());
        if (const ClubRecord* club = m_competition.findClub(r.clubId)) {
            m_out += line("Коллектив: %s\r\n", escapeHtmlText(fieldText(club->name)).c_str());
        }
        m_out += line("Старт: %s\r\n", timeText(r.startTime).c_str());
        m_out +=
            line(" № номер %-20.20s  %-8s %-8s  очки \r\n", utf8ToCp1251("наименование").c_str(),
                 utf8ToCp1251("время").c_str(), utf8ToCp1251("сплит").c_str());
        punches(scored);
        // The finish split runs from the last punch, or from the start when the card had no
        // punches.
        const std::uint32_t lastTime =
            scored.score.steps.empty() ? r.startTime : scored.score.steps.back().time;
        m_out += line("Финиш:    %-8s %-8s\r\n", timeText(r.finishTime).c_str(),
                      timeText(r.finishTime - lastTime).c_str());
        // Without a finish runningTime is nullopt, so the result shows as time 0.
        const std::string resultText = timeText(scored.runningTime.value_or(0));
        m_out +=
            line("Результат :%-8s, набрано очков: %d\r\n", resultText.c_str(), scored.score.total);
        penalty(scored.final, rules, resultText);
    }

    std::string take() { return std::move(m_out); }

private:
    // Two references move through the card: previousTime for the split column (start, then each
    // punch), and from/fromTime for pace, which only advance to placed controls.
    void punches(const ScoredRunner& scored) {
        const auto& steps = scored.score.steps;
        std::uint32_t previousTime = scored.runner.startTime;
        // Pace is measured from the last control with a position, at first the first punch's.
        const ControlPointRecord* from = steps.empty() ? nullptr : &control(steps.front().code);
        std::uint32_t fromTime = steps.empty() ? 0 : steps.front().time;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const ScoreStep& step = steps[i];
            const ControlPointRecord& c = control(step.code);
            const std::string head =
                line("%3d (%3d) %s %-8s %-8s %-5s", static_cast<int>(i + 1), step.code,
                     column(fieldText(c.name), 20).c_str(), timeText(step.time).c_str(),
                     timeText(step.time - previousTime).c_str(), step.note.c_str());
            const std::string stopwatch =
                step.startsStopwatch ? utf8ToCp1251("Секундомер запущен") : std::string();
            // The difference is taken as signed 32 bits, so a punch earlier than the reference
            // gives a negative leg; times are hundredths, so 12000 becomes 120 seconds.
            const double seconds =
                static_cast<double>(static_cast<std::int32_t>(step.time - fromTime)) / 100.0;
            const double metres =
                hasPosition(c) ? std::hypot(double(c.x) - from->x, double(c.y) - from->y) : 0.0;
            // The first punch is measured against itself, so its seconds and metres are 0 and it
            // shows no pace. Example: 1000 m in 300 s gives 5.00 min/km and 12.00 km/h.
            if (hasPosition(c) && seconds != 0 && metres != 0) {
                const double pace = seconds / 60 / (metres / 1000);
                const double speed = metres * 3.6 / seconds;
                m_out +=
                    head + line(" %6.2f мин/км %6.2f км/час %s", pace, speed, stopwatch.c_str());
            } else {
                m_out += head + line("                           %s", stopwatch.c_str());
            }
            // The basket total is shown only while points are waiting in it.
            if (step.basketAfter != 0) m_out += line("в корзине:%d", step.basketAfter);
            m_out += "\r\n";
            // Unplaced controls leave the pace reference alone, so the next placed control is
            // measured from the last placed one.
            if (hasPosition(c)) {
                from = &c;
                fromTime = step.time;
            }
            previousTime = step.time;
        }
    }

    void penalty(const FinalScore& final, const RaceTimeRules& rules,
                 const std::string& resultText) {
        // Nothing is written within the race time. Over the extra time everything is lost;
        // otherwise the per-minute rate and the deducted total come before the final line.
        if (!final.overRaceTime) return;
        if (final.overExtraTime) {
            m_out += line("ПРЕВЫШЕНО ШТРАФУЕМОЕ И КОНТРОЛЬНОЕ ВРЕМЯ! Наказание: Очки = 0\r\n");
        } else {
            m_out += line(
                "ПРЕВЫШЕНО КОНТРОЛЬНОЕ ВРЕМЯ! Наказание: %d очков за каждую полную и неполную "
                "минуту,\r\n",
                rules.pointsPerMinute);
            m_out += line("                             всего: -%d очков\r\n", final.penalty);
        }
        m_out += line("Окончательный результат :%-8s, итого очков: %d\r\n", resultText.c_str(),
                      final.points);
    }

    // Punch codes index controlPoints directly.
    const ControlPointRecord& control(int code) const {
        return m_competition.controlPoints[static_cast<std::size_t>(code)];
    }

    const Competition& m_competition;
    std::string m_out;
};

}  // namespace

// Works byte by byte, e.g. a<"b" becomes a&lt;&quot;b&quot;.
std::string escapeHtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The writer runs inside computeScores, so runners appear in computation order: readouts in table
// order, and holders of one card in slot order. When a points table is missing, the computation
// stops and the html holds only the runners written before it.
ScoreBreakdown buildScoreBreakdown(Competition& competition, const BonusLegs& legs,
                                   PointsTableSource& tables) {
    BreakdownWriter writer(competition);
    // Read here only for the penalty text; computeScores derives the same rules from the same
    // settings.
    const RaceTimeRules rules = RaceTimeRules::of(competition.settings);
    ScoreBreakdown breakdown;
    breakdown.run = computeScores(competition, legs, tables, [&](const ScoredRunner& scored) {
        writer.runner(scored, rules);
    });
    breakdown.html = "<html><pre>\r\n" + writer.take() + "\r\n</pre></html>";
    return breakdown;
}

}  // namespace kestrelon
