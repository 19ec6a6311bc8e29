// The club, category and course editors.
#include "core/editing/TableForms.h"
#include "core/text/LanguageRows.h"
#include "core/editing/ControlText.h"
#include "core/editing/FormFields.h"
#include "core/tables/Competition.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::forms {

namespace {


// These byte limits are the widths the widgets accept. writeCourse also uses kCourseOrderChars to
// cut the order text.
constexpr int kClubTextBytes = 20;
constexpr int kCategoryNameBytes = 8;
constexpr int kCourseNameBytes = 10;
constexpr int kCourseOrderChars = 1200;
// Category flags keep the qualification mode in the bits above bit 0; kCategoryMarked is the bit
// below. For example, mode 3 is stored as 3 << 1 = 6.
constexpr int kQualificationModeBits = 1;  // the mode sits above the mark bit

std::string reducedText() {
    return lang(row::kReducedFee);
}

std::vector<FieldOption> qualificationModes() {
    // The option values 0 to 3 are exactly the modes stored shifted in CategoryRecord::flags.
    return {{lang(row::kQualificationNone), 0},
            {lang(row::kJuniorOnly), 1},
            {lang(row::kAdultOnly), 2},
            {lang(row::kQualificationAny), 3}};
}

// Sets the heading drawn above the field; the field is taken by value and returned changed.
FormField withSection(FormField field, std::string section) {
    field.section = std::move(section);
    return field;
}

}  // namespace

RecordForm clubForm(const Competition& c, int slot) {
    ClubRecord r{};
    if (const ClubRecord* existing = c.clubs.at(slot)) {
        r = *existing;
    } else {
        // A slot with no club gives a new club; the form's slot -1 makes every field count as
        // changed.
        slot = -1;
        r.id = c.nextId(TableKind::Clubs);
        // The default name includes the new id, for example "Team # 7".
        setFieldText(r.name, "Team # " + std::to_string(r.id));
    }
    RecordForm form{EditTarget::Club, slot, text(row::kClub), {}};
    form.fields.push_back(
        textField("name", FieldKind::Text, text(row::kName), kClubTextBytes, fieldText(r.name)));
    form.fields.push_back(textField("representative", FieldKind::Text, text(row::kRepresentative),
                                    kClubTextBytes, fieldText(r.representative)));
    form.fields.push_back(idField(r.id));
    return form;
}

int writeClub(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    // A form whose slot names no club creates one at the first free slot; -1 means nothing was
    // written.
    const int slot = c.clubs.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Clubs, op);
    if (slot < 0) return -1;
    ClubRecord& r = c.clubs[slot];
    // Unlike the runner, course and club-name writers, this call passes no byte limit to putText.
    if (form.changed("name")) putText(r.name, form.text("name"));
    if (form.changed("representative")) putText(r.representative, form.text("representative"));
    if (form.changed("id")) r.id = static_cast<std::int32_t>(form.number("id"));
    change.touchRecord(TableKind::Clubs, slot);
    return slot;
}

RecordForm categoryForm(const Competition& c, int slot) {
    CategoryRecord r{};
    if (const CategoryRecord* existing = c.categories.at(slot)) {
        r = *existing;
    } else {
        slot = -1;
        r.id = c.nextId(TableKind::Categories);
        // A new category starts with the "any qualification" mode and without the mark bit.
        r.flags = kQualificationAny << kQualificationModeBits;
        // The default name is the localized category word followed by the id.
        setFieldText(r.name, lang(row::kCategory) + std::to_string(r.id));
    }
    RecordForm form{EditTarget::Category, slot, text(row::kCategory), {}};
    auto& f = form.fields;
    f.push_back(textField("name", FieldKind::Text, text(row::kName), kCategoryNameBytes,
                          fieldText(r.name)));
    f.push_back(
        choiceField("courseId", text(row::kCourse), idOptions(c.courses, r.courseId), r.courseId));
    // The rent and own-card fees each get a heading over their "normal" field. The "reduced" field
    // that follows has no heading, so each pair is drawn as one group.
    f.push_back(
        withSection(numberField("feeRentNormal", text(row::kNormal), 0, kInt16Max, r.feeRentNormal),
                    text(row::kFeeRent)));
    f.push_back(numberField("feeRentReduced", reducedText(), 0, kInt16Max, r.feeRentReduced));
    f.push_back(
        withSection(numberField("feeOwnNormal", text(row::kNormal), 0, kInt16Max, r.feeOwnNormal),
                    text(row::kFeeOwn)));
    f.push_back(numberField("feeOwnReduced", reducedText(), 0, kInt16Max, r.feeOwnReduced));
    // Shifting right by one drops the mark bit, so the choice sees only the mode value.
    f.push_back(choiceField("qualificationMode", lang(row::kQualifications),
                            qualificationModes(), r.flags >> kQualificationModeBits));
    // Both place counts are limited to 0..12, which fits the int8 fields they are written to.
    f.push_back(numberField("msPlaces", lang(row::kMS), 0, 12, r.msPlaces));
    f.push_back(numberField("kmsPlaces", lang(row::kCMS), 0, 12, r.kmsPlaces));
    f.push_back(idField(r.id));
    return form;
}

int writeCategory(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    const int slot =
        c.categories.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Categories, op);
    if (slot < 0) return -1;
    CategoryRecord& r = c.categories[slot];
    if (form.changed("name")) putText(r.name, form.text("name"));
    if (form.changed("courseId")) r.courseId = static_cast<std::int16_t>(form.number("courseId"));
    if (form.changed("feeRentNormal"))
        r.feeRentNormal = static_cast<std::int16_t>(form.number("feeRentNormal"));
    if (form.changed("feeRentReduced"))
        r.feeRentReduced = static_cast<std::int16_t>(form.number("feeRentReduced"));
    if (form.changed("feeOwnNormal"))
        r.feeOwnNormal = static_cast<std::int16_t>(form.number("feeOwnNormal"));
    if (form.changed("feeOwnReduced"))
        r.feeOwnReduced = static_cast<std::int16_t>(form.number("feeOwnReduced"));
    if (form.changed("qualificationMode")) {
        const auto mode = static_cast<unsigned>(form.number("qualificationMode"));
        // Only the mark bit survives from the old flags. Any other bits are cleared, and the mode
        // is put back above the mark bit.
        r.flags = static_cast<std::uint8_t>((r.flags & kCategoryMarked) |
                                            (mode << kQualificationModeBits));
    }
    if (form.changed("msPlaces")) r.msPlaces = static_cast<std::int8_t>(form.number("msPlaces"));
    if (form.changed("kmsPlaces")) r.kmsPlaces = static_cast<std::int8_t>(form.number("kmsPlaces"));
    if (form.changed("id")) r.id = static_cast<std::int32_t>(form.number("id"));
    change.touchRecord(TableKind::Categories, slot);
    return slot;
}

RecordForm courseForm(const Competition& c, int slot) {
    CourseRecord r{};
    if (const CourseRecord* existing = c.courses.at(slot)) {
        r = *existing;
    } else {
        slot = -1;
        r.id = c.nextId(TableKind::Courses);
        // A new course gets a 120-minute time limit by default.
        r.timeLimitMin = 120;
        setFieldText(r.name, "Cours" + std::to_string(r.id));
    }
    RecordForm form{EditTarget::Course, slot, text(row::kCourse), {}};
    auto& f = form.fields;
    f.push_back(textField("name", FieldKind::Text, text(row::kShortName), kCourseNameBytes,
                          fieldText(r.name)));
    // These numbers accept the whole int32 range, so validation refuses only text that is not a
    // whole number or does not fit in int32.
    f.push_back(
        numberField("controlCount", text(row::kControls), kInt32Min, kInt32Max, r.controlCount));
    f.push_back(numberField("lengthM", text(row::kLength), kInt32Min, kInt32Max, r.lengthM));
    f.push_back(numberField("climbM", text(row::kClimb), kInt32Min, kInt32Max, r.climbM));
    f.push_back(
        numberField("startCorridor", text(row::kCorridor), kInt32Min, kInt32Max, r.startCorridor));
    f.push_back(
        numberField("timeLimitMin", text(row::kTimeLimit), kInt32Min, kInt32Max, r.timeLimitMin));
    f.push_back(numberField("firstMandatory", text(row::kFirstMandatory), 0, 255, r.firstMandatory));
    // The control order is edited as multi-line text; courseOrderToText and courseOrderFromText
    // convert between the text and the course record.
    f.push_back(textField("controls", FieldKind::Lines, text(row::kOrder), kCourseOrderChars,
                          courseOrderToText(r)));
    f.push_back(idField(r.id));
    return form;
}

int writeCourse(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    const int slot =
        c.courses.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Courses, op);
    if (slot < 0) return -1;
    CourseRecord& r = c.courses[slot];
    if (form.changed("name")) putText(r.name, form.text("name"), kCourseNameBytes);
    if (form.changed("controlCount"))
        r.controlCount = static_cast<std::int32_t>(form.number("controlCount"));
    if (form.changed("lengthM")) r.lengthM = static_cast<std::int32_t>(form.number("lengthM"));
    if (form.changed("climbM")) r.climbM = static_cast<std::int32_t>(form.number("climbM"));
    if (form.changed("startCorridor"))
        r.startCorridor = static_cast<std::int32_t>(form.number("startCorridor"));
    if (form.changed("timeLimitMin"))
        r.timeLimitMin = static_cast<std::int32_t>(form.number("timeLimitMin"));
    if (form.changed("firstMandatory"))
        r.firstMandatory = static_cast<std::int32_t>(form.number("firstMandatory"));
    if (form.changed("controls")) {
        // form.text returns a reference into the form, so the string_view stays valid while it is
        // parsed.
        const std::string_view order = form.text("controls");
        // The order text is cut to kCourseOrderChars before it is parsed, the same limit the
        // widget enforces.
        courseOrderFromText(
            r, order.substr(0, std::min<std::size_t>(order.size(), kCourseOrderChars)));
    }
    if (form.changed("id")) r.id = static_cast<std::int32_t>(form.number("id"));
    change.touchRecord(TableKind::Courses, slot);
    return slot;
}

}  // namespace kestrelon::forms
