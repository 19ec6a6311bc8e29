/*
 * Writes a competition's event settings as a single JSON object through a JsonWriter. The four
 * section writers only add fields and arrays, so they must run between the beginObject and
 * endObject calls that writeSettingsJson makes. Their call order fixes the order of the keys in
 * the output. Text fields are stored as fixed-size CP1251 character arrays and are converted to
 * UTF-8 before writing, while numeric and flag fields are written as they are.
 */
#include "app/cli/CompetitionJson.h"
#include "app/cli/Json.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/tables/Records.h"

namespace kestrelon::cli {

namespace {
// Reads the text out of a fixed-size CP1251 field with fieldText, then converts it to UTF-8 so the
// JSON holds UTF-8 strings.
template <std::size_t N>
std::string utf8(const char (&field)[N]) {
    return cp1251ToUtf8(fieldText(field));
}

// Writes a table of fixed-size text rows as a JSON array under name. The loop covers all Count
// rows in order, so the array always has Count entries, empty rows included.
template <std::size_t Count, std::size_t N>
void texts(JsonWriter& json, std::string_view name, const char (&fields)[Count][N]) {
    json.key(name).beginArray();
    for (const auto& field : fields) json.value(utf8(field));
    json.endArray();
}

// Names, venue, date and sound settings are text fields and go through utf8. eventKind and relay
// are numbers and are written unchanged.
void writePeople(JsonWriter& json, const EventSettings& s) {
    texts(json, "title", s.title);
    json.field("venue", utf8(s.venue)).field("chiefSecretary", utf8(s.chiefSecretary));
    json.field("chiefJudge", utf8(s.chiefJudge)).field("date", utf8(s.date));
    json.field("eventKind", s.eventKind).field("relay", s.relay);
    json.field("deputyJudgeCourses", utf8(s.deputyJudgeCourses));
    json.field("inspector", utf8(s.inspector)).field("goodSound", utf8(s.goodSound));
    json.field("badSound", utf8(s.badSound));
}

// All of these are numeric or flag fields, so none of them needs text conversion.
void writeFiltersAndNumbering(JsonWriter& json, const EventSettings& s) {
    json.field("filterClubId", s.filterClubId).field("filterCourseId", s.filterCourseId);
    json.field("filterCategoryId", s.filterCategoryId).field("filterMark", s.filterMark);
    json.field("filterHeat", s.filterHeat).field("markedClubId", s.markedClubId);
    json.field("markedCategoryId", s.markedCategoryId).field("markedHeat", s.markedHeat);
    json.field("nextBib", s.nextBib).field("bibStep", s.bibStep);
    json.field("nextStartTime", s.nextStartTime).field("startInterval", s.startInterval);
    json.field("filterSortKey", s.filterSortKey).field("receiptSpeeds", s.receiptSpeeds);
    json.field("importOnlyMarked", s.importOnlyMarked).field("drawKeepHeats", s.drawKeepHeats);
    json.field("drawSeparateClubs", s.drawSeparateClubs);
    json.field("scoreRaceTime", s.scoreRaceTime).field("scoreExtraTime", s.scoreExtraTime);
}

// Only the numeric and flag options are written here. The text options are handled by
// writeLaterOptions.
void writeOptions(JsonWriter& json, const EventSettings& s) {
    json.field("listFirstN", s.listFirstN).field("receiptHeaderPos", s.receiptHeaderPos);
    json.field("multiDayReading", s.multiDayReading).field("receiptNewForm", s.receiptNewForm);
    json.field("appendOnReread", s.appendOnReread).field("markedClearMarks", s.markedClearMarks);
    json.field("savedCurrentRow", s.savedCurrentRow).field("listOutput", s.listOutput);
    json.field("savedFirstRow", s.savedFirstRow).field("zeroTime", s.zeroTime);
    json.field("finishSource", s.finishSource).field("startSource", s.startSource);
    json.field("checkMode", s.checkMode).field("printAtReadout", s.printAtReadout);
    json.field("twoReceiptsOnBad", s.twoReceiptsOnBad);
    json.field("receiptIndentCm", s.receiptIndentCm).field("finishAutosave", s.finishAutosave);
    json.field("savedViewMode", s.savedViewMode);
    json.field("listQualification", s.listQualification);
    json.field("serverSendCount", s.serverSendCount).field("serialPort", s.serialPort);
    json.field("timePrecision", s.timePrecision).field("listNonStarters", s.listNonStarters);
    json.field("listByLaps", s.listByLaps).field("listPointsMode", s.listPointsMode);
    json.field("padBibToFour", s.padBibToFour).field("readoutByBib", s.readoutByBib);
    json.field("dsqOverTimeLimit", s.dsqOverTimeLimit);
    json.field("courseByBibMode8", s.courseByBibMode8).field("serverPort", s.serverPort);
    json.field("serverSendMode", s.serverSendMode).field("serverReceiveStart", s.serverReceiveStart);
    json.field("penaltySeconds", s.penaltySeconds).field("usbStation", s.usbStation);
    json.field("listKind", s.listKind);
}

// Mixes text tables, single text fields and numbers, so each kind goes through its matching
// helper: texts, utf8 or a plain field.
void writeLaterOptions(JsonWriter& json, const EventSettings& s) {
    texts(json, "statusNames", s.statusNames);
    texts(json, "extraStatusNames", s.extraStatusNames);
    json.field("landscapeLists", s.landscapeLists).field("relayLegs", s.relayLegs);
    json.field("commentIsSecondCard", s.commentIsSecondCard);
    json.field("askBibWithoutRunner", s.askBibWithoutRunner);
    json.field("onlineAddress", utf8(s.onlineAddress)).field("serverName", utf8(s.serverName));
    json.field("receiptScale", s.receiptScale);
    json.field("listTimeLag", s.listTimeLag);
    json.field("listWinnerMeanOfSix", s.listWinnerMeanOfSix);
    json.field("labyrinthCreate", s.labyrinthCreate);
}
}  // namespace

// Opens the object before the section writers and closes it after them. Moving a section changes
// the key order, and calling a writer outside this pair would produce invalid JSON.
void writeSettingsJson(JsonWriter& json, const EventSettings& s) {
    json.beginObject();
    writePeople(json, s);
    writeFiltersAndNumbering(json, s);
    writeOptions(json, s);
    writeLaterOptions(json, s);
    json.endObject();
}

}  // namespace kestrelon::cli
