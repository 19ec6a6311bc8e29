/*
 * Turns a whole competition into one JSON object through a JsonWriter. writeCompetitionJson passes
 * each record table to writeTable, which hands every occupied slot to a writer for that record
 * type. Next come all control points by code, and then the settings object. Each record writer
 * opens an object, writes named fields in a fixed order and closes it, and these calls must stay
 * paired for the writer's nesting to balance. Fixed-size text fields are cut with fieldText and
 * converted from CP1251 to UTF-8.
 */
#include "app/cli/CompetitionJson.h"

#include <algorithm>

#include "app/cli/Json.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"

namespace kestrelon::cli {

namespace {

// The array size N lets one template take any fixed-size text field. Only the text fieldText gives
// is converted.
template <std::size_t N>
std::string utf8(const char (&field)[N]) {
    return cp1251ToUtf8(fieldText(field));
}

// Writes the first n values as an array under name. The caller must keep n within the array it
// passes.
template <class T>
void numbers(JsonWriter& json, std::string_view name, const T* values, std::size_t n) {
    json.key(name).beginArray();
    for (std::size_t i = 0; i < n; ++i) json.value(values[i]);
    json.endArray();
}

// The fields are written in this order, so moving a call changes the order of keys in the output.
void writeRunner(JsonWriter& json, const RunnerRecord& r) {
    json.beginObject().field("name", utf8(r.name)).field("comment", utf8(r.comment));
    json.field("birthYear", r.birthYear).field("rank", r.rank);
    json.field("categoryId", r.categoryId).field("clubId", r.clubId).field("bib", r.bib);
    json.field("startTime", r.startTime).field("finishTime", r.finishTime);
    json.field("result", r.result);
    // Days 1 and 2, days 3..9, and day 10 in the bytes it shares with bonusTime.
    json.key("dayPlace").beginArray().value(r.dayPlace12[0]).value(r.dayPlace12[1]);
    for (const std::uint32_t place : r.dayPlace3to9) json.value(place);
    // bonusTime appears twice: as the last dayPlace entry here and as its own field further down.
    json.value(r.bonusTime).endArray();
    json.field("penalty", r.penalty).field("place", r.place);
    json.field("scorePoints", r.scorePoints).field("cardNumber", r.cardNumber);
    json.field("id", r.id).field("marked", r.marked);
    json.field("outOfCompetition", r.outOfCompetition).field("individual", r.individual);
    json.field("evaluationFlag", r.evaluationFlag).field("feeFlags", r.feeFlags);
    json.field("foxCount", r.foxCount).field("status", r.status);
    // Writes every element of stageResults, whatever their values.
    numbers(json, "stageResults", r.stageResults, std::size(r.stageResults));
    json.field("multiDayTotal", r.multiDayTotal).field("heat", r.heat);
    json.field("penaltyPoints", r.penaltyPoints).field("bonusTime", r.bonusTime);
    json.endObject();
}

void writeClub(JsonWriter& json, const ClubRecord& c) {
    json.beginObject().field("id", c.id).field("name", utf8(c.name));
    json.field("representative", utf8(c.representative)).field("runnerCount", c.runnerCount);
    json.field("finisherCount", c.finisherCount).field("markedCount", c.markedCount);
    json.field("marked", c.marked).endObject();
}

void writeCategory(JsonWriter& json, const CategoryRecord& c) {
    json.beginObject().field("id", c.id).field("name", utf8(c.name));
    json.field("msPlaces", c.msPlaces).field("kmsPlaces", c.kmsPlaces);
    json.field("courseId", c.courseId).field("runnerCount", c.runnerCount);
    json.field("finisherCount", c.finisherCount).field("markedCount", c.markedCount);
    json.field("flags", c.flags).field("feeRentNormal", c.feeRentNormal);
    json.field("feeRentReduced", c.feeRentReduced).field("feeOwnNormal", c.feeOwnNormal);
    json.field("feeOwnReduced", c.feeOwnReduced).endObject();
}

void writeCourse(JsonWriter& json, const CourseRecord& c) {
    // The first code 0 ends the course; values follow the codes position by position.
    const auto length = static_cast<std::size_t>(
        std::find(std::begin(c.controls), std::end(c.controls), 0) - std::begin(c.controls));
    json.beginObject().field("id", c.id).field("name", utf8(c.name));
    numbers(json, "controls", c.controls, length);
    numbers(json, "controlValue", c.controlValue, length);
    json.field("lengthM", c.lengthM).field("startCorridor", c.startCorridor);
    json.field("controlCount", c.controlCount).field("climbM", c.climbM);
    json.field("timeLimitMin", c.timeLimitMin).field("firstMandatory", c.firstMandatory);
    json.field("working", c.working).field("runnerCount", c.runnerCount);
    json.field("finisherCount", c.finisherCount).field("markedCount", c.markedCount);
    json.field("marked", c.marked).endObject();
}

void writeFinish(JsonWriter& json, const FinishRecord& f) {
    json.beginObject().field("bib", f.bib).field("time", f.time).field("source", f.source);
    json.endObject();
}

void writeReadout(JsonWriter& json, const ReadoutRecord& r) {
    json.beginObject().field("cardNumber", r.cardNumber).field("cardBib", r.cardBib);
    json.field("punchCount", r.punchCount).field("startCode", r.startCode);
    json.field("startTime", r.startTime).field("finishCode", r.finishCode);
    json.field("finishTime", r.finishTime).field("checkCode", r.checkCode);
    json.field("checkTime", r.checkTime).field("extraCode", r.extraCode);
    json.field("extraTime", r.extraTime).key("punches").beginArray();
    // The raw punchCount is written above, but the loop clamps it to 0..kReadoutMaxPunches. A
    // count of -2 writes an empty array, and a count above the maximum writes only the stored
    // slots.
    const int punches = std::clamp(r.punchCount, 0, kReadoutMaxPunches);
    for (int i = 0; i < punches; ++i) {
        json.beginObject().field("code", r.punches[i].code).field("time", r.punches[i].time);
        json.endObject();
    }
    json.endArray().endObject();
}

// The record does not hold its code, so the caller passes the slot index.
void writeControlPoint(JsonWriter& json, int code, const ControlPointRecord& p) {
    json.beginObject().field("code", code).field("group", p.group).field("name", utf8(p.name));
    json.field("correctionMin", p.correctionMin).field("x", p.x).field("y", p.y);
    json.field("pointsTable", p.pointsTable).field("mode", p.mode);
    json.field("fixedPoints", p.fixedPoints).field("idealTimeS", p.idealTimeS);
    json.field("idealPoints", p.idealPoints).field("minPoints", p.minPoints);
    json.field("pointsTarget", p.pointsTarget).field("startsStopwatch", p.startsStopwatch);
    json.field("stopsStopwatch", p.stopsStopwatch).field("stopwatchLimitS", p.stopwatchLimitS);
    json.endObject();
}

// Writes only occupied slots and drops the slot index. The records' own id fields are what link
// them in the output.
template <class Table, class Write>
void writeTable(JsonWriter& json, std::string_view name, const Table& table, Write write) {
    json.key(name).beginArray();
    table.forEachOccupied([&](int, const auto& record) { write(json, record); });
    json.endArray();
}

}  // namespace

// Control points are not walked like the other tables: every code from 0 to kControlPointCount-1
// is written, whatever it holds.
void writeCompetitionJson(JsonWriter& json, const Competition& c) {
    json.beginObject();
    writeTable(json, "runners", c.runners, writeRunner);
    writeTable(json, "clubs", c.clubs, writeClub);
    writeTable(json, "categories", c.categories, writeCategory);
    writeTable(json, "courses", c.courses, writeCourse);
    writeTable(json, "finish", c.finish, writeFinish);
    writeTable(json, "readouts", c.readouts, writeReadout);
    json.key("controlPoints").beginArray();
    for (int code = 0; code < kControlPointCount; ++code) {
        writeControlPoint(json, code, c.controlPoints[static_cast<std::size_t>(code)]);
    }
    // The key comes first because writeSettingsJson writes only the value object.
    json.endArray().key("settings");
    writeSettingsJson(json, c.settings);
    json.endObject();
}

}  // namespace kestrelon::cli
