// The competition information: title lines, date, venue and officials, event kind, relay,
// time precision, and the per-user choice to open the last file at start-up.
#include <cstring>

#include "core/text/LanguageRows.h"
#include "core/editing/FormFields.h"
#include "core/editing/TableForms.h"
#include "core/settings/SetupSettings.h"
#include "core/tables/Competition.h"
#include "core/text/MenuText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::forms {

namespace {


// Ten title lines of up to 79 bytes each; the joined text field allows 79 bytes plus a CRLF for
// each line.
constexpr int kTitleLines = 10;
constexpr int kTitleLineBytes = 79;
constexpr int kDefaultRelayLegs = 3;

// Empty title lines are skipped and the rest are joined with CRLF, the same way splitTitle drops
// empty lines, so a round trip keeps the non-empty lines in order.
std::string joinedTitle(const EventSettings& s) {
    std::string title;
    for (const auto& line : s.title) {
        if (fieldText(line).empty()) continue;
        if (!title.empty()) title += "\r\n";
        title += fieldText(line);
    }
    return title;
}

// The lines of the text, empty ones dropped, into the ten title fields.
void splitTitle(EventSettings& s, std::string_view text) {
    // Every title line is cleared first, so lines that the new text no longer has do not survive.
    std::memset(s.title, 0, sizeof s.title);
    int line = 0;
    std::string current;
    auto flush = [&] {
        // Lines beyond the tenth are dropped, and each kept line is cut to 79 bytes.
        if (!current.empty() && line < kTitleLines)
            putText(s.title[line++], current, kTitleLineBytes);
        current.clear();
    };
    for (const char ch : text) {
        if (ch == '\n') {
            flush();
        } else if (ch != '\r') {
            current += ch;
        }
    }
    flush();
}

std::vector<FieldOption> eventKinds() {
    std::vector<FieldOption> kinds;
    // Kinds 0 to 3 take their names from the four language rows after kEventKind; kinds 4 and 5
    // are added by hand.
    for (int kind = 0; kind < 4; ++kind) kinds.push_back({text(row::kEventKind + 1 + kind), kind});
    kinds.push_back(
        {lang(row::kMarkedRoadWithout), 4});
    kinds.push_back({"ARDF", 5});
    return kinds;
}

}  // namespace

RecordForm eventForm(const Competition& c, const UserSettings* settings) {
    const EventSettings& s = c.settings;
    // The menu caption is reused as the form title with its trailing dots stripped.
    std::string caption(splitMenuText(text(row::kEventInformation)).label);
    while (!caption.empty() && caption.back() == '.') caption.pop_back();
    RecordForm form{EditTarget::Event, 0, caption, {}};
    auto& f = form.fields;
    f.push_back(textField("title", FieldKind::Lines,
                          lang(row::kTitleUp10),
                          kTitleLines * (kTitleLineBytes + 2), joinedTitle(s)));
    f.back().hint = lang(row::kNewLineCtrl);
    f.push_back(
        textField("date", FieldKind::Text, text(row::kDate), sizeof s.date - 1, fieldText(s.date)));
    f.push_back(textField("venue", FieldKind::Text, text(row::kVenue), sizeof s.venue - 1,
                          fieldText(s.venue)));
    f.push_back(textField("chiefJudge", FieldKind::Text, text(row::kChiefJudge),
                          sizeof s.chiefJudge - 1, fieldText(s.chiefJudge)));
    f.push_back(textField("chiefSecretary", FieldKind::Text, text(row::kChiefSecretary),
                          sizeof s.chiefSecretary - 1, fieldText(s.chiefSecretary)));
    f.push_back(textField("deputyJudgeCourses", FieldKind::Text, text(row::kDeputy),
                          sizeof s.deputyJudgeCourses - 1, fieldText(s.deputyJudgeCourses)));
    f.push_back(textField("inspector", FieldKind::Text, text(row::kInspector),
                          sizeof s.inspector - 1, fieldText(s.inspector)));
    f.push_back(choiceField("eventKind", text(row::kEventKind), eventKinds(), s.eventKind));
    f.push_back(checkField("relay", text(row::kRelay), s.relay != 0));
    // The field accepts 0 to 10, and writeEvent stores 0 as 3.
    f.push_back(numberField("relayLegs", text(row::kLegs), 0, 10, s.relayLegs));
    f.push_back(checkField("padBibToFour", text(row::kPadBib), s.padBibToFour != 0));
    f.push_back(choiceField("timePrecision", text(row::kPrecision),
                            {{text(row::kPrecision + 1), 0},
                             {text(row::kPrecision + 2), 1},
                             {lang(row::kHundredths), 2}},
                            s.timePrecision));
    // autoLoad is a per-user setting, so its field appears only when settings are given.
    if (settings)
        f.push_back(checkField("autoLoad", text(row::kAutoLoad), autoLoadSetting(*settings)));
    return form;
}

int writeEvent(Competition& c, const RecordForm& form, UserSettings* settings, Change& change) {
    EventSettings& s = c.settings;
    // Each stored value is overwritten only when its field changed, so OK on an untouched form
    // leaves every value as it was except relayLegs.
    if (form.changed("title")) splitTitle(s, form.text("title"));
    if (form.changed("date")) putText(s.date, form.text("date"));
    if (form.changed("venue")) putText(s.venue, form.text("venue"));
    if (form.changed("chiefJudge")) putText(s.chiefJudge, form.text("chiefJudge"));
    if (form.changed("chiefSecretary")) putText(s.chiefSecretary, form.text("chiefSecretary"));
    if (form.changed("deputyJudgeCourses"))
        putText(s.deputyJudgeCourses, form.text("deputyJudgeCourses"));
    if (form.changed("inspector")) putText(s.inspector, form.text("inspector"));
    if (form.changed("eventKind"))
        s.eventKind = static_cast<std::uint8_t>(form.number("eventKind"));
    if (form.changed("relay")) s.relay = static_cast<std::uint8_t>(form.number("relay"));
    // Written even when untouched: a 0 left in the field is stored as 3.
    const auto legs = form.number("relayLegs");
    s.relayLegs = static_cast<std::uint8_t>(legs == 0 ? kDefaultRelayLegs : legs);
    if (form.changed("padBibToFour"))
        s.padBibToFour = static_cast<std::uint8_t>(form.number("padBibToFour"));
    if (form.changed("timePrecision"))
        s.timePrecision = static_cast<std::uint8_t>(form.number("timePrecision"));
    // Checking that the field exists keeps a form built without settings from reading an autoLoad
    // value it never had.
    if (settings && form.field("autoLoad"))
        setAutoLoadSetting(*settings, form.number("autoLoad") != 0);
    // The settings are marked touched even when no field changed, and the function always returns
    // 0.
    change.touchSettings();
    return 0;
}

}  // namespace kestrelon::forms
