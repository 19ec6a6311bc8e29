/*
 * Builds the result-list sections, one per category or per course, in table order. One walk groups
 * the runners that have a result by group id. Each group is ranked by rankCollected and, when
 * asked, qualified using per-category rank counts. Each listed runner then gets its place, result,
 * lag and points texts. rankSections refreshes results first and, for an ARDF event, counts foxes;
 * sectionsOfRefreshed uses results as they stand.
 */
#include "evaluation/ResultSections.h"

#include <unordered_map>

#include "core/text/FixedText.h"
#include "evaluation/ArdfFoxes.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon {
namespace {

struct Group {
    int id = 0;
    std::string name;
    bool marked = false;
    // Null for course groups; qualification dereferences it, which is why qualification is limited
    // to sections by category.
    const CategoryRecord* category = nullptr;  // sections by category
};

std::vector<Group> groupsInTableOrder(const Competition& c, bool byCourse) {
    std::vector<Group> groups;
    if (byCourse) {
        for (const CourseRecord& course : c.courses) {
            groups.push_back({course.id, std::string(fieldText(course.name)), course.marked != 0, nullptr});
        }
    } else {
        for (const CategoryRecord& category : c.categories) {
            groups.push_back({category.id, std::string(fieldText(category.name)),
                              (category.flags & kCategoryMarked) != 0, &category});
        }
    }
    return groups;
}

// Slots with a result per group id, in table order: one walk over the runners for all groups.
std::unordered_map<int, std::vector<int>> runnersByGroup(const Competition& c, bool byCourse) {
    std::unordered_map<int, int> courseOfCategory;
    if (byCourse) {
        // try_emplace keeps the first category of a repeated id. By course, each runner is grouped
        // under its category's course.
        for (const CategoryRecord& category : c.categories) courseOfCategory.try_emplace(category.id, category.courseId);
    }
    std::unordered_map<int, std::vector<int>> slots;
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        // Runners without a result are left out of every section.
        if (r.result == 0) return;
        int group = r.categoryId;
        if (byCourse) {
            const auto it = courseOfCategory.find(r.categoryId);
            // By course, a runner whose category id has no entry is skipped.
            if (it == courseOfCategory.end()) return;
            group = it->second;
        }
        slots[group].push_back(slot);
    });
    return slots;
}

SectionRunner sectionRunner(const Competition& c, const PlacedRunner& placed, const ResultSection& section,
                            const RankOptions& options, const PointsRule& rule) {
    const RunnerRecord& r = c.runners[placed.slot];
    SectionRunner out;
    out.placed = placed;
    out.placeText = placeText(r, placed, options.kind);
    out.resultText = listResultText(c.settings, r);
    // The lag to the group's winner is computed only for runners with a correct status, and its
    // text also needs the time-lag option. Points are computed for every listed runner.
    if (r.status == StatusOk) {
        out.lag = timeLag(r, section.group.winnerTime);
        if (options.timeLag) out.lagText = timeLagText(out.lag, c.settings.timePrecision);
    }
    out.pointsText = points(c, placed, section.group.winnerTime, rule);
    return out;
}

}  // namespace

std::vector<ResultSection> sectionsOfRefreshed(const Competition& c, const RankOptions& options,
                                               const PointsTable* table) {
    std::vector<ResultSection> sections;
    auto slotsOf = runnersByGroup(c, options.byCourse);
    const PointsRule rule = pointsRuleFrom(options, table);
    // Qualification works only by category, since course groups carry no category record.
    const bool qualification = options.qualification && !options.byCourse;
    // Rank counts are computed only when qualification is on; otherwise an empty map stands in.
    const auto rankCounts = qualification ? countRanksByCategory(c) : std::unordered_map<int, RankCounts>{};
    const std::vector<Group> groups = groupsInTableOrder(c, options.byCourse);
    sections.reserve(groups.size());
    for (const Group& group : groups) {
        if (options.onlyMarked && !group.marked) continue;
        const auto it = slotsOf.find(group.id);
        // A group with no runner that has a result gets no section.
        if (it == slotsOf.end() || it->second.empty()) continue;
        ResultSection section;
        section.groupId = group.id;
        section.byCourse = options.byCourse;
        section.name = group.name;
        section.group = rankCollected(c, group.id, std::move(it->second), options);
        it->second.clear();  // a second group with the same id gets no runners twice
        if (qualification) {
            const auto counts = rankCounts.find(group.id);
            const RankCounts none{};
            section.qualification =
                qualify(c, *group.category, section.group, counts == rankCounts.end() ? &none : &counts->second);
        }
        section.runners.reserve(section.group.listed.size());
        for (std::size_t i = 0; i < section.group.listed.size(); ++i) {
            SectionRunner runner = sectionRunner(c, section.group.listed[i], section, options, rule);
            // The qualification holds one entry per listed runner in the same order, so index i
            // pairs them.
            if (section.qualification) runner.qualification = section.qualification->runners[i];
            section.runners.push_back(std::move(runner));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<ResultSection> rankSections(Competition& c, const BonusLegs& legs, RankOptions options, Operator& op,
                                        const PointsTable* table) {
    // runnersByGroup picks runners by result, so results must be refreshed before the sections are
    // built.
    refreshResults(c, legs);
    if (static_cast<EventKind>(c.settings.eventKind) == EventKind::Ardf) {
        countFoxes(c, op);
        // options is taken by value, so switching qualification off for an ARDF event leaves the
        // caller's options unchanged.
        options.qualification = false;
    }
    return sectionsOfRefreshed(c, options, table);
}

}  // namespace kestrelon
