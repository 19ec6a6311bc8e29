/*
 * Reads and stores the runner filter in the event settings, tests runners against it, and runs the
 * search that rearranges the Runners slot table. searchRunners loads the filter from the settings
 * block and builds a category-to-course map. It then tests each runner on its own fields and on
 * its category's course. Passing runners go to the front slots and failing ones to the back, after
 * which the front group is sorted and the Runners view reset before one commit. passesFilter gives
 * the same test for a single runner, using a linear category look-up instead of the map.
 */
#include "core/tables/RunnerFilter.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/services/Random.h"

namespace kestrelon {

RunnerFilter RunnerFilter::fromSettings(const EventSettings& s) {
    RunnerFilter f;
    f.categoryId = s.filterCategoryId;
    f.clubId = s.filterClubId;
    f.courseId = s.filterCourseId;
    // Any stored value outside 0 to 2 falls back to Any; for example, 5 gives Any.
    f.mark = s.filterMark >= 0 && s.filterMark <= 2 ? static_cast<MarkFilter>(s.filterMark)
                                                    : MarkFilter::Any;
    f.heat = s.filterHeat;
    // Keys at or above kRunnerSortKeyCount, such as 7, fall back to sorting by name.
    f.sortKey = s.filterSortKey < kRunnerSortKeyCount ? static_cast<RunnerSortKey>(s.filterSortKey)
                                                      : RunnerSortKey::Name;
    return f;
}

// This reverses fromSettings, and each field is cast down to the width of its settings field.
void RunnerFilter::storeIn(EventSettings& s) const {
    s.filterCategoryId = static_cast<std::int16_t>(categoryId);
    s.filterClubId = static_cast<std::int16_t>(clubId);
    s.filterCourseId = static_cast<std::int16_t>(courseId);
    s.filterMark = static_cast<std::int16_t>(mark);
    s.filterHeat = static_cast<std::int16_t>(heat);
    s.filterSortKey = static_cast<std::uint8_t>(sortKey);
}

namespace {

// Everything but the course test, which needs the runner's category.
bool passesOwnFields(const RunnerRecord& r, const RunnerFilter& f) {
    // A zero category, club or heat in the filter skips that test, and the mark test is skipped
    // only for Any.
    if (f.categoryId != 0 && f.categoryId != r.categoryId) return false;
    if (f.clubId != 0 && f.clubId != r.clubId) return false;
    if (f.mark == MarkFilter::MarkedOnly && !r.marked) return false;
    if (f.mark == MarkFilter::UnmarkedOnly && r.marked) return false;
    if (f.heat != 0 && static_cast<std::uint32_t>(f.heat) != r.heat) return false;
    return true;
}

// Category id -> course id of the first category with that id, as the linear look-up finds it.
std::unordered_map<int, int> courseByCategory(const Competition& c) {
    std::unordered_map<int, int> map;
    for (const CategoryRecord& category : c.categories) map.emplace(category.id, category.courseId);
    return map;
}

// With a course set, a runner whose category is not in the map fails, as passesFilter fails it
// when findCategory finds none.
bool passesCourse(const std::unordered_map<int, int>& courses, const RunnerRecord& r, int courseId) {
    if (courseId == 0) return true;
    const auto it = courses.find(r.categoryId);
    return it != courses.end() && it->second == courseId;
}

}  // namespace

bool passesFilter(const Competition& c, const RunnerRecord& r, const RunnerFilter& f) {
    if (!passesOwnFields(r, f)) return false;
    if (f.courseId == 0) return true;
    const CategoryRecord* category = c.findCategory(r.categoryId);
    return category && category->courseId == f.courseId;
}

void sortRunners(Competition& c, RunnerSortKey key) {
    auto text = [](const auto& field) { return fieldText(field); };
    switch (key) {
        case RunnerSortKey::Name:
            c.runners.sort([&](const RunnerRecord& a, const RunnerRecord& b) { return text(a.name) < text(b.name); });
            return;
        case RunnerSortKey::Bib:
            c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.bib < b.bib; });
            return;
        case RunnerSortKey::StartTime:
            c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.startTime < b.startTime; });
            return;
        case RunnerSortKey::CardNumber:
            c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.cardNumber < b.cardNumber; });
            return;
        case RunnerSortKey::BirthYear:
            c.runners.sort([](const RunnerRecord& a, const RunnerRecord& b) { return a.birthYear < b.birthYear; });
            return;
        // For example, a clubs table holding ids 7 then 3 ranks club 7 as 0 and club 3 as 1, and a
        // runner of club 9 gets -1, so the order is 9, 7, 3.
        case RunnerSortKey::Club: {
            // Clubs sort by their position in the clubs table; a missing club comes first.
            std::unordered_map<int, int> position;
            int slot = 0;
            // emplace keeps the first position when a club id repeats.
            for (const ClubRecord& club : c.clubs) position.emplace(club.id, slot++);
            auto of = [&](const RunnerRecord& r) {
                const auto it = position.find(r.clubId);
                return it == position.end() ? -1 : it->second;
            };
            c.runners.sort([&](const RunnerRecord& a, const RunnerRecord& b) { return of(a) < of(b); });
            return;
        }
        case RunnerSortKey::Comment:
            c.runners.sort([&](const RunnerRecord& a, const RunnerRecord& b) { return text(a.comment) < text(b.comment); });
            return;
    }
}

void searchRunners(Document& document, RandomGenerator& random) {
    Competition& c = document.competition();
    const RunnerFilter filter = RunnerFilter::fromSettings(c.settings);
    const auto courses = courseByCategory(c);
    // The table is packed first so the runners lie in slots 0 to count-1, which the loop walks.
    c.runners.pack();
    const int count = c.runners.count();
    std::vector<std::unique_ptr<RunnerRecord>> passing;
    std::vector<std::unique_ptr<RunnerRecord>> failing;
    passing.reserve(static_cast<std::size_t>(count));
    for (int slot = 0; slot < count; ++slot) {
        // One value is drawn per runner, whether or not it passes, before it is taken from its
        // slot.
        random.next();
        std::unique_ptr<RunnerRecord> r = c.runners.take(slot);
        const bool pass = passesOwnFields(*r, filter) && passesCourse(courses, *r, filter.courseId);
        (pass ? passing : failing).push_back(std::move(r));
    }
    // Failing runners fill the table from its last slot backwards; the passing ones stay packed.
    int back = RunnerTable::kCapacity - 1;
    // For example, with five runners of which two fail, the first failing runner lands in the very
    // last slot and the second just before it. The three passing runners take slots 0 to 2, and
    // the slots between stay empty.
    for (auto& r : failing) c.runners.put(back--, std::move(r));
    int front = 0;
    for (auto& r : passing) c.runners.put(front++, std::move(r));
    random.next();
    // The sort runs after both groups are placed, so it orders only the passing runners in slots 0
    // to 2 of that example.
    sortRunners(c, filter.sortKey);
    c.view.mode = ViewMode::Runners;
    // Both rows go to 0 so the view opens at the first passing runner.
    c.view.currentRow[ViewMode::Runners] = 0;
    c.view.firstRow[ViewMode::Runners] = 0;
    document.commit(Change().touch(TableKind::Runners).touchView());
}

void drawBeforeFilterDialog(RandomGenerator& random) { random.next(); }

}  // namespace kestrelon
