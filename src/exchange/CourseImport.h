#pragma once
// Courses and control positions from course-setting programs: the OCAD 8 course text (one course
// per line) and the OCAD 9 course XML. A whole file is read into a plan first; only a plan that
// fits is applied, in one commit, so a failed import changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {

class Document;
class Operator;

// How the OCAD 8 import writes a relay number "2.1": 102 or 1002.
inline constexpr int kRelayFactorHundred = 100;
inline constexpr int kRelayFactorThousand = 1000;

// One control point's new name and position.
struct ControlPlacement {
    int code = 0;  // 0 start, 256 finish
    bool setName = false;
    std::string name;  // Windows-1251
    int x = 0;
    int y = 0;
};

struct CoursePlan {
    std::vector<CourseRecord> courses;  // without id; the apply step numbers them
    std::vector<ControlPlacement> placements;
};

// One line of the OCAD 8 text; nullopt when it has fewer than two ";" (the import ends there).
std::optional<CourseRecord> parseOcad8Line(std::string_view line, int relayFactor);
// Every line up to the first that is not a course. Lines longer than 999 bytes are read as
// several lines.
CoursePlan parseOcad8Text(std::string_view text, int relayFactor);
// The OCAD 9 course XML; nullopt with the parser's message when the file is not well-formed.
struct Ocad9Parse {
    std::optional<CoursePlan> plan;
    std::string error;  // UTF-8, with the line
};
Ocad9Parse parseOcad9Xml(std::string_view bytes);

// Adds the courses (ids after the largest one, in the first free slots) and sets the control
// points, then commits once, as one step the document's Undo takes back (label: the file's
// name). false, with a message and nothing changed, when the courses do not fit into the table.
bool applyCoursePlan(Document& document, const CoursePlan& plan, Operator& op,
                     const std::string& label = "OCAD");

// The menu commands' work once the file is chosen: read, plan, apply. A file that cannot be
// read shows "Не могу читать файл!"; a malformed XML file its line. Returns the number of
// courses added, nullopt when nothing was changed because of a failure.
std::optional<int> importOcad8File(Document& document, const std::string& path, int relayFactor,
                                   Operator& op);
std::optional<int> importOcad9File(Document& document, const std::string& path, Operator& op);

}  // namespace kestrelon
