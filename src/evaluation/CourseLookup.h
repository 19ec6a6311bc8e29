#pragma once
// Which course a runner's card is checked against: the category's course, or the course named
// by the runner's start number. Missing records are reported with the fixed texts
// "Нет такой группы !" and "Нет такой дистанции !".

#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Operator;

void reportNoSuchCategory(Operator& op);
void reportNoSuchCourse(Operator& op);

// The course of the runner's category; nullptr when the category or its course is missing.
// With op the missing record is reported; without it the look-up is silent.
const CourseRecord* categoryCourse(const Competition& competition, const RunnerRecord& runner,
                                   Operator* op);

// The course whose name, read as a decimal number, equals bib (the last one in table order when
// several do); nullptr for bib 0 or when none matches. With op a miss is reported.
const CourseRecord* courseNamedAsBib(const Competition& competition, int bib, Operator* op);

}  // namespace kestrelon
