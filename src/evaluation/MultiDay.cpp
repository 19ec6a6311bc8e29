#include "evaluation/MultiDay.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "evaluation/Points.h"

namespace kestrelon {
namespace {

constexpr int kFoxLimit = 255;

// A day's time for totals and places: a day never read (0) counts as no result.
std::uint32_t dayTime(std::uint32_t stage) {
    const std::uint32_t time = stageTime(stage);
    return time == 0 ? kNoStageResult : time;
}

// One day's ranking value: smaller is better. ARDF ranks more controls first, then time; a day
// that is not valid keeps its 24 or 25 hours behind every valid one.
std::uint32_t dayKey(std::uint32_t stage, bool ardf) {
    if (!ardf) return dayTime(stage);
    const int foxes = stageValid(stage) ? stageFoxes(stage) : 0;
    return static_cast<std::uint32_t>(kFoxLimit - foxes) << 24 | dayTime(stage);
}

// Sections in category order and the runners with a start number of each, in table order.
std::vector<MultiDaySection> collectSections(const Competition& c, bool allCategories) {
    std::vector<MultiDaySection> sections;
    std::unordered_map<int, std::size_t> sectionOf;
    if (allCategories) {
        sections.push_back({0, lang(row::kWithoutCategories), {}, 0});
    } else {
        for (const CategoryRecord& category : c.categories) {
            if (sectionOf.contains(category.id)) continue;  // the first category with an id counts
            sectionOf.emplace(category.id, sections.size());
            sections.push_back({category.id, std::string(fieldText(category.name)), {}, 0});
        }
    }
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        if (r.bib == 0) return;
        MultiDaySection* section = &sections[0];
        if (!allCategories) {
            const auto found = sectionOf.find(r.categoryId);
            if (found == sectionOf.end()) return;
            section = &sections[found->second];
        }
        // The day slots are copied once: the ranking then stays in this section's memory.
        MultiDayRunner m{.slot = slot, .bib = r.bib};
        std::copy(std::begin(r.stageResults), std::end(r.stageResults), m.stages.begin());
        section->runners.push_back(m);
    });
    std::erase_if(sections, [](const MultiDaySection& s) { return s.runners.empty(); });
    return sections;
}

// Day places and points of one chosen day in one section: the runners sorted by their day key
// once, equal keys sharing the place of the first of them.
void rankDay(MultiDaySection& section, int day, const MultiDayOptions& o) {
    std::vector<std::uint64_t> keyed;
    keyed.reserve(section.runners.size());
    for (std::size_t i = 0; i < section.runners.size(); ++i) {
        keyed.push_back(std::uint64_t{dayKey(section.runners[i].stages[day], o.ardf)} << 32 | i);
    }
    std::sort(keyed.begin(), keyed.end());
    const std::uint32_t first = keyed.empty() ? 0 : section.runners[keyed.front() & 0xFFFFFFFFu].stages[day];
    const std::uint32_t winner = stageValid(first) ? stageTime(first) : 0;  // without ARDF the smallest time
    std::uint32_t better = 0;
    for (std::size_t j = 0; j < keyed.size(); ++j) {
        if (j > 0 && keyed[j] >> 32 != keyed[j - 1] >> 32) better = static_cast<std::uint32_t>(j);
        MultiDayRunner& m = section.runners[keyed[j] & 0xFFFFFFFFu];
        const std::uint32_t stage = m.stages[day];
        m.total += dayTime(stage);
        if (!stageValid(stage)) {
            m.dayPlace[day] = kIncompletePlace + better;
            m.complete = false;
            continue;
        }
        m.dayPlace[day] = better + 1;
        m.placeSum += better + 1;
        m.foxes += stageFoxes(stage);
        if (!o.ardf) m.dayPoints[day] = formulaPoints(stageTime(stage), winner, o.formulaA, o.formulaB, 1);
        m.points += m.dayPoints[day];
    }
}

using OrderKey = std::tuple<bool, std::int64_t, std::int64_t, std::int64_t>;

// The sort key without the table order; equal keys share a place.
OrderKey orderKey(const MultiDayRunner& m, const MultiDayOptions& o) {
    const std::int64_t time = o.ardf ? -static_cast<std::int64_t>(m.foxes) * (std::int64_t{1} << 32) + m.total
                                     : std::int64_t{m.total};
    switch (o.order) {
        case MultiDayOrder::Places:
            return {!m.complete, m.placeSum, time, 0};
        case MultiDayOrder::Points:
            if (!o.ardf) return {m.points == 0, -m.points, m.total, m.placeSum};
            [[fallthrough]];
        case MultiDayOrder::Time:
            break;
    }
    return {!m.complete, time, m.placeSum, 0};
}

bool ranked(const MultiDayRunner& m, const MultiDayOptions& o) {
    return o.order == MultiDayOrder::Points && !o.ardf ? m.points > 0 : m.complete;
}

}  // namespace

int MultiDayOptions::chosenDays() const { return static_cast<int>(std::count(days.begin(), days.end(), true)); }

std::vector<MultiDaySection> multiDayStandings(const Competition& c, const MultiDayOptions& o) {
    std::vector<MultiDaySection> sections = collectSections(c, o.allCategories);
    for (MultiDaySection& section : sections) {
        for (MultiDayRunner& m : section.runners) m.complete = true;
        for (int day = 0; day < kMultiDayCount; ++day) {
            if (o.days[static_cast<std::size_t>(day)]) rankDay(section, day, o);
        }
        std::vector<std::pair<OrderKey, std::size_t>> keyed;
        keyed.reserve(section.runners.size());
        for (std::size_t i = 0; i < section.runners.size(); ++i) {
            MultiDayRunner& m = section.runners[i];
            if (!m.complete) m.placeSum = kIncompletePlace + static_cast<std::uint32_t>(m.bib);
            if (m.complete && (section.leaderTotal == 0 || m.total < section.leaderTotal)) section.leaderTotal = m.total;
            keyed.emplace_back(orderKey(m, o), i);
        }
        std::sort(keyed.begin(), keyed.end());  // the index keeps table order among equals
        std::vector<MultiDayRunner> ordered;
        ordered.reserve(keyed.size());
        int position = 0;
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            MultiDayRunner m = section.runners[keyed[i].second];
            if (ranked(m, o)) {
                const bool tie = i > 0 && keyed[i - 1].first == keyed[i].first;
                position = tie ? position : static_cast<int>(i) + 1;
                m.position = position;
            }
            ordered.push_back(m);
        }
        section.runners = std::move(ordered);
    }
    return sections;
}

void storeMultiDayFields(Competition& c, const std::vector<MultiDaySection>& sections) {
    for (const MultiDaySection& section : sections) {
        for (const MultiDayRunner& m : section.runners) {
            RunnerRecord& r = c.runners[m.slot];
            for (int day = 0; day < kMultiDayCount - 1; ++day) {
                if (m.dayPlace[day] == 0) continue;
                (day < 2 ? r.dayPlace12[day] : r.dayPlace3to9[day - 2]) = m.dayPlace[day];
            }
            r.multiDayTotal = m.total;
            r.foxCount = m.placeSum;
        }
    }
}

}  // namespace kestrelon
