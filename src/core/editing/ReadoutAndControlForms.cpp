// The readout editor (a read card's times and punches) and the control-point editor.
#include "core/text/LanguageRows.h"
#include "core/editing/ControlText.h"
#include "core/editing/FormFields.h"
#include "core/editing/TableForms.h"
#include "core/tables/Competition.h"
#include "core/text/TimeText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::forms {

namespace {

constexpr int kTextPunchHint =
    143;  // "Переход на новую\nстроку при вводе - Ctrl-Enter\nОбразец ввода: 31;12:25:31"
constexpr int kTextMayBeMissing =
    142;  // "Стартовый номер, время старта и финиша могут не записываться станциями"


constexpr int kTimeChars = 12;
constexpr int kControlNameChars = 30;  // typed; the record keeps 27

// The table keeps this label with "\t" read as a tab; it names the file c:\tablN.txt.
std::string pointsTableLabel() {
    // A tab in the label is replaced by the two characters backslash and t, so the label shows the
    // file name as written instead of a tab.
    std::string label = text(row::kPointsTable);
    if (const auto tab = label.find('\t'); tab != std::string::npos) label.replace(tab, 1, "\\t");
    return label;
}

std::string codeText(int code) {
    // Code 0 shows as Start and the last index, kControlPointCount - 1, shows as Finish; every
    // other code shows as its number.
    if (code == 0) return "Start";
    if (code == kControlPointCount - 1) return "Finish";
    return std::to_string(code);
}

}  // namespace

RecordForm readoutForm(const Competition& c, int slot) {
    // A slot with no record gives a zeroed record, and the form carries slot -1 so that saving it
    // makes a new record.
    ReadoutRecord r{};
    const ReadoutRecord* existing = c.readouts.at(slot);
    if (existing) {
        r = *existing;
    } else {
        slot = -1;
    }
    auto time = [&](std::uint32_t t) {
        // A new readout shows 0:00:00 in both time fields instead of formatting its zero times.
        return existing ? timeToText(t, TimePrecision::Seconds) : std::string("0:00:00");
    };
    RecordForm form{EditTarget::Readout, slot, text(row::kReadout), {}};
    auto& f = form.fields;
    FormField card = numberField("cardNumber", lang(row::kSICardNumber), 0,
                                 kInt32Max, r.cardNumber);
    card.section = lang(row::kCardData);
    f.push_back(std::move(card));
    f.push_back(textField("startTime", FieldKind::Time, text(row::kStartTime), kTimeChars,
                          time(r.startTime)));
    FormField finish = textField("finishTime", FieldKind::Time, text(row::kFinishTime), kTimeChars,
                                 time(r.finishTime));
    finish.hint = text(kTextMayBeMissing);
    f.push_back(std::move(finish));
    FormField count =
        numberField("punchCount", text(row::kPunchCount), 0, kReadoutMaxPunches, r.punchCount);
    // The count is read-only: writeReadout never reads it, and punchesFromText sets punchCount
    // from the lines it reads.
    count.readOnly = true;
    f.push_back(std::move(count));
    // The punches field has no label; its section heading and hint stand in for one.
    FormField punches = textField("punches", FieldKind::Lines, {}, 0, punchesToText(r));
    punches.section = lang(row::kPunchesInCard);
    punches.hint = text(kTextPunchHint);
    f.push_back(std::move(punches));
    return form;
}

int writeReadout(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    // Saving a form whose slot holds no record creates one at the first free slot through op; -1
    // comes back when none could be made.
    const int slot =
        c.readouts.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Readouts, op);
    if (slot < 0) return -1;
    ReadoutRecord& r = c.readouts[slot];
    if (form.changed("cardNumber"))
        r.cardNumber = static_cast<std::int32_t>(form.number("cardNumber"));
    if (form.changed("startTime")) r.startTime = textToTime(form.text("startTime"));
    if (form.changed("finishTime")) r.finishTime = textToTime(form.text("finishTime"));
    // Punches are rewritten only when their text changed, and then all 200 are cleared before the
    // lines are read.
    if (form.changed("punches")) punchesFromText(r, form.text("punches"));
    // The slot is touched even when no field changed.
    change.touchRecord(TableKind::Readouts, slot);
    return slot;
}

RecordForm controlPointForm(const Competition& c, int code) {
    // The code is both the index into controlPoints and the form's slot, which writeControlPoint
    // reads back.
    const ControlPointRecord& r = c.controlPoints[static_cast<std::size_t>(code)];
    RecordForm form{EditTarget::ControlPoint, code, text(row::kCode) + " " + codeText(code), {}};
    auto& f = form.fields;
    f.push_back(textField("code", FieldKind::Label, text(row::kCode), 0, codeText(code)));
    f.back().readOnly = true;
    f.push_back(
        textField("name", FieldKind::Text, text(row::kName541), kControlNameChars, fieldText(r.name)));
    f.push_back(numberField("group", text(row::kGroup), 0, 100, r.group));
    f.push_back(numberField("correctionMin", lang(row::kCorrectionMin), 0, 255,
                            r.correctionMin));
    f.push_back(numberField("x", text(row::kX), kInt32Min, kInt32Max, r.x));
    f.push_back(numberField("y", text(row::kY), kInt32Min, kInt32Max, r.y));
    f.push_back(numberField("pointsTable", pointsTableLabel(), 0, 9, r.pointsTable));
    f.push_back(choiceField("mode", text(row::kMode),
                            {{text(row::kControl), 0}, {text(row::kChangeGroup), 1}}, r.mode));
    f.push_back(numberField("fixedPoints", text(row::kFixed), kInt32Min, kInt32Max, r.fixedPoints));
    f.push_back(
        numberField("idealTimeS", text(row::kIdealTime), kInt32Min, kInt32Max, r.idealTimeS));
    f.push_back(
        numberField("idealPoints", text(row::kIdealPoints), kInt32Min, kInt32Max, r.idealPoints));
    f.push_back(numberField("minPoints", text(row::kMinPoints), kInt32Min, kInt32Max, r.minPoints));
    f.push_back(choiceField("pointsTarget", text(row::kPoints),
                            {{text(row::kAtOnce), 0}, {text(row::kBasket), 1}}, r.pointsTarget));
    f.push_back(checkField("startsStopwatch", text(row::kStartsWatch), r.startsStopwatch != 0));
    f.push_back(checkField("stopsStopwatch", text(row::kStopsWatch), r.stopsStopwatch != 0));
    f.push_back(numberField("stopwatchLimitS", text(row::kSeconds), kInt32Min, kInt32Max,
                            r.stopwatchLimitS));
    return form;
}

int writeControlPoint(Competition& c, const RecordForm& form, Change& change) {
    // The slot is the control code, so anything outside 0 to kControlPointCount - 1 is refused
    // with -1.
    if (form.slot < 0 || form.slot >= kControlPointCount) return -1;
    ControlPointRecord& r = c.controlPoints[static_cast<std::size_t>(form.slot)];
    // The name may be typed up to 30 characters; putText with no explicit limit cuts it to the
    // record's field.
    if (form.changed("name")) putText(r.name, form.text("name"));
    // Each number is cast to 32 bits; the two stopwatch checks pass through the same cast and
    // store the 0 or 1 of their check fields.
    auto int32 = [&](std::string_view key) { return static_cast<std::int32_t>(form.number(key)); };
    if (form.changed("group")) r.group = int32("group");
    // The field limits correctionMin to 0 to 255, which matches its 8-bit storage.
    if (form.changed("correctionMin"))
        r.correctionMin = static_cast<std::uint8_t>(form.number("correctionMin"));
    if (form.changed("x")) r.x = int32("x");
    if (form.changed("y")) r.y = int32("y");
    if (form.changed("pointsTable")) r.pointsTable = int32("pointsTable");
    if (form.changed("mode")) r.mode = int32("mode");
    if (form.changed("fixedPoints")) r.fixedPoints = int32("fixedPoints");
    if (form.changed("idealTimeS")) r.idealTimeS = int32("idealTimeS");
    if (form.changed("idealPoints")) r.idealPoints = int32("idealPoints");
    if (form.changed("minPoints")) r.minPoints = int32("minPoints");
    if (form.changed("pointsTarget")) r.pointsTarget = int32("pointsTarget");
    if (form.changed("startsStopwatch")) r.startsStopwatch = int32("startsStopwatch");
    if (form.changed("stopsStopwatch")) r.stopsStopwatch = int32("stopsStopwatch");
    if (form.changed("stopwatchLimitS")) r.stopwatchLimitS = int32("stopwatchLimitS");
    // The point is touched whether or not any field changed, and its code comes back as the
    // result.
    change.touchRecord(TableKind::ControlPoints, form.slot);
    return form.slot;
}

}  // namespace kestrelon::forms
