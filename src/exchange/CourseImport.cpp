/*
 * Turns the two course-setting formats into a CoursePlan, then writes a plan into the competition.
 * The OCAD 8 text is read line by line by parseOcad8Line, which splits each line on ';' and turns
 * its leg and code pairs into one CourseRecord. The OCAD 9 XML is walked element by element:
 * start, finish and control elements give placements, and Course elements give courses. Parsing
 * touches nothing in the document; applyCoursePlan is the only step that writes, after checking
 * that the table has room, under one UndoableChange. The import functions read the file, parse it
 * and apply it, stopping at the first failure.
 */
#include "exchange/CourseImport.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/document/Document.h"
#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/XmlReader.h"

namespace kestrelon {
namespace {

// Longer lines are cut into pieces of this size, and each piece is parsed as a line of its own.
constexpr std::size_t kLineBytes = 999;
// Every imported course starts with this time limit in minutes, since neither parser reads one.
constexpr int kNewCourseTimeLimitMin = 120;
constexpr int kOcad8NameChars = 10;
constexpr int kOcad9NameChars = 11;
constexpr int kHighestMarkerCode = 29;  // start and finish markers of the OCAD 8 text

// Every ';' ends a field and the text after the last one is a field too, so "a;;b" gives three
// fields with an empty middle one, and a line without ';' gives one field. The fields are views
// into line and are valid only while its text is.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (std::size_t semi; (semi = line.find(';', from)) != std::string_view::npos;
         from = semi + 1) {
        fields.push_back(line.substr(from, semi - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

// The digits of a field read as one number, every other character skipped ("5.200" is 5200).
int digitsOnly(std::string_view field) {
    long long value = 0;
    for (char c : field) {
        // Digits past 100,000,000 are dropped so the value stays within int; "1234567890" reads as
        // 123456789.
        if (c >= '0' && c <= '9' && value < 100'000'000) value = value * 10 + (c - '0');
    }
    return static_cast<int>(value);
}

// "2.1" is leg 2 of team 1: 2 + 1 x factor. A number without a separator is taken as it is.
int relayNumber(std::string_view field, int factor) {
    long long first = 0, current = 0;
    bool separated = false;
    // Every non-digit is a separator: the number before it becomes the first part and reading
    // starts again. With factor 100, "2.1" gives 2 + 1 x 100 = 102 and "3-12" gives 3 + 12 x 100 =
    // 1203.
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            if (current < 100'000'000) current = current * 10 + (c - '0');
        } else {
            first = current;
            current = 0;
            separated = true;
        }
    }
    const long long value = separated ? first + current * factor : current;
    // Capped so that the cast to int cannot overflow on a large second part.
    return static_cast<int>(std::min(value, 2'000'000'000LL));
}

// Digits give the number, "S" adds 10 and "F" adds 20 ("S1" is 11); anything else spoils it.
std::optional<int> ocad8Code(std::string_view field) {
    // Letters and digits may come in any order and each letter counts again, so "1S" is 11 as well
    // and "FF" is 40; an empty field gives 0, which reads as a marker code.
    int digits = 0, letters = 0;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            digits = std::min(digits * 10 + (c - '0'), 100000);
        } else if (c == 'S') {
            letters += 10;
        } else if (c == 'F') {
            letters += 20;
        } else {
            return std::nullopt;
        }
    }
    return digits + letters;
}

std::uint16_t legLength(long long metres) {
    // Leg lengths are stored in 16 bits, so a negative length becomes 0 and anything over 65,535
    // metres becomes 65,535.
    return static_cast<std::uint16_t>(std::clamp(metres, 0LL, 65535LL));
}

CourseRecord newCourse() {
    CourseRecord course{};
    course.timeLimitMin = kNewCourseTimeLimitMin;
    return course;
}

// Strips every trailing CR and LF, so the last field of a line with Windows line ends does not
// keep a '\r'.
std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

// The x or y attribute of a position element: its integer part times the map factor.
int coordinate(const XmlElement& position, std::string_view axis, int factor) {
    const std::optional<std::string> value = position.attribute(axis);
    // A missing attribute gives 0; x="123.7" with factor 15 gives 123 x 15 = 1845.
    return value ? leadingInt(*value) * factor : 0;
}

// The position written after a code element (the exporter puts it on the next line).
std::optional<ControlPlacement> placementAfter(const XmlElement& codeElement, int code,
                                               int factor) {
    // Without a next sibling the placement keeps x and y at 0 and is still returned, so a
    // placement comes back in every case.
    const std::optional<XmlElement> position = codeElement.nextSibling();
    ControlPlacement placement;
    placement.code = code;
    if (position) {
        placement.x = coordinate(*position, "x", factor);
        placement.y = coordinate(*position, "y", factor);
    }
    return placement;
}

// Start and finish get only a position, under the fixed code passed in: 0 for the start and the
// last control point for the finish. Only the first child named codeTag counts.
void readPoint(const XmlElement& point, std::string_view codeTag, int code, int factor,
               CoursePlan& plan) {
    const std::optional<XmlElement> codeElement = point.firstChild(codeTag);
    if (!codeElement) return;
    if (auto placement = placementAfter(*codeElement, code, factor))
        plan.placements.push_back(*placement);
}

void readControl(const XmlElement& control, int factor, CoursePlan& plan) {
    const std::optional<XmlElement> codeElement = control.firstChild("ControlCode");
    if (!codeElement) return;
    const int code = leadingInt(codeElement->text());
    // Codes outside 1..255 are skipped, which keeps slot 0 and the last slot for the start and
    // finish points.
    if (code < 1 || code > 255) return;
    std::optional<ControlPlacement> placement = placementAfter(*codeElement, code, factor);
    placement->setName = true;
    // Unlike the start and finish, a control also gets a name: the fixed prefix converted to
    // Windows-1251, followed by the code in decimal.
    placement->name = utf8ToCp1251("КП") + std::to_string(code);
    plan.placements.push_back(*placement);
}

void readCourseControl(const XmlElement& courseControl, CourseRecord& course) {
    const std::optional<XmlElement> sequence = courseControl.firstChild("Sequence");
    if (!sequence) return;
    const int position = leadingInt(sequence->text());
    // The count becomes the Sequence of whichever CourseControl is read last; with Sequences 1, 2
    // and 3 it ends at 3.
    course.controlCount = position;
    if (position < 1 || position > kCourseMaxControls) return;
    if (auto leg = courseControl.firstChild("LegLength")) {
        // Sequence is 1-based and the arrays are 0-based, so Sequence 1 fills index 0.
        course.controlValue[position - 1] = legLength(leadingInt(leg->text()));
    }
    if (auto code = courseControl.firstChild("ControlCode")) {
        const int value = leadingInt(code->text());
        // A code outside 0..255 leaves the slot as it was, which is 0 in a new course.
        if (value >= 0 && value <= 255)
            course.controls[position - 1] = static_cast<std::uint8_t>(value);
    }
}

// One Course element: its data counts from the course name on.
void readCourse(const XmlElement& courseElement, CoursePlan& plan) {
    // Elements before the first CourseName are skipped. Each further CourseName closes the course
    // read so far and opens a new one, so one Course element may yield several courses.
    std::optional<CourseRecord> course;
    for (const XmlElement& e : courseElement.descendants()) {
        if (e.name() == "CourseName") {
            if (course) plan.courses.push_back(*course);
            course = newCourse();
            const std::string name = utf8ToCp1251(trimXmlText(e.text()));
            // The name is cut to 11 bytes after conversion, where each Cyrillic letter takes one
            // byte.
            setFieldText(course->name, std::string_view(name).substr(0, kOcad9NameChars));
        } else if (!course) {
            continue;
        } else if (e.name() == "CourseLength") {
            course->lengthM = leadingInt(e.text());
        } else if (e.name() == "CourseClimb") {
            course->climbM = leadingInt(e.text());
        } else if (e.name() == "CourseControl") {
            readCourseControl(e, *course);
        }
    }
    if (course) plan.courses.push_back(*course);
}

}  // namespace

std::optional<CourseRecord> parseOcad8Line(std::string_view line, int relayFactor) {
    line = withoutLineEnd(line);
    const std::size_t firstSemi = line.find(';');
    // A line with fewer than two ';', an empty line included, yields nullopt, and that ends the
    // whole text import.
    const std::size_t secondSemi =
        firstSemi == std::string_view::npos ? firstSemi : line.find(';', firstSemi + 1);
    if (secondSemi == std::string_view::npos) return std::nullopt;

    CourseRecord course = newCourse();
    std::string_view name = line.substr(0, secondSemi);
    // With a leading ';' the name is field 1 alone. Otherwise it spans fields 0 and 1 with the ';'
    // between them, so "A;12;..." gives "A;12". The result is then cut to 10 bytes.
    if (line.front() == ';') name.remove_prefix(1);
    std::string nameText(name.substr(0, kOcad8NameChars));

    const std::vector<std::string_view> fields = splitFields(line);
    const auto field = [&](std::size_t i) {
        return i < fields.size() ? fields[i] : std::string_view{};
    };
    // A nonzero relay number in field 2 replaces the name: "2.1" with factor 1000 gives "1002". A
    // field without digits gives 0, and then the name stays.
    if (const int relay = relayNumber(field(2), relayFactor); relay != 0)
        nameText = std::to_string(relay);
    setFieldText(course.name, nameText);
    course.lengthM = digitsOnly(field(3));
    course.climbM = digitsOnly(field(4));

    long long carried = 0;  // legs of dropped start and finish markers go to the next control
    int kept = 0, positions = 0;
    // Fields from index 6 on come in pairs, leg length then code, and a trailing unpaired field is
    // ignored. A code that cannot be read or is over 255 is skipped without counting toward the
    // kCourseMaxControls positions.
    for (std::size_t i = 6; i + 1 < fields.size() && positions < kCourseMaxControls; i += 2) {
        const std::optional<int> code = ocad8Code(fields[i + 1]);
        if (!code || *code > 255) continue;
        ++positions;
        const long long leg = digitsOnly(fields[i]) + carried;
        // Codes up to 29 take no slot; their leg, including any already carried, is added to the
        // next kept control. A marker with leg 40 followed by control 45 with leg 300 gives
        // control 45 with a leg of 340.
        if (*code <= kHighestMarkerCode) {
            carried = leg;
            continue;
        }
        course.controls[kept] = static_cast<std::uint8_t>(*code);
        course.controlValue[kept] = legLength(leg);
        carried = 0;
        ++kept;
    }
    // Markers count toward positions, so a course with markers keeps fewer than kCourseMaxControls
    // controls even when the line is full.
    course.controlCount = kept;
    return course;
}

CoursePlan parseOcad8Text(std::string_view text, int relayFactor) {
    CoursePlan plan;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The loop runs at least once, so an empty line is parsed too; having no ';', it ends the
        // import. A 2,500-byte line is parsed as pieces of 999, 999 and 502 bytes.
        for (bool first = true; first || !line.empty(); first = false) {
            const std::string_view piece = line.substr(0, kLineBytes);
            line.remove_prefix(piece.size());
            std::optional<CourseRecord> course = parseOcad8Line(piece, relayFactor);
            // Courses read before the failing line stay in the plan, and the rest of the text is
            // not read.
            if (!course) return plan;
            plan.courses.push_back(*course);
        }
    }
    return plan;
}

Ocad9Parse parseOcad9Xml(std::string_view bytes) {
    Ocad9Parse result;
    const XmlParse parsed = parseXmlBytes(bytes);
    if (!parsed.document) {
        result.error = parsed.error.text();
        return result;
    }
    const XmlElement root = parsed.document->root();
    int factor = 1;
    const std::vector<XmlElement> scales =
        root.name() == "Scale" ? std::vector<XmlElement>{root} : root.descendants("Scale");
    // The Scale text divided by 1000 multiplies every coordinate, so scale 15000 gives factor 15
    // and a scale under 1000 gives 0. Only the first Scale counts; without one the factor stays 1.
    if (!scales.empty()) factor = leadingInt(scales.front().text()) / 1000;

    CoursePlan plan;
    // Elements are handled in document order, so placements keep that order, and a later placement
    // for the same code overwrites an earlier one when the plan is applied.
    for (const XmlElement& e : root.descendants()) {
        if (e.name() == "StartPoint") {
            readPoint(e, "StartPointCode", 0, factor, plan);
        } else if (e.name() == "FinishPoint") {
            readPoint(e, "FinishPointCode", kControlPointCount - 1, factor, plan);
        } else if (e.name() == "Control") {
            readControl(e, factor, plan);
        } else if (e.name() == "Course") {
            readCourse(e, plan);
        }
    }
    result.plan = std::move(plan);
    return result;
}

bool applyCoursePlan(Document& document, const CoursePlan& plan, Operator& op, const std::string& label) {
    Competition& competition = document.competition();
    // Room is checked before anything is touched, so a plan with more courses than free slots is
    // refused whole instead of being added in part.
    const int freeSlots = CourseTable::kCapacity - competition.courses.count();
    if (static_cast<int>(plan.courses.size()) > freeSlots) {
        op.message(lang(row::kCoursesDoNot),
                   {}, MessageIcon::Error);
        return false;
    }
    std::vector<TableKind> touched;
    if (!plan.courses.empty()) touched.push_back(TableKind::Courses);
    if (!plan.placements.empty()) touched.push_back(TableKind::ControlPoints);
    // The undoable step is opened before the first edit and is told which tables will change.
    UndoableChange undoable(document, label, touched);
    // Ids run on consecutively from nextId, one for each course in plan order.
    int id = competition.nextId(TableKind::Courses);
    for (const CourseRecord& course : plan.courses) {
        auto record = std::make_unique<CourseRecord>(course);
        record->id = id++;
        competition.courses.append(std::move(record));
    }
    for (const ControlPlacement& placement : plan.placements) {
        // The code indexes the control point table directly: 0 for the start, 1..255 for the
        // controls and the last slot for the finish.
        ControlPointRecord& point =
            competition.controlPoints[static_cast<std::size_t>(placement.code)];
        // Start and finish placements carry no name, so an existing name is kept.
        if (placement.setName) setFieldText(point.name, placement.name);
        point.x = placement.x;
        point.y = placement.y;
    }
    Change change;
    if (!plan.courses.empty()) change.touch(TableKind::Courses);
    if (!plan.placements.empty()) change.touch(TableKind::ControlPoints);
    // A plan with neither courses nor placements commits nothing and still counts as success.
    if (!change.empty()) undoable.commit(change);
    return true;
}

std::optional<int> importOcad8File(Document& document, const std::string& path, int relayFactor,
                                   Operator& op) {
    const std::optional<std::string> text = readWholeFile(path);
    if (!text) {
        tellCannotRead(op);
        return std::nullopt;
    }
    // An OCAD 8 file whose first line is not a course gives an empty plan, and the result is 0
    // courses added rather than a failure.
    const CoursePlan plan = parseOcad8Text(*text, relayFactor);
    if (!applyCoursePlan(document, plan, op, fileNameOf(path))) return std::nullopt;
    return static_cast<int>(plan.courses.size());
}

std::optional<int> importOcad9File(Document& document, const std::string& path, Operator& op) {
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        tellCannotRead(op);
        return std::nullopt;
    }
    const Ocad9Parse parsed = parseOcad9Xml(*bytes);
    if (!parsed.plan) {
        tellMalformedXml(op, path, parsed.error);
        return std::nullopt;
    }
    if (!applyCoursePlan(document, *parsed.plan, op, fileNameOf(path))) return std::nullopt;
    return static_cast<int>(parsed.plan->courses.size());
}

}  // namespace kestrelon
