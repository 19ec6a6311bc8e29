#include "evaluation/CourseLookup.h"

#include <cstdlib>
#include <string>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/services/Operator.h"

namespace kestrelon {

void reportNoSuchCategory(Operator& op) {
    static const std::string text = utf8ToCp1251("Нет такой группы !");
    op.message(text);
}

void reportNoSuchCourse(Operator& op) {
    static const std::string text = utf8ToCp1251("Нет такой дистанции !");
    op.message(text);
}

const CourseRecord* categoryCourse(const Competition& competition, const RunnerRecord& runner,
                                   Operator* op) {
    const CategoryRecord* category = competition.findCategory(runner.categoryId);
    if (!category) {
        if (op) reportNoSuchCategory(*op);
        return nullptr;
    }
    const CourseRecord* course = competition.findCourse(category->courseId);
    if (!course && op) reportNoSuchCourse(*op);
    return course;
}

namespace {
// A course name as a number: the decimal prefix after leading blanks, 0 when there is none.
long nameAsNumber(const CourseRecord& course) {
    const std::string name(fieldText(course.name));
    return std::strtol(name.c_str(), nullptr, 10);
}
}  // namespace

const CourseRecord* courseNamedAsBib(const Competition& competition, int bib, Operator* op) {
    const CourseRecord* found = nullptr;
    // A runner without a number must not match every course whose name is not a number.
    if (bib != 0) {
        for (const CourseRecord& course : competition.courses) {
            if (nameAsNumber(course) == bib) found = &course;
        }
    }
    if (!found && op) reportNoSuchCourse(*op);
    return found;
}

}  // namespace kestrelon
