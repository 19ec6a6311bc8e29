// The editors' forms without widgets: defaults, validation, and what OK writes.
#include <gtest/gtest.h>

#include "support/CommitCounter.h"

#include <string>

#include "core/document/Document.h"
#include "core/editing/RecordForms.h"
#include "core/services/Operator.h"
#include "core/settings/SetupSettings.h"
#include "core/settings/UserSettings.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"

using namespace kestrelon;

namespace {

// Each test gets a fresh Document whose competition it edits through the helpers below;
// SilentOperator is passed to every add, delete and commit call.
class RecordFormsTest : public ::testing::Test {
protected:
    Document document;
    SilentOperator op;
    Competition& c() { return document.competition(); }

    // Appends a club and sets its id and name; the name is converted from UTF-8 because records
    // hold Windows-1251 bytes.
    ClubRecord& club(int id, const char* utf8Name) {
        ClubRecord* r = c().addClub(op);
        r->id = id;
        setFieldText(r->name, utf8ToCp1251(utf8Name));
        return *r;
    }
    // Appends a runner and sets only its id; every other field keeps what addRunner gives it.
    RunnerRecord& runner(int id) {
        RunnerRecord* r = c().addRunner(op);
        r->id = id;
        return *r;
    }
    // Sets fields by key (UTF-8 values) and commits; the slot, or -1.
    int edit(RecordForm form, std::initializer_list<std::pair<const char*, const char*>> values) {
        // The form is taken by value, so each call edits its own copy. A key that names no field
        // fails the test, but the other values are still set before commitRecordForm runs.
        for (const auto& [key, value] : values) {
            FormField* f = form.field(key);
            EXPECT_NE(f, nullptr) << key;
            if (f) f->text = utf8ToCp1251(value);
        }
        return commitRecordForm(document, form, op);
    }
    // Turns stored Windows-1251 bytes back into UTF-8 so they can be compared with the UTF-8
    // literals.
    std::string utf8(std::string_view cp1251) { return cp1251ToUtf8(cp1251); }
};

}  // namespace

// Runners with ids 3 and 7 are made, then id 7 is deleted into the bin. The new id is 8, one above
// the highest id in table and bin together, not 4. The filter's club and category fill the form.
TEST_F(RecordFormsTest, NewRunnerTakesTheFilterAndTheNextIdentifierAboveTableAndBin) {
    club(4, "Лесовик");
    runner(3);
    runner(7);
    ASSERT_TRUE(c().deleteRecord(TableKind::Runners, 1, op));  // id 7 is in the bin now
    c().settings.filterClubId = 4;
    c().settings.filterCategoryId = 2;
    const RecordForm form = makeRecordForm(c(), EditTarget::Runner, c().runners.count());
    // Slot -1 marks a form for a new record; the commit returns the slot it filled, here 1, which
    // the deletion left free.
    EXPECT_EQ(form.slot, -1);
    EXPECT_EQ(form.text("name"), ".");
    EXPECT_EQ(form.number("id"), 8);
    EXPECT_EQ(form.number("categoryId"), 2);  // kept although no such category exists yet
    // The club field holds the filter club's name, and the commit finds club 4 by that name, so
    // clubs.count() stays 1.
    EXPECT_EQ(utf8(form.text("club")), "Лесовик");
    EXPECT_EQ(form.text("startTime"), "00:00:00");
    const int slot = edit(form, {{"name", "Smith John"}});
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(c().runners[1].id, 8);
    EXPECT_EQ(c().runners[1].clubId, 4);
    EXPECT_EQ(c().runners[1].categoryId, 2);
    EXPECT_EQ(fieldText(c().runners[1].name), "Smith John");
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(c().clubs.count(), 1);
}

// The typed name is compared byte for byte after conversion to Windows-1251. Another letter case
// makes a new club with the next id (6, then 7, above the highest id 5). A name longer than 20
// bytes is stored cut, and that cut name matches on the next commit. An empty name sets clubId 0
// and creates no club.
TEST_F(RecordFormsTest, ClubByTypedNameMatchesBytesAndOtherwiseCreatesAClub) {
    club(1, "Лесовик");
    club(5, "Азимут");
    runner(1);
    struct Case {
        const char* typed;
        int clubs;  // clubs afterwards
        int clubId;
        const char* storedName;
    };
    const Case cases[] = {
        {"Азимут", 2, 5, "Азимут"},
        {"лесовик", 3, 6, "лесовик"},  // another letter case is another club
        {"лесовик", 3, 6, "лесовик"},  // ... found the second time
        {"Очень длинное название клуба", 4, 7, "Очень длинное назван"},  // cut to 20
        {"Очень длинное название клуба", 4, 7, "Очень длинное назван"},  // and found again
        {"", 4, 0, nullptr},                                             // no club
    };
    for (const Case& k : cases) {
        // Every case edits the same runner in slot 0 and types only the club, so the club count
        // grows only when a name is new.
        ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Runner, 0), {{"club", k.typed}}), 0);
        EXPECT_EQ(c().clubs.count(), k.clubs) << k.typed;
        EXPECT_EQ(c().runners[0].clubId, k.clubId) << k.typed;
        if (k.storedName) {
            EXPECT_EQ(utf8(fieldText(c().findClub(k.clubId)->name)), k.storedName) << k.typed;
        }
    }
}

// Each case sets one field on a fresh form. validateForm returns the failing field's index into
// form.fields, together with its message. A refused form makes commitRecordForm return -1 with no
// commit, so the runner's bib stays 0 throughout.
TEST_F(RecordFormsTest, RangesAreRefusedWithTheStandardMessageAndNothingIsWritten) {
    runner(1);
    c().addCategory(op);
    c().addCourse(op);
    struct Case {
        EditTarget target;
        int slot;
        const char* key;
        const char* text;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {EditTarget::Runner, 0, "bib", "30000", ""},
        {EditTarget::Runner, 0, "bib", "30001", "Введите целое число от 0 до 30000."},
        {EditTarget::Runner, 0, "bib", "-1", "Введите целое число от 0 до 30000."},
        {EditTarget::Runner, 0, "bib", "12a", "Введите целое число."},
        {EditTarget::Runner, 0, "bib", "", "Введите целое число."},
        {EditTarget::Runner, 0, "birthYear", "2101", "Введите целое число от 0 до 2100."},
        {EditTarget::Runner, 0, "cardNumber", "100000000", "Введите целое число от 0 до 99999999."},
        {EditTarget::Runner, 0, "cardNumber", "99999999", ""},
        {EditTarget::Runner, 0, "rank", "11", "Выберите значение из списка."},
        {EditTarget::Runner, 0, "categoryId", "77", "Выберите значение из списка."},
        {EditTarget::Runner, 0, "individual", "2", "Введите 0 или 1."},
        {EditTarget::Category, 0, "msPlaces", "13", "Введите целое число от 0 до 12."},
        {EditTarget::Category, 0, "kmsPlaces", "12", ""},
        {EditTarget::Course, 0, "firstMandatory", "256", "Введите целое число от 0 до 255."},
        {EditTarget::ControlPoint, 31, "group", "101", "Введите целое число от 0 до 100."},
        {EditTarget::ControlPoint, 31, "pointsTable", "10", "Введите целое число от 0 до 9."},
        {EditTarget::ControlPoint, 31, "correctionMin", "256", "Введите целое число от 0 до 255."},
        {EditTarget::Event, 0, "relayLegs", "11", "Введите целое число от 0 до 10."},
    };
    for (const Case& k : cases) {
        // The event form belongs to no table slot, so makeEventForm builds it, and nullptr passes
        // no user settings.
        RecordForm form = k.target == EditTarget::Event ? makeEventForm(c(), nullptr)
                                                        : makeRecordForm(c(), k.target, k.slot);
        form.field(k.key)->text = k.text;
        const auto error = validateForm(form);
        if (*k.message == '\0') {
            EXPECT_FALSE(error) << k.key << "=" << k.text;
            continue;
        }
        ASSERT_TRUE(error) << k.key << "=" << k.text;
        EXPECT_EQ(form.fields[static_cast<std::size_t>(error->field)].key, k.key);
        EXPECT_EQ(utf8(error->message), k.message);
        // CommitCounter watches the document from this point on, so it counts only commits made by
        // the call below.
        const test::CommitCounter commits(document);
        EXPECT_EQ(commitRecordForm(document, form, op), -1);
        EXPECT_EQ(commits.commits, 0) << k.key << "=" << k.text;
    }
    EXPECT_EQ(c().runners[0].bib, 0);
}

TEST_F(RecordFormsTest, TextsAreCutInWindows1251Bytes) {
    runner(1);
    // 30 Cyrillic letters: 60 bytes of UTF-8, 30 of Windows-1251.
    const std::string longName = "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ";
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Runner, 0),
                   {{"name", longName.c_str()}, {"comment", longName.c_str()}}),
              0);
    // Limits are byte counts of the stored text: 25 for a runner name, 20 for a comment, 10 for a
    // course name and 27 for a control point name.
    EXPECT_EQ(fieldText(c().runners[0].name).size(), 25u);
    EXPECT_EQ(fieldText(c().runners[0].comment).size(), 20u);
    // A Cyrillic letter takes one Windows-1251 byte but two UTF-8 bytes, so the 25 stored letters
    // equal the first 50 bytes of the UTF-8 string.
    EXPECT_EQ(utf8(fieldText(c().runners[0].name)), longName.substr(0, 50));
    c().addCourse(op);
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Course, 0), {{"name", "ДлиннаяДистанция"}}), 0);
    EXPECT_EQ(utf8(fieldText(c().courses[0].name)), "ДлиннаяДис");
    // Control point forms take an index into controlPoints, here 40, and the commit returns that
    // index.
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::ControlPoint, 40), {{"name", longName.c_str()}}),
              40);
    EXPECT_EQ(fieldText(c().controlPoints[40].name).size(), 27u);
}

TEST_F(RecordFormsTest, RunnerFieldsYearTimeAndFeeFlags) {
    RunnerRecord& r = runner(1);
    r.feeFlags = 0x80;  // bits the editor does not show stay
    // "5" is read as the year 2005, and "10:30" as 10:30:00, which is 37 800 seconds or 3 780 000
    // hundredths. ownCard sets bit 0x02 beside the 0x80 already present, giving 0x82.
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Runner, 0), {{"birthYear", "5"},
                                                                {"startTime", "10:30"},
                                                                {"bib", "12"},
                                                                {"ownCard", "1"},
                                                                {"rank", "10"}}),
              0);
    EXPECT_EQ(r.birthYear, 2005);
    EXPECT_EQ(r.startTime, 3780000u);
    EXPECT_EQ(r.feeFlags, 0x82);
    EXPECT_EQ(r.rank, 10);
    EXPECT_EQ(c().runnerByBib(12), &r);  // the commit rebuilt the start-number index
    const RecordForm again = makeRecordForm(c(), EditTarget::Runner, 0);
    EXPECT_EQ(again.text("startTime"), "10:30:00");
    // Reading the form back shows the time with seconds added. The rank option for 10 is the last
    // one and its label starts with an asterisk, while option 7 starts with its number.
    EXPECT_EQ(utf8(again.field("rank")->options.back().text), "*:ЗМС");
    EXPECT_EQ(utf8(again.field("rank")->options[7].text), "7:КМС");
}

// With no records yet, each default name is numbered 1; categories get qualificationMode 3 and
// courses get timeLimitMin 120.
TEST_F(RecordFormsTest, NewCategoryCourseAndClubDefaults) {
    const RecordForm category = makeRecordForm(c(), EditTarget::Category, 0);
    EXPECT_EQ(utf8(category.text("name")), "Группа1");
    EXPECT_EQ(category.number("qualificationMode"), 3);
    const RecordForm course = makeRecordForm(c(), EditTarget::Course, 0);
    EXPECT_EQ(course.text("name"), "Cours1");
    EXPECT_EQ(course.number("timeLimitMin"), 120);
    const RecordForm clubForm = makeRecordForm(c(), EditTarget::Club, 0);
    EXPECT_EQ(clubForm.text("name"), "Team # 1");
}

// The qualification mode is stored in flags shifted left by one bit, so mode 2 adds 4 and the
// kCategoryMarked bit set beforehand survives. The controls text follows the course order rules:
// "31F" becomes 51, and position 3 stays 0.
TEST_F(RecordFormsTest, CategoryModeKeepsTheMarkAndCourseOrderIsRead) {
    CategoryRecord* category = c().addCategory(op);
    category->flags = kCategoryMarked;
    c().addCourse(op);
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Category, 0),
                   {{"qualificationMode", "2"}, {"courseId", "1"}}),
              0);
    EXPECT_EQ(category->flags, kCategoryMarked | (2 << 1));
    EXPECT_EQ(category->courseId, 1);
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Course, 0), {{"controls", "31\n32;5\n31F"}}), 0);
    const CourseRecord& course = c().courses[0];
    EXPECT_EQ(course.controls[0], 31);
    EXPECT_EQ(course.controls[1], 32);
    EXPECT_EQ(course.controlValue[1], 5);
    EXPECT_EQ(course.controls[2], 51);
    EXPECT_EQ(course.controls[3], 0);
}

// Title lines go into title[0], title[1] and so on, with empty lines skipped, and they are read
// back joined by CRLF with no trailing break. relayLegs 0 is stored as 3, and autoLoad goes into
// the user settings passed to both calls, not into the competition.
TEST_F(RecordFormsTest, EventInformationTitleLegsAndAutoLoad) {
    MemorySettings settings;
    RecordForm form = makeEventForm(c(), &settings);
    form.field("title")->text = utf8ToCp1251("Первенство области\r\n\r\nДень 1\n");
    form.field("relayLegs")->text = "0";
    form.field("autoLoad")->text = "1";
    form.field("timePrecision")->text = "2";
    ASSERT_EQ(commitRecordForm(document, form, op, &settings), 0);
    const EventSettings& s = c().settings;
    EXPECT_EQ(utf8(fieldText(s.title[0])), "Первенство области");
    EXPECT_EQ(utf8(fieldText(s.title[1])), "День 1");
    EXPECT_EQ(fieldText(s.title[2]), "");
    EXPECT_EQ(s.relayLegs, 3);
    EXPECT_EQ(s.timePrecision, 2);
    EXPECT_TRUE(autoLoadSetting(settings));
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(utf8(makeEventForm(c(), &settings).text("title")), "Первенство области\r\nДень 1");
}

TEST_F(RecordFormsTest, ReadoutPunchesAndNewReadoutTimes) {
    const RecordForm fresh = makeRecordForm(c(), EditTarget::Readout, 0);
    // Readout times show the hour without a leading zero, unlike the "00:00:00" of the runner
    // form.
    EXPECT_EQ(fresh.text("startTime"), "0:00:00");
    EXPECT_EQ(fresh.text("finishTime"), "0:00:00");
    // Only the card number, finish time and punches are typed, so startTime stays 0 after the
    // commit.
    ASSERT_EQ(edit(fresh, {{"cardNumber", "7050892"},
                           {"finishTime", "10:41:07"},
                           {"punches", "31;10:05:00\n32;10:09:13"}}),
              0);
    const ReadoutRecord& r = c().readouts[0];
    EXPECT_EQ(r.cardNumber, 7050892);
    EXPECT_EQ(r.startTime, 0u);
    EXPECT_EQ(r.punchCount, 2);
    EXPECT_EQ(r.punches[1].code, 32);
    // The punches text is written back with CRLF after every line, including the last.
    EXPECT_EQ(makeRecordForm(c(), EditTarget::Readout, 0).text("punches"),
              "31;10:05:00\r\n32;10:09:13\r\n");
}

// Values the form text could not reproduce stay as they are when their field is left alone. These
// are hundredths in a start time, a club id with no club, a bib above 30000, and a gap in a
// course. The same fields follow the text once they are typed over.
TEST_F(RecordFormsTest, FieldsLeftAloneAreNotRewrittenFromTheirText) {
    RunnerRecord& r = runner(1);
    r.startTime = 3600050;  // 10:00:00,50: shown as 10:00:00 at 1 s precision
    r.clubId = 99;          // a club that is gone
    r.bib = 40000;          // out of the editor's range, from an older file
    CourseRecord* course = c().addCourse(op);
    course->controls[0] = 31;
    course->controls[2] = 33;  // after a gap, which the text would close up
    ReadoutRecord& card = c().readouts[c().createRecord(TableKind::Readouts, op)];
    card.punchCount = 1;
    card.punches[0] = {31, {}, 3630000};

    // Only the comment is typed. The commit still returns slot 0, keeps clubId 99 without adding a
    // club, and keeps bib 40000.
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Runner, 0), {{"comment", "late"}}), 0);
    EXPECT_EQ(r.startTime, 3600050u);
    EXPECT_EQ(r.clubId, 99);
    EXPECT_EQ(r.bib, 40000);
    EXPECT_EQ(fieldText(r.comment), "late");
    EXPECT_EQ(c().clubs.count(), 0);

    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Course, 0), {{"name", "Short"}}), 0);
    // The controls text was not typed, so the zero at position 1 and the 33 after it are left in
    // place.
    EXPECT_EQ(course->controls[2], 33);

    // A card read again while its editor is open adds a punch; OK on the card number keeps it.
    RecordForm open = makeRecordForm(c(), EditTarget::Readout, 0);
    // This punch is added after the form was made, so the form's punches text lacks it; that text
    // is not typed over, so punchCount stays 2.
    card.punches[1] = {32, {}, 3640000};
    card.punchCount = 2;
    ASSERT_EQ(edit(open, {{"cardNumber", "500"}}), 0);
    EXPECT_EQ(card.cardNumber, 500);
    EXPECT_EQ(card.punchCount, 2);

    // Typed over, the same fields follow the text.
    ASSERT_EQ(edit(makeRecordForm(c(), EditTarget::Runner, 0),
                   {{"startTime", "10:00:01"}, {"bib", "12"}}),
              0);
    // 10:00:01 is 36 001 seconds, stored as 3 600 100 hundredths, which drops the old 50
    // hundredths.
    EXPECT_EQ(r.startTime, 3600100u);
    EXPECT_EQ(r.bib, 12);
}
