// The runner editor: name, category, qualification, year of birth, club by typed name, heat,
// start number, start time, SI-card, comment, fee flags and the identifier.
#include <cstdio>

#include "core/text/LanguageRows.h"
#include "core/editing/FormFields.h"
#include "core/editing/TableForms.h"
#include "core/tables/Competition.h"
#include "core/text/QualificationNames.h"
#include "core/text/TimeText.h"

namespace kestrelon::forms {

namespace {


constexpr int kNameBytes = 25;
constexpr int kCommentBytes = 20;
constexpr int kClubNameBytes = 20;
constexpr int kStartTimeChars = 12;
constexpr int kLastRank = kQualificationCount - 1;

// "%d:%s" without the padding blanks; the last one is listed as "*:ЗМС".
std::vector<FieldOption> rankOptions() {
    std::vector<FieldOption> options;
    for (int rank = 0; rank < kQualificationCount; ++rank) {
        std::string name(qualificationName(rank));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        const std::string number = rank == kLastRank ? "*" : std::to_string(rank);
        options.push_back({number + ":" + name, rank});
    }
    return options;
}

// Club id 0 means no club and skips the lookup. An id that names no existing club also shows as
// empty text.
std::string clubName(const Competition& c, int clubId) {
    const ClubRecord* club = clubId != 0 ? c.findClub(clubId) : nullptr;
    return club ? std::string(fieldText(club->name)) : std::string();
}

// These are only suggestions for the EditableChoice field, in table order. The typed text, not the
// option value, decides the club when the form is written.
std::vector<FieldOption> clubOptions(const Competition& c) {
    std::vector<FieldOption> options;
    for (const ClubRecord& club : c.clubs)
        options.push_back({std::string(fieldText(club.name)), club.id});
    return options;
}

// The club of a typed name: the first club whose name matches byte for byte, else a new club
// with the next identifier. Empty text means no club. The text is cut to the name's 20 bytes
// before comparing, so a long name finds the club it created the first time.
int clubIdForName(Competition& c, std::string_view typed, Operator& op, Change& change) {
    const std::string_view name =
        typed.substr(0, std::min<std::size_t>(typed.size(), kClubNameBytes));
    // Empty text, or text that becomes empty after cutting, gives club id 0: the runner is left
    // with no club and no club is created.
    if (name.empty()) return 0;
    for (const ClubRecord& club : c.clubs) {
        if (fieldText(club.name) == name) return club.id;
    }
    // The free slot is read before addClub, so the new club's slot is known for touchRecord.
    const int slot = c.findFreeSlot(TableKind::Clubs);
    ClubRecord* club = c.addClub(op);
    // If the club cannot be added, the runner gets club 0 and nothing is marked as touched.
    if (!club) return 0;
    putText(club->name, name);
    change.touchRecord(TableKind::Clubs, slot);
    return club->id;
}

}  // namespace

// A slot that holds no runner gives a new runner's defaults. The form's slot is then -1, which
// makes every field count as changed.
RecordForm runnerForm(const Competition& c, int slot) {
    RunnerRecord r{};
    if (const RunnerRecord* existing = c.runners.at(slot)) {
        r = *existing;
    } else {
        slot = -1;
        // The default name is "." and the other defaults are taken from the list filter and the
        // next free id, so a new runner is never nameless.
        setFieldText(r.name, ".");
        r.categoryId = c.settings.filterCategoryId;
        r.clubId = c.settings.filterClubId;
        r.id = c.nextId(TableKind::Runners);
    }
    // The start time is shown with at most two decimal places, even if the competition setting
    // asks for more.
    const int precision = std::min<int>(c.settings.timePrecision, 2);
    // The caption comes from the language table; the field order below is the order the editor
    // draws and validates.
    RecordForm form{EditTarget::Runner, slot, text(row::kEdit115), {}};
    auto& f = form.fields;
    f.push_back(textField("name", FieldKind::Text, text(row::kFullName), kNameBytes, fieldText(r.name)));
    f.push_back(choiceField("categoryId", text(row::kCategory),
                            idOptions(c.categories, r.categoryId), r.categoryId));
    f.push_back(choiceField("rank", text(row::kRank), rankOptions(), r.rank));
    f.push_back(numberField("birthYear", text(row::kBirthYear), 0, 2100, r.birthYear));
    FormField club =
        textField("club", FieldKind::EditableChoice, text(row::kClub), 0, clubName(c, r.clubId));
    club.options = clubOptions(c);
    f.push_back(std::move(club));
    f.push_back(numberField("heat", text(row::kHeat), 0, kUint32Max, r.heat));
    f.push_back(numberField("bib", text(row::kBib122), 0, 30000, r.bib));
    f.push_back(textField("startTime", FieldKind::Time, text(row::kStart), kStartTimeChars,
                          timeToText(r.startTime, precision)));
    f.push_back(numberField("cardNumber", text(row::kCard), 0, 99999999, r.cardNumber));
    f.push_back(textField("comment", FieldKind::Text, text(row::kComment), kCommentBytes,
                          fieldText(r.comment)));
    // Each fee flag becomes its own 0/1 checkbox taken from one bit of feeFlags. writeRunner
    // rebuilds only those two bits.
    f.push_back(checkField("feeReduced", text(row::kReduced), r.feeFlags & kFeeReduced));
    f.push_back(checkField("ownCard", text(row::kOwnCard), r.feeFlags & kFeeOwnCard));
    f.push_back(checkField("outOfCompetition", text(row::kOutOfComp), r.outOfCompetition != 0));
    f.push_back(checkField("individual", text(row::kIndividual), r.individual != 0));
    // idField supplies the "id" key that writeRunner checks for.
    f.push_back(idField(r.id));
    return form;
}

int writeRunner(Competition& c, const RecordForm& form, Operator& op, Change& change) {
    // When form.slot no longer names a runner, a new one is created at the first free slot.
    // Failure gives -1 before any club is created.
    int slot = c.runners.at(form.slot) ? form.slot : createAtFirstFree(c, TableKind::Runners, op);
    if (slot < 0) return -1;
    // A new club goes in before the runner's fields, so the runner takes its identifier.
    const int clubId = form.changed("club") ? clubIdForName(c, form.text("club"), op, change) : 0;
    RunnerRecord& r = c.runners[slot];
    // The name is cut to kNameBytes when it is stored.
    if (form.changed("name")) putText(r.name, form.text("name"), kNameBytes);
    if (form.changed("categoryId"))
        r.categoryId = static_cast<std::int16_t>(form.number("categoryId"));
    if (form.changed("rank")) r.rank = static_cast<std::uint8_t>(form.number("rank"));
    if (form.changed("birthYear")) {
        r.birthYear = static_cast<std::uint16_t>(
            normalizeBirthYear(static_cast<int>(form.number("birthYear"))));
    }
    if (form.changed("club")) r.clubId = static_cast<std::int16_t>(clubId);
    if (form.changed("heat")) r.heat = static_cast<std::uint32_t>(form.number("heat"));
    if (form.changed("bib")) r.bib = static_cast<std::uint16_t>(form.number("bib"));
    if (form.changed("startTime")) r.startTime = textToTime(form.text("startTime"));
    if (form.changed("cardNumber"))
        r.cardNumber = static_cast<std::uint32_t>(form.number("cardNumber"));
    if (form.changed("comment")) putText(r.comment, form.text("comment"), kCommentBytes);
    // Both checkboxes are read whenever either one changed. number() returns the value as shown
    // for the untouched one, so it keeps its state. The mask keeps every other bit of feeFlags.
    // For example, ticking only "ownCard" on a runner with feeReduced set gives reduced | ownCard.
    if (form.changed("feeReduced") || form.changed("ownCard")) {
        const auto reduced = form.number("feeReduced") ? kFeeReduced : 0;
        const auto ownCard = form.number("ownCard") ? kFeeOwnCard : 0;
        r.feeFlags = static_cast<std::uint8_t>((r.feeFlags & ~(kFeeReduced | kFeeOwnCard)) |
                                               reduced | ownCard);
    }
    if (form.changed("outOfCompetition"))
        r.outOfCompetition = static_cast<std::uint8_t>(form.number("outOfCompetition"));
    if (form.changed("individual"))
        r.individual = static_cast<std::uint8_t>(form.number("individual"));
    if (form.changed("id")) r.id = static_cast<std::int32_t>(form.number("id"));
    // The runner's slot is always marked as touched, even when no field changed.
    change.touchRecord(TableKind::Runners, slot);
    return slot;
}

}  // namespace kestrelon::forms
