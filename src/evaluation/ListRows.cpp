/*
 * Turns competition tables into the text cells of the main list. listHeader gives the column
 * titles of a mode from a fixed table. A ListRowSource built for one screen answers row() for each
 * slot by passing it to the row builder of its mode. Its constructor works out the look-ups that
 * many rows share from firstRow and rowCount, so it should be built for the rows that are then
 * painted. A row outside that range still paints, but it may lack its place or its card owner.
 * Each builder adds its cells left to right through add(), and format() and field() turn numbers
 * and fixed-width fields into text.
 */
#include "evaluation/ListRows.h"

#include <cstdio>
#include <set>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"
#include "core/tables/ViewNavigation.h"
#include "evaluation/LiveStandings.h"
#include "evaluation/ReadoutSummary.h"
#include "evaluation/ResultRefresh.h"
#include "timing/FinishWarnings.h"

namespace kestrelon {

namespace {

// Formats into a 64-byte stack buffer. snprintf cuts anything longer to 63 characters plus the
// terminator, and the string is taken up to the first null.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

std::string number(long long value) { return std::to_string(value); }

// Each row builder calls this with ascending x, so the cells of a row come out left to right.
void add(ListRow& out, int x, std::string text, CellStyle style = CellStyle::Plain) {
    out.push_back(ListCell{x, std::move(text), style});
}

// An unmarked record gets no cell at all, not an empty cell at x 10.
void addMark(ListRow& out, bool marked) {
    if (marked) add(out, 10, "\xbb");  // "»"
}

// Accepts only a character array, not a pointer, and copies fieldText's text into an owned string.
template <std::size_t N>
std::string field(const char (&f)[N]) { return std::string(fieldText(f)); }

}  // namespace

// Each column gives a language row id or, when fixed is set, a literal title, with its x in list
// units. The outer array is indexed by viewModeNumber, and its two empty vectors give an empty
// header. The x values match those the row builders use: in finish mode the bib sits at 170 and
// the name at 210.
ListRow listHeader(ViewMode mode) {
    struct Column { int text; const char* fixed; int x; };
    static const std::vector<Column> kColumns[] = {
        {{94, nullptr, 20}, {116, nullptr, 70}, {56, nullptr, 270}, {264, nullptr, 320}, {117, nullptr, 370},
         {120, nullptr, 440}, {376, nullptr, 590}, {123, nullptr, 630}, {294, nullptr, 700}, {124, nullptr, 850}},
        {{94, nullptr, 20}, {120, nullptr, 70}, {170, nullptr, 220}, {295, nullptr, 370}, {296, nullptr, 420},
         {297, nullptr, 470}},
        {{94, nullptr, 20}, {117, nullptr, 70}, {559, nullptr, 120}, {560, nullptr, 170}, {561, nullptr, 220},
         {562, nullptr, 270}, {102, nullptr, 320}, {104, nullptr, 370}, {105, nullptr, 420}, {106, nullptr, 470},
         {295, nullptr, 520}, {296, nullptr, 570}, {297, nullptr, 620}},
        {{94, nullptr, 20}, {102, nullptr, 70}, {104, nullptr, 170}, {105, nullptr, 220}, {106, nullptr, 270},
         {295, nullptr, 320}, {296, nullptr, 370}, {297, nullptr, 420}, {117, nullptr, 470}},
        {{row::kChannelColumn, nullptr, 0}, {104, nullptr, 20}, {-1, "+", 40}, {94, nullptr, 50}, {298, nullptr, 90},
         {376, nullptr, 170}, {116, nullptr, 210}, {56, nullptr, 390}, {120, nullptr, 440}, {441, nullptr, 560},
         {334, nullptr, 640}, {348, nullptr, 710}, {117, nullptr, 770}},
        {{94, nullptr, 0}, {124, nullptr, 40}, {123, nullptr, 110}, {298, nullptr, 180}, {141, nullptr, 250},
         {116, nullptr, 330}, {243, nullptr, 530}},
        {},
        {{104, nullptr, 20}, {117, nullptr, 70}, {row::kXColumn, nullptr, 120}, {row::kYColumn, nullptr, 170}, {215, nullptr, 230},
         {434, nullptr, 300}, {411, nullptr, 350}},
        {},
    };
    ListRow header;
    for (const Column& column : kColumns[viewModeNumber(mode)]) {
        // A fixed literal wins over the language lookup, so its text id of -1 is never read.
        add(header, column.x, column.fixed ? std::string(column.fixed) : lang(column.text));
    }
    return header;
}

void refreshBeforePaint(Competition& c, ViewMode mode, int firstRow, int rowCount) {
    // The indexes and counters are kept by the document's commit; only shown runners are tidied.
    if (mode != ViewMode::Runners) return;
    // at() gives null for a slot without a runner, and such slots are skipped.
    for (int slot = firstRow; slot < firstRow + rowCount; ++slot) {
        RunnerRecord* r = c.runners.at(slot);
        if (!r) continue;
        // An out-of-range club id or rank is cleared here, before runnerRow passes it to findClub
        // and qualificationName.
        if (r->clubId > 9999) r->clubId = 0;
        if (r->rank > 12) r->rank = 0;
    }
}

// The status is checked first, so a runner with no result still shows its status word. Any status
// other than the three named falls to the disqualified word. For StatusOk, a crossing before the
// start wins over the time, and the time shows only when both result and finish time are set;
// otherwise the cell is empty.
std::string resultText(const RunnerRecord& r, int precision) {
    switch (r.status) {
        case StatusOk:
            if (finishedBeforeStart(r)) return beforeStartText();
            return r.result != 0 && r.finishTime != 0 ? timeToText(r.result, precision) : std::string();
        case StatusDidNotFinish: return lang(row::kDidNotFinish);
        case StatusDidNotStart: return lang(row::kDidNotStart);
        default: return lang(row::kDisqualified);
    }
}

std::string beforeStartText() { return lang(row::kBeforeStart); }

// The divisors make behind a count of hundredths of a second. 12345 gives 2 minutes, and 123 % 60
// gives 3 seconds, so it prints as "  2:03". From 60,000,000 up, which is more than 9999 minutes,
// the text is ">9999".
std::string behindText(std::uint32_t behind) {
    // The column holds seven characters and a blank; no gap of one day's results comes near.
    constexpr std::uint32_t kMaxMinutes = 9999;
    if (behind / 6000 > kMaxMinutes) return ">" + std::to_string(kMaxMinutes);
    return format("%3u:%02u", behind / 6000, behind / 100 % 60);
}

// A precision setting above 2 falls back to 0.
ListRowSource::ListRowSource(const Competition& c, ViewMode mode, int firstRow, int rowCount, FinishTyping typing)
    : m_competition(c), m_mode(mode), m_precision(c.settings.timePrecision <= 2 ? c.settings.timePrecision : 0),
      m_typing(typing) {
    // Only runners on the finish rows on screen decide which categories get standings. An empty
    // set would make LiveStandings rank every category, so nothing is built then, and
    // finishRunnerCells shows only the lap count.
    if (mode == ViewMode::Finish) {
        std::set<int> categories;
        for (int slot = firstRow; slot < firstRow + rowCount; ++slot) {
            const FinishRecord* f = c.finish.at(slot);
            const RunnerRecord* r = f ? c.runnerByBib(f->bib) : nullptr;
            if (r) categories.insert(r->categoryId);
        }
        if (!categories.empty()) m_standings = std::make_unique<LiveStandings>(c, categories);
    }
    if (mode == ViewMode::Readouts) {
        // The runner carrying each card on screen: the first in table order, as at filing.
        for (int slot = firstRow; slot < firstRow + rowCount; ++slot) {
            // Card 0 is left out. emplace keeps a single entry for a card that was read out
            // several times.
            if (const ReadoutRecord* r = c.readouts.at(slot); r && r->cardNumber != 0)
                m_runnerOfCard.emplace(r->cardNumber, nullptr);
        }
        // One pass over the whole runner table gives each card its first holder. Later runners
        // with the same card leave that entry alone.
        for (const RunnerRecord& runner : c.runners) {
            const auto it = m_runnerOfCard.find(static_cast<std::int32_t>(runner.cardNumber));
            if (it != m_runnerOfCard.end() && !it->second) it->second = &runner;
        }
    }
    if (mode == ViewMode::Courses) {
        // Names are joined with single spaces in category table order. A course with no category
        // gets no entry and no cell.
        for (const CategoryRecord& category : c.categories) {
            std::string& names = m_categoriesOfCourse[category.courseId];
            if (!names.empty()) names += ' ';
            names += fieldText(category.name);
        }
    }
}

ListRowSource::~ListRowSource() = default;

// Clears out first, so a reused row never keeps cells of the previous slot. A mode without a
// builder leaves it empty.
void ListRowSource::row(int slot, ListRow& out) const {
    out.clear();
    switch (m_mode) {
        case ViewMode::Runners:
            if (const RunnerRecord* r = m_competition.runners.at(slot)) runnerRow(slot, *r, out);
            return;
        case ViewMode::Clubs: clubRow(slot, out); return;
        case ViewMode::Categories: categoryRow(slot, out); return;
        case ViewMode::Courses: courseRow(slot, out); return;
        case ViewMode::Finish: finishRow(slot, out); return;
        case ViewMode::Readouts: readoutRow(slot, out); return;
        case ViewMode::ControlPoints: controlPointRow(slot, out); return;
        default: return;
    }
}

// Rows are numbered from 1. The name is padded and cut to 25 characters. Birth year, bib, heat and
// card cells are left out when zero, so those columns stay blank. A card number gets the OwnCard
// style when the fee flags carry kFeeOwnCard.
void ListRowSource::runnerRow(int slot, const RunnerRecord& r, ListRow& out) const {
    addMark(out, r.marked);
    add(out, 20, format("%4d", slot + 1));
    add(out, 70, format("%-25.25s", field(r.name).c_str()));
    add(out, 270, std::string(qualificationName(r.rank)));
    if (r.birthYear != 0) add(out, 320, format("%4d", r.birthYear));
    if (const CategoryRecord* category = m_competition.findCategory(r.categoryId)) add(out, 370, field(category->name));
    if (const ClubRecord* club = m_competition.findClub(r.clubId)) add(out, 440, field(club->name));
    if (r.bib != 0) add(out, 590, number(r.bib));
    add(out, 630, timeToText(r.startTime, m_precision));
    if (r.heat != 0) add(out, 700, number(r.heat));
    if (r.outOfCompetition) add(out, 720, lang(row::kOutOfCompetitionMark));
    if (r.individual) add(out, 750, lang(row::kIndividualMark));
    if (r.feeFlags & kFeeReduced) add(out, 800, lang(row::kReducedFeeMark));
    if (r.cardNumber != 0) {
        add(out, 850, number(r.cardNumber), (r.feeFlags & kFeeOwnCard) ? CellStyle::OwnCard : CellStyle::Plain);
    }
    add(out, 920, field(r.comment));
}

void ListRowSource::clubRow(int slot, ListRow& out) const {
    // The counters are read as stored on the club record; nothing is recounted here.
    const ClubRecord* club = m_competition.clubs.at(slot);
    if (!club) return;
    addMark(out, club->marked);
    add(out, 20, format("%4d", slot + 1));
    add(out, 70, field(club->name));
    add(out, 220, field(club->representative));
    add(out, 370, number(club->runnerCount));
    add(out, 420, number(club->markedCount));
    add(out, 470, number(club->finisherCount));
}

void ListRowSource::categoryRow(int slot, ListRow& out) const {
    const CategoryRecord* category = m_competition.categories.at(slot);
    if (!category) return;
    addMark(out, category->flags & kCategoryMarked);
    add(out, 20, format("%4d", slot + 1));
    add(out, 70, field(category->name));
    add(out, 120, number(category->feeRentReduced));
    add(out, 170, number(category->feeRentNormal));
    add(out, 220, number(category->feeOwnReduced));
    add(out, 270, number(category->feeOwnNormal));
    // The course cells appear only when the category's course exists. The counters after them keep
    // their x either way.
    if (const CourseRecord* course = m_competition.findCourse(category->courseId)) {
        add(out, 320, field(course->name));
        add(out, 370, number(course->controlCount));
        add(out, 420, number(course->lengthM));
        add(out, 470, number(course->climbM));
    }
    add(out, 520, number(category->runnerCount));
    add(out, 570, number(category->markedCount));
    add(out, 620, number(category->finisherCount));
}

void ListRowSource::courseRow(int slot, ListRow& out) const {
    const CourseRecord* course = m_competition.courses.at(slot);
    if (!course) return;
    addMark(out, course->marked);
    add(out, 20, format("%4d", slot + 1));
    add(out, 70, field(course->name));
    add(out, 170, number(course->controlCount));
    add(out, 220, number(course->lengthM));
    add(out, 270, number(course->climbM));
    add(out, 320, number(course->runnerCount));
    add(out, 370, number(course->markedCount));
    add(out, 420, number(course->finisherCount));
    const auto names = m_categoriesOfCourse.find(course->id);
    if (names != m_categoriesOfCourse.end()) add(out, 470, names->second);
}

// On the typing row, the typed number takes the place of the stored bib. That row gets no runner
// cells, because the bib in the record is not the one being typed.
void ListRowSource::finishRow(int slot, ListRow& out) const {
    const bool typing = slot == m_typing.row;
    const FinishRecord* f = m_competition.finish.at(slot);
    if (!f) {
        // The row below the list can receive a typed number before it holds an entry.
        if (typing) add(out, 170, number(m_typing.number), CellStyle::Typing);
        return;
    }
    // The top eight bits of time fill the first column, and the low seven bits of source fill the
    // second. The mark bit adds a "+" at 40.
    add(out, 0, format("%3u", f->time >> 24));
    add(out, 20, number(f->source & 0x7F));
    if (f->source & kFinishMarkBit) add(out, 40, "+");
    add(out, 50, format("%4d", slot + 1));
    // Only the bits under kTimeMask form the time. A row whose time bits are zero shows no time.
    if ((f->time & kTimeMask) != 0) add(out, 90, timeToText(f->time, m_precision));
    if (typing) {
        add(out, 170, number(m_typing.number), CellStyle::Typing);
    } else if (f->bib & kFinishGateBit) {
        // A gate entry holds the inverse of its number in the low fifteen bits. Low bits 0x7FFE
        // invert to 1, and adding 1 gives "St    2". Such a row ends here, with no runner cells.
        add(out, 170, format("St %4d", (~f->bib & 0x7FFF) + 1));
        return;
    } else if (f->bib != 0) {
        // A nonzero bib gets the warning style when finishWarningAt reports any kind other than
        // None for this slot.
        const bool warned = finishWarningAt(m_competition, slot).kind != FinishWarning::Kind::None;
        add(out, 170, number(f->bib), warned ? CellStyle::Warning : CellStyle::Plain);
    }
    if (typing) return;
    // A bib of 0, or one that no runner holds, leaves the row without name and result.
    if (const RunnerRecord* r = m_competition.runnerByBib(f->bib)) finishRunnerCells(*r, out);
}

void ListRowSource::finishRunnerCells(const RunnerRecord& r, ListRow& out) const {
    add(out, 210, field(r.name));
    add(out, 390, std::string(qualificationName(r.rank)));
    if (const ClubRecord* club = m_competition.findClub(r.clubId)) add(out, 440, field(club->name));
    add(out, 560, resultText(r, m_precision));
    // Laps come from lapCount only for a bib below kMaxBib; otherwise they are 0.
    const int laps = r.bib < kMaxBib ? m_competition.lapCount[r.bib] : 0;
    const Standing s = m_standings ? m_standings->of(r) : Standing{};
    // With 2 laps and place 3 of 17 compared runners, the cell reads "(2) 3/17". An
    // out-of-competition runner with a valid time shows the place word before "/17". A runner
    // without a valid time shows only "(2)".
    if (s.ranked) {
        add(out, 640, format("(%d) %d/%d", laps, s.place, s.compared));
    } else if (s.hasTime && r.outOfCompetition) {
        add(out, 640, format("(%d) ", laps) + lang(row::kOutOfCompetitionPlace) + format("/%d", s.compared));
    } else {
        add(out, 640, format("(%d)", laps));
    }
    // The gap to the fastest of the group appears for every valid time, whether ranked or not.
    if (s.hasTime) add(out, 710, behindText(s.behind));
    if (const CategoryRecord* category = m_competition.findCategory(r.categoryId)) add(out, 770, field(category->name));
}

void ListRowSource::readoutRow(int slot, ListRow& out) const {
    const ReadoutRecord* r = m_competition.readouts.at(slot);
    if (!r) return;
    add(out, 0, format("%4d", slot + 1));
    add(out, 40, number(r->cardNumber));
    if (r->startTime != 0) add(out, 110, timeToText(r->startTime, m_precision));
    if (r->finishTime != 0) add(out, 180, timeToText(r->finishTime, m_precision));
    add(out, 250, number(r->punchCount));
    // The owner comes from the map built in the constructor. A card with no runner, or one outside
    // the rows given at construction, shows only the readout's own cells.
    const auto owner = m_runnerOfCard.find(r->cardNumber);
    if (owner == m_runnerOfCard.end() || !owner->second) return;
    add(out, 330, field(owner->second->name));
    add(out, 530, verdictWords(m_competition.settings, *owner->second));
}

void ListRowSource::controlPointRow(int slot, ListRow& out) const {
    // The slot is bounds-checked because controlPoints is indexed directly with [], not through
    // at().
    if (slot < 0 || slot >= kControlPointCount) return;
    const ControlPointRecord& cp = m_competition.controlPoints[static_cast<std::size_t>(slot)];
    // The first slot is labelled Start and the last Finish; the slots between show their number.
    add(out, 20, slot == 0 ? "Start" : slot == kControlPointCount - 1 ? "Finish" : number(slot));
    add(out, 70, number(cp.group));
    add(out, 120, number(cp.x));
    add(out, 170, number(cp.y));
    add(out, 230, number(cp.fixedPoints));
    // Mode 1 shows the change-group word, and every other mode shows the control word.
    add(out, 300, cp.mode == 1 ? lang(row::kChangeGroup) : lang(row::kControl));
    add(out, 350, field(cp.name));
}

}  // namespace kestrelon
