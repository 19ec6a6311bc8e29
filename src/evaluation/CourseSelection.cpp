/*
 * Picks a runner's course from the card's punches and applies it. firstFittingCourse scans the
 * courses in table order, and selectCourse then follows one of three paths. In the labyrinth mode,
 * labyrinthSelection renames the runner, sets the status, plays a sound and moves the runner, or
 * sends a runner without a course to category 0. With assignsCategory only the category and status
 * change. Otherwise the name is tagged with the course, and the status and sound follow the match.
 */
#include "evaluation/CourseSelection.h"

#include <cstdio>
#include <string>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/settings/DataFolder.h"
#include "core/text/FixedText.h"
#include "core/services/SoundPlayer.h"
#include "evaluation/PunchList.h"

namespace kestrelon {

namespace {

constexpr const char* kNoCourseMark = "---";
constexpr const char* kDsqCategoryName = "DSQ";

// "%-19.19s %4.4s": the old name cut or padded to 19 characters, then a short tag.
void tagName(RunnerRecord& runner, const std::string& tag) {
    const std::string old(fieldText(runner.name));
    char text[64];
    // Example: a 30-character name keeps its first 19 characters, followed by a space and at most
    // 4 characters of the tag, 24 characters in all.
    std::snprintf(text, sizeof text, "%-19.19s %4.4s", old.c_str(), tag.c_str());
    setFieldText(runner.name, text);
}

// The labyrinth form "%-15.15s Дист%4.4s" with the course name.
void tagNameWithCourse(RunnerRecord& runner, const CourseRecord& course) {
    static const std::string word = utf8ToCp1251("Дист");
    const std::string old(fieldText(runner.name));
    const std::string name(fieldText(course.name));
    char text[64];
    // Here the name is cut to 15 characters, which leaves room for the word and up to 4 characters
    // of the course name.
    std::snprintf(text, sizeof text, "%-15.15s %s%4.4s", old.c_str(), word.c_str(), name.c_str());
    setFieldText(runner.name, text);
}

void play(const CheckContext& context, bool good) {
    context.sound.play(dataFilePath(context.userSettings, good ? "ok.wav" : "bad.wav"));
}

// Runners without a fitting course in the labyrinth mode go to category 0, named "DSQ".
void ensureDsqCategory(Competition& competition, Operator& op) {
    if (competition.findCategory(0)) return;
    const int slot = competition.createRecord(TableKind::Categories, op);
    // When no record can be created, the runner still gets category 0, only without a category
    // record behind it.
    if (slot < 0) return;
    CategoryRecord& category = competition.categories[slot];
    category.id = 0;
    category.flags = kQualificationAny << 1;
    setFieldText(category.name, kDsqCategoryName);
}

// The first category that runs the course; the runner's category stays when there is none.
void moveToCourseCategory(const Competition& competition, RunnerRecord& runner,
                          const CourseRecord& course) {
    // Several categories may share a course; the first one in table order wins.
    for (const CategoryRecord& category : competition.categories) {
        if (category.courseId == course.id) {
            runner.categoryId = static_cast<std::int16_t>(category.id);
            return;
        }
    }
}

PunchCheckResult labyrinthSelection(const CheckContext& context, RunnerRecord& runner,
                                    const CourseRecord* course) {
    // Without a fitting course, the runner's name is marked, the status becomes a wrong punch and
    // the bad sound plays; the result has value 0.
    if (!course) {
        tagName(runner, kNoCourseMark);
        runner.status = StatusWrongPunch;
        runner.categoryId = 0;
        ensureDsqCategory(context.competition, context.op);
        play(context, false);
        return {};
    }
    tagNameWithCourse(runner, *course);
    runner.status = StatusOk;
    play(context, true);
    moveToCourseCategory(context.competition, runner, *course);
    return {1, course};
}

}  // namespace

const CourseRecord* firstFittingCourse(const Competition& competition, std::span<const Punch> punches) {
    for (const CourseRecord& course : competition.courses) {
        const auto controls = courseControls(course);
        // Courses with no controls are passed over.
        if (!controls.empty() && punchedInOrder(controls, punches)) return &course;
    }
    return nullptr;
}

PunchCheckResult selectCourse(const CheckContext& context, RunnerRecord& runner,
                              std::span<const Punch> punches, bool assignsCategory) {
    Competition& competition = context.competition;
    const CourseRecord* course = firstFittingCourse(competition, punches);
    // The labyrinth mode is checked first, so it takes precedence over assignsCategory.
    if (competition.settings.labyrinthCreate) return labyrinthSelection(context, runner, course);
    if (assignsCategory) {
        // In mode 6, a card that fits no course leaves the runner untouched: no rename, no status
        // and no sound.
        if (!course) return {};
        moveToCourseCategory(competition, runner, *course);
        runner.status = StatusOk;
        return {1, course};
    }
    tagName(runner, course ? std::string(fieldText(course->name)) : kNoCourseMark);
    runner.status = course ? StatusOk : StatusWrongPunch;
    play(context, course != nullptr);
    return course ? PunchCheckResult{1, course} : PunchCheckResult{};
}

}  // namespace kestrelon
