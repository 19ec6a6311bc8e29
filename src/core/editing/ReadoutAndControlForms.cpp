// The readout editor (a read card's times and punches) and the control-point editor.
#include "core/editing/ControlText.h"
#include "core/editing/FormFields.h"
#include "core/editing/TableForms.h"
#include "core/tables/Competition.h"
#include "core/text/TimeText.h"

namespace kestrelon::forms {

namespace {

constexpr int kTextReadout = 137;  // "Редактирование информации из чипа"
constexpr int kTextStartTime = 77;    // "Время старта"
constexpr int kTextFinishTime = 140;  // "Время финиша"
constexpr int kTextPunchCount = 141;  // "Отметок КП"
constexpr int kTextPunchHint =
    143;  // "Переход на новую\nстроку при вводе - Ctrl-Enter\nОбразец ввода: 31;12:25:31"
constexpr int kTextMayBeMissing =
    142;  // "Стартовый номер, время старта и финиша могут не записываться станциями"

constexpr int kTextCode = 540;         // "Обозначение КП"
constexpr int kTextName = 541;         // "Наименование"
constexpr int kTextPoints = 542;       // "Очки"
constexpr int kTextFixed = 543;        // "Фикс"
constexpr int kTextIdealTime = 544;    // "Врем идеального, сек"
constexpr int kTextIdealPoints = 545;  // "Очки идеального"
constexpr int kTextMinPoints = 546;    // "Не менее, чем"
constexpr int kTextAtOnce = 547;       // "Добавлять сразу"
constexpr int kTextBasket = 548;       // "В корзину"
constexpr int kTextStartsWatch = 549;  // "Очистка корзины, запуск секундомера"
constexpr int kTextStopsWatch = 550;  // "Остановить секундомер, перенести очки ..."
constexpr int kTextSeconds = 551;      // "сек"
constexpr int kTextPointsTable = 552;  // "Очки из с:\tablN.txt (0 - не исбольз)"
constexpr int kTextX = 553;            // "Х, метров"
constexpr int kTextY = 554;            // "Y, метров"
constexpr int kTextGroup = 555;        // "Группа"
constexpr int kTextMode = 556;         // "Режим"
constexpr int kTextControl = 557;      // "КП"
constexpr int kTextChangeGroup = 558;  // "Смена группы"

constexpr int kTimeChars = 12;
constexpr int kControlNameChars = 30;  // typed; the record keeps 27

// The table keeps this label with "\t" read as a tab; it names the file c:\tablN.txt.
std::string pointsTableLabel() {
    std::string label = text(kTextPointsTable);
    if (const auto tab = label.find('\t'); tab != std::string::npos) label.replace(tab, 1, "\\t");
    return label;
}

std::string codeText(int code) {
    if (code == 0) return "Start";
    if (code == kControlPointCount - 1) return "Finish";
    return std::to_string(code);
}

}  // namespace

RecordForm readoutForm(const Competition& c, int slot) {
    ReadoutRecord r{};
    const ReadoutRecord* existing = c.readouts.at(slot);
    if (existing) {
        r = *existing;
    } else {
        slot = -1;
    }
    auto time = [&](std::uint32_t t) {
        return existing ? timeToText(t, TimePrecision::Seconds) : std::string("0:00:00");
    };
    RecordForm form{EditTarget::Readout, slot, text(kTextReadout), {}};
    auto& f = form.fields;
    FormField card = numberField("cardNumber", localText("Номер чипа", "SI-card number"), 0,
                                 kInt32Max, r.cardNumber);
    card.section = localText("Служебная информация", "Card data");
    f.push_back(std::move(card));
    f.push_back(textField("startTime", FieldKind::Time, text(kTextStartTime), kTimeChars,
                          time(r.startTime)));
    FormField finish = textField("finishTime", FieldKind::Time, text(kTextFinishTime), kTimeChars,
                                 time(r.finishTime));
    finish.hint = text(kTextMayBeMissing);
    f.push_back(std::move(finish));
    FormField count =
        numberField("punchCount", text(kTextPunchCount), 0, kReadoutMaxPunches, r.punchCount);
    count.readOnly = true;
    f.push_back(std::move(count));
    FormField punches = textField("punches", FieldKind::Lines, {}, 0, punchesToText(r));
    punches.section = localText("Отметки в чипе.", "Punches in the card.");
    punches.hint = text(kTextPunchHint);
    f.push_back(std::move(punches));
    return form;
}

int writeReadout(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    const int slot =
        c.readouts.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Readouts, op);
    if (slot < 0) return -1;
    ReadoutRecord& r = c.readouts[slot];
    if (form.changed("cardNumber"))
        r.cardNumber = static_cast<std::int32_t>(form.number("cardNumber"));
    if (form.changed("startTime")) r.startTime = textToTime(form.text("startTime"));
    if (form.changed("finishTime")) r.finishTime = textToTime(form.text("finishTime"));
    if (form.changed("punches")) punchesFromText(r, form.text("punches"));
    change.touchRecord(TableKind::Readouts, slot);
    return slot;
}

RecordForm controlPointForm(const Competition& c, int code) {
    const ControlPointRecord& r = c.controlPoints[static_cast<std::size_t>(code)];
    RecordForm form{EditTarget::ControlPoint, code, text(kTextCode) + " " + codeText(code), {}};
    auto& f = form.fields;
    f.push_back(textField("code", FieldKind::Label, text(kTextCode), 0, codeText(code)));
    f.back().readOnly = true;
    f.push_back(
        textField("name", FieldKind::Text, text(kTextName), kControlNameChars, fieldText(r.name)));
    f.push_back(numberField("group", text(kTextGroup), 0, 100, r.group));
    f.push_back(numberField("correctionMin", localText("Коррект, мин", "Correction, min"), 0, 255,
                            r.correctionMin));
    f.push_back(numberField("x", text(kTextX), kInt32Min, kInt32Max, r.x));
    f.push_back(numberField("y", text(kTextY), kInt32Min, kInt32Max, r.y));
    f.push_back(numberField("pointsTable", pointsTableLabel(), 0, 9, r.pointsTable));
    f.push_back(choiceField("mode", text(kTextMode),
                            {{text(kTextControl), 0}, {text(kTextChangeGroup), 1}}, r.mode));
    f.push_back(numberField("fixedPoints", text(kTextFixed), kInt32Min, kInt32Max, r.fixedPoints));
    f.push_back(
        numberField("idealTimeS", text(kTextIdealTime), kInt32Min, kInt32Max, r.idealTimeS));
    f.push_back(
        numberField("idealPoints", text(kTextIdealPoints), kInt32Min, kInt32Max, r.idealPoints));
    f.push_back(numberField("minPoints", text(kTextMinPoints), kInt32Min, kInt32Max, r.minPoints));
    f.push_back(choiceField("pointsTarget", text(kTextPoints),
                            {{text(kTextAtOnce), 0}, {text(kTextBasket), 1}}, r.pointsTarget));
    f.push_back(checkField("startsStopwatch", text(kTextStartsWatch), r.startsStopwatch != 0));
    f.push_back(checkField("stopsStopwatch", text(kTextStopsWatch), r.stopsStopwatch != 0));
    f.push_back(numberField("stopwatchLimitS", text(kTextSeconds), kInt32Min, kInt32Max,
                            r.stopwatchLimitS));
    return form;
}

int writeControlPoint(Competition& c, const RecordForm& form, Change& change) {
    if (form.slot < 0 || form.slot >= kControlPointCount) return -1;
    ControlPointRecord& r = c.controlPoints[static_cast<std::size_t>(form.slot)];
    if (form.changed("name")) putText(r.name, form.text("name"));
    auto int32 = [&](std::string_view key) { return static_cast<std::int32_t>(form.number(key)); };
    if (form.changed("group")) r.group = int32("group");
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
    change.touchRecord(TableKind::ControlPoints, form.slot);
    return form.slot;
}

}  // namespace kestrelon::forms
