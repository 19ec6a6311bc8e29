#pragma once
// The competition as JSON: every table in slot order with the records' named fields, texts in
// UTF-8, and the named fields of the event settings.

namespace kestrelon {
class Competition;
struct EventSettings;
}  // namespace kestrelon

namespace kestrelon::cli {

class JsonWriter;

// One object with the arrays runners, clubs, categories, courses, finish, readouts and
// controlPoints, and the object settings.
void writeCompetitionJson(JsonWriter& json, const Competition& competition);

// The named fields of the event settings as one object.
void writeSettingsJson(JsonWriter& json, const EventSettings& settings);

}  // namespace kestrelon::cli
