/*
 * Imports an IOF XML 3.0 entry list, class list, course data or start list into the competition in
 * two phases. importIofBytes parses the bytes and checks the root, then one planner per list kind
 * fills a Plan with new clubs, categories, courses and runners, runner updates, class-to-course
 * assignments and control positions, without touching the competition. Every element it cannot use
 * goes to the report with its line and a reason. checkRoom then compares the planned additions
 * with the free table slots. Unless this is a dry run, apply allocates every record up front and
 * adds them all as one undoable change; iofReportJson turns the outcome into a JSON object.
 */
#include "exchange/IofImport.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/IofNames.h"
#include "exchange/XmlReader.h"

namespace kestrelon {
namespace {

// A relay runner's start number is team + 100 × leg, so team 7 on leg 3 is 307.
constexpr int kRelayLegFactor = 100;
// Team numbers stay within two digits, below the leg's hundreds.
constexpr int kMaxRelayTeams = 99;
// A second (third) runner of one leg in parallel takes the leg's number plus 10000 (20000).
constexpr int kParallelRunnerStep = 10000;
// Written to timeLimitMin of every course the file creates.
constexpr std::int32_t kNewCourseTimeLimit = 120;

// Keeps at most N−1 bytes of an N-byte field, so a lookup key is cut exactly as the stored name
// is; with N = 32, the cut is at 31.
template <std::size_t N>
std::string cutTo(const std::string& text) {
    return text.substr(0, std::min(text.size(), N - 1));
}

// Trimmed text of the first child with that name. A missing child also gives an empty string, so
// callers cannot tell it apart from an empty one.
std::string childText(const XmlElement& e, std::string_view name) {
    auto child = e.firstChild(name);
    return child ? std::string(trimXmlText(child->text())) : std::string();
}

// "2011-07-31T10:00:00+01:00" → hundredths of the time of day, as written (the zone is ignored:
// the file's clock is the event's clock). nullopt when there is no time.
std::optional<std::uint32_t> timeOfDay(std::string_view dateTime) {
    // Reads everything after the 'T', or the whole text when there is none, so a bare "10:00:00"
    // is accepted as well.
    const auto t = dateTime.find('T');
    const std::string s(t == std::string_view::npos ? dateTime : dateTime.substr(t + 1));
    unsigned h = 0, m = 0, sec = 0;
    int used = 0;
    // %2u reads at most two digits per field, and %n records where the seconds ended so a fraction
    // can follow. An hour above 23, or a minute or second above 59, rejects the time.
    if (std::sscanf(s.c_str(), "%2u:%2u:%2u%n", &h, &m, &sec, &used) != 3 || h > 23 || m > 59 ||
        sec > 59)
        return std::nullopt;
    std::uint32_t value = ((h * 60 + m) * 60 + sec) * 100;
    // Fraction digits fill tenths, then hundredths, and any further digits are ignored:
    // "10:00:05.678" gives 3600500 + 60 + 7 = 3600567.
    if (static_cast<std::size_t>(used) < s.size() && s[static_cast<std::size_t>(used)] == '.') {
        unsigned scale = 10;
        for (std::size_t i = static_cast<std::size_t>(used) + 1; i < s.size() && scale > 0; ++i) {
            if (s[i] < '0' || s[i] > '9') break;
            value += static_cast<std::uint32_t>(s[i] - '0') * scale;
            scale /= 10;
        }
    }
    return value;
}

// Everything one file asks for, before any of it is applied.
class Plan {
public:
    // Seeds the name maps with existing records, so a file name that matches a stored name reuses
    // its id; try_emplace keeps the first record when two share a name. New ids start at the
    // competition's next ids and count up as records are planned.
    Plan(const Competition& c, IofImportReport& report) : m_c(c), m_report(report) {
        for (int s = 0; s < c.clubs.count(); ++s)
            if (const ClubRecord* r = c.clubs.at(s)) m_clubs.try_emplace(std::string(fieldText(r->name)), r->id);
        for (int s = 0; s < c.categories.count(); ++s)
            if (const CategoryRecord* r = c.categories.at(s))
                m_categories.try_emplace(std::string(fieldText(r->name)), r->id);
        for (int s = 0; s < c.courses.count(); ++s)
            if (const CourseRecord* r = c.courses.at(s)) m_courses.try_emplace(std::string(fieldText(r->name)), r->id);
        m_nextClub = c.nextId(TableKind::Clubs);
        m_nextCategory = c.nextId(TableKind::Categories);
        m_nextCourse = c.nextId(TableKind::Courses);
        m_nextRunner = c.nextId(TableKind::Runners);
    }

    // The Windows-1251 form of a file's name, cut to the field; a changed name goes to the report.
    template <std::size_t N>
    std::string name(const std::string& utf8) {
        // Maps the UTF-8 name to Windows-1251 through iofNameToCp1251, then cuts it. Only a name
        // changed by the mapping goes to the report, paired with its stored form; a cut alone is
        // not reported.
        MappedName mapped = iofNameToCp1251(utf8);
        std::string stored = cutTo<N>(mapped.cp1251);
        if (mapped.changed) m_report.mappedNames.push_back({utf8, cp1251ToUtf8(stored)});
        return stored;
    }

    // An existing (or planned) club of that name, -1 when there is none.
    int findClub(const std::string& utf8) {
        // Looks up without creating a club or reporting the name; the start-list matcher uses it.
        const std::string key = cutTo<sizeof(ClubRecord::name)>(iofNameToCp1251(utf8).cp1251);
        auto it = m_clubs.find(key);
        return it == m_clubs.end() ? -1 : it->second;
    }

    int clubId(const std::string& utf8) {
        // An empty organisation name gives club id 0.
        if (utf8.empty()) return 0;
        const std::string key = name<sizeof(ClubRecord::name)>(utf8);
        // Planned clubs enter the map as well, so a club named twice in one file is created once.
        if (auto it = m_clubs.find(key); it != m_clubs.end()) return it->second;
        ClubRecord club{};
        club.id = m_nextClub++;
        setFieldText(club.name, key);
        newClubs.push_back(club);
        m_clubs.emplace(key, club.id);
        return club.id;
    }

    // The category of a class name; created when missing and create is set, else 0 and the
    // class is reported unknown.
    int categoryId(const std::string& utf8, bool create) {
        if (utf8.empty()) return 0;
        const std::string key = name<sizeof(CategoryRecord::name)>(utf8);
        if (auto it = m_categories.find(key); it != m_categories.end()) return it->second;
        if (!create) {
            // Each unknown class name is reported only once per file, however many entries use it.
            if (m_unknown.insert(utf8).second) m_report.unknownClasses.push_back(utf8);
            return 0;
        }
        CategoryRecord category{};
        category.id = m_nextCategory++;
        setFieldText(category.name, key);
        newCategories.push_back(category);
        m_categories.emplace(key, category.id);
        return category.id;
    }

    // Takes a name already converted and cut; gives 0 when no course of that name exists or is
    // planned.
    int courseId(const std::string& cp1251) const {
        auto it = m_courses.find(cp1251);
        return it == m_courses.end() ? 0 : it->second;
    }

    void addCourse(CourseRecord course) {
        course.id = m_nextCourse++;
        // insert_or_assign makes a later course with the same name take over the name, so
        // assignments point to the newest.
        m_courses.insert_or_assign(std::string(fieldText(course.name)), course.id);
        newCourses.push_back(course);
    }

    // Returns a reference into newRunners that stays valid only until the next addRunner, which
    // may reallocate, so each record is filled before another is planned.
    RunnerRecord& addRunner() {
        newRunners.push_back(RunnerRecord{});
        RunnerRecord& r = newRunners.back();
        r.id = m_nextRunner++;
        return r;
    }

    bool bibTaken(int bib) const {
        // A number is taken when the competition's bib index maps it to a runner or this file
        // already gave it out; numbers outside 1..kMaxBib−1 are checked only against the file's
        // own.
        return (bib > 0 && bib < kMaxBib && m_c.bibIndex[static_cast<std::size_t>(bib)] >= 0) ||
               m_bibs.contains(bib);
    }
    void takeBib(int bib) { m_bibs.insert(bib); }

    const Competition& competition() const { return m_c; }
    IofImportReport& report() { return m_report; }

    std::vector<ClubRecord> newClubs;
    std::vector<CategoryRecord> newCategories;
    std::vector<CourseRecord> newCourses;
    std::vector<RunnerRecord> newRunners;
    std::vector<std::pair<int, RunnerRecord>> runnerUpdates;  // slot, new content
    std::unordered_map<int, int> categoryCourse;             // category id → course id
    std::vector<std::pair<int, std::pair<int, int>>> placements;  // code, x, y

private:
    const Competition& m_c;
    IofImportReport& m_report;
    std::unordered_map<std::string, int> m_clubs, m_categories, m_courses;
    std::unordered_set<std::string> m_unknown;
    std::unordered_set<int> m_bibs;
    int m_nextClub = 1, m_nextCategory = 1, m_nextCourse = 1, m_nextRunner = 1;
};

// Family name first, then a space and the given name; either part may be empty. The export splits
// this form back at the first space.
std::string personName(const XmlElement& person) {
    auto name = person.firstChild("Name");
    if (!name) return {};
    std::string family = childText(*name, "Family");
    const std::string given = childText(*name, "Given");
    if (!given.empty()) family += (family.empty() ? "" : " ") + given;
    return family;
}

std::string className(const XmlElement& entry) {
    auto cls = entry.firstChild("Class");
    return cls ? childText(*cls, "Name") : std::string();
}

std::string organisationName(const XmlElement& e) {
    auto org = e.firstChild("Organisation");
    return org ? childText(*org, "Name") : std::string();
}

void readPersonFields(Plan& plan, const XmlElement& entry, const XmlElement& person,
                      RunnerRecord& r) {
    setFieldText(r.name, plan.name<sizeof(RunnerRecord::name)>(personName(person)));
    const std::string birth = childText(person, "BirthDate");
    // A birth date needs at least four characters. Its leading integer, stopped by the '-', is the
    // year, clamped to 0..65535.
    if (birth.size() >= 4) r.birthYear = static_cast<std::uint16_t>(std::clamp(leadingInt(birth), 0, 65535));
    const std::string card = childText(entry, "ControlCard");
    // A negative card number is stored as 0.
    if (!card.empty()) r.cardNumber = static_cast<std::uint32_t>(std::max(0, leadingInt(card)));
}

// An entry without a Person or a class name is skipped and reported; missing classes and clubs are
// created.
void planPersonEntry(Plan& plan, const XmlElement& entry) {
    auto person = entry.firstChild("Person");
    if (!person) {
        plan.report().skipped.push_back({entry.line(), {}, "no Person"});
        return;
    }
    const std::string cls = className(entry);
    if (cls.empty()) {
        plan.report().skipped.push_back({entry.line(), personName(*person), "no class"});
        return;
    }
    RunnerRecord& r = plan.addRunner();
    readPersonFields(plan, entry, *person, r);
    r.clubId = static_cast<std::int16_t>(plan.clubId(organisationName(entry)));
    r.categoryId = static_cast<std::int16_t>(plan.categoryId(cls, true));
    const int bib = leadingInt(childText(entry, "BibNumber"));
    // A bib is kept only when it is in range and not taken by the competition or earlier in this
    // file. Otherwise the runner is added without a number, and nothing is reported.
    if (bib > 0 && bib < kMaxBib && !plan.bibTaken(bib)) {
        r.bib = static_cast<std::uint16_t>(bib);
        plan.takeBib(bib);
    }
    if (auto t = timeOfDay(childText(entry, "StartTime"))) r.startTime = *t;
}

// Each team member becomes a separate runner, numbered by team, leg and parallel order. teamNumber
// is the team's position in the file unless the team gives a BibNumber.
void planTeamEntry(Plan& plan, const XmlElement& team, int teamNumber) {
    const std::string teamName = childText(team, "Name");
    const std::string cls = className(team);
    if (cls.empty()) {
        plan.report().skipped.push_back({team.line(), teamName, "no class"});
        return;
    }
    const int givenBib = leadingInt(childText(team, "BibNumber"));
    if (givenBib > 0) teamNumber = givenBib;
    // A team numbered above 99 is skipped whole, so a team number never reaches the leg's
    // hundreds.
    if (teamNumber > kMaxRelayTeams) {
        plan.report().skipped.push_back({team.line(), teamName, "team number above 99"});
        return;
    }
    const int category = plan.categoryId(cls, true);
    const int teamClub = plan.clubId(organisationName(team));
    for (const XmlElement& member : team.children("TeamEntryPerson")) {
        auto person = member.firstChild("Person");
        // A missing or zero Leg or LegOrder counts as 1.
        const int leg = std::max(1, leadingInt(childText(member, "Leg")));
        const int order = std::max(1, leadingInt(childText(member, "LegOrder")));
        // Team 7, leg 3, LegOrder 2 gives 7 + 300 + 10000 = 10307.
        const int bib = teamNumber + kRelayLegFactor * leg + kParallelRunnerStep * (order - 1);
        const std::string who = person ? personName(*person) : teamName;
        // A number that is too large or already taken skips only that member; the rest of the team
        // is still planned.
        if (bib >= kMaxBib || plan.bibTaken(bib)) {
            plan.report().skipped.push_back({member.line(), who, "relay number " + std::to_string(bib) + " not free"});
            continue;
        }
        RunnerRecord& r = plan.addRunner();
        if (person) readPersonFields(plan, member, *person, r);
        else setFieldText(r.name, plan.name<sizeof(RunnerRecord::name)>(teamName));
        const std::string ownClub = organisationName(member);
        // A member's own organisation overrides the team's.
        r.clubId = static_cast<std::int16_t>(ownClub.empty() ? teamClub : plan.clubId(ownClub));
        r.categoryId = static_cast<std::int16_t>(category);
        // The leg number is stored in heat.
        r.heat = static_cast<std::uint32_t>(leg);
        r.bib = static_cast<std::uint16_t>(bib);
        plan.takeBib(bib);
    }
}

void planEntryList(Plan& plan, const XmlElement& root) {
    // Only TeamEntry elements advance the count, so person entries between teams do not shift team
    // numbers.
    int team = 0;
    for (const XmlElement& e : root.children()) {
        if (e.name() == "PersonEntry") planPersonEntry(plan, e);
        else if (e.name() == "TeamEntry") planTeamEntry(plan, e, ++team);
    }
}

// Creates each named class that the competition lacks; an existing class with that name is left as
// it is.
void planClassList(Plan& plan, const XmlElement& root) {
    for (const XmlElement& cls : root.children("Class")) {
        const std::string name = childText(cls, "Name");
        if (name.empty()) {
            plan.report().skipped.push_back({cls.line(), {}, "class without a name"});
            continue;
        }
        plan.categoryId(name, true);
    }
}

// Control codes are 1..255 here; the start, the finish and any other identifier are left out.
int controlCode(const std::string& id) {
    // Only all-digit identifiers count, so "S1", "F1" or "31a" give 0, "031" gives 31 and "300"
    // gives 0.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int code = leadingInt(id);
    return code >= 1 && code <= 255 ? code : 0;
}

// Every course in the file is planned as a new course, even when one of that name already exists.
void planCourse(Plan& plan, const XmlElement& course) {
    CourseRecord record{};
    const std::string name = childText(course, "Name");
    setFieldText(record.name, plan.name<sizeof(CourseRecord::name)>(name));
    record.lengthM = std::max(0, leadingInt(childText(course, "Length")));
    record.climbM = std::max(0, leadingInt(childText(course, "Climb")));
    record.timeLimitMin = kNewCourseTimeLimit;
    int n = 0;
    for (const XmlElement& cc : course.children("CourseControl")) {
        // A CourseControl without a type is an ordinary control.
        const std::string type = cc.attribute("type").value_or("Control");
        if (type == "Start" || type == "Finish") continue;
        const int code = controlCode(childText(cc, "Control"));
        if (code == 0) {
            plan.report().skipped.push_back({cc.line(), name, "control code not 1..255: " + childText(cc, "Control")});
            continue;
        }
        // The control after the kCourseMaxControls-th ends the course with one report line.
        if (n == kCourseMaxControls) {
            plan.report().skipped.push_back({cc.line(), name, "more than 100 controls"});
            break;
        }
        record.controls[n++] = static_cast<std::uint8_t>(code);
    }
    record.controlCount = n;
    plan.addCourse(record);
}

// Positions, then courses, then assignments, so an assignment can name a course defined earlier in
// the same RaceCourseData.
void planCourseData(Plan& plan, const XmlElement& root) {
    for (const XmlElement& race : root.children("RaceCourseData")) {
        for (const XmlElement& control : race.children("Control")) {
            const int code = controlCode(childText(control, "Id"));
            auto pos = control.firstChild("MapPosition");
            // A control without a code in 1..255 or without a MapPosition gives no placement.
            if (code == 0 || !pos) continue;
            // leadingInt truncates coordinates to integers, so "12.7" gives 12.
            const int x = leadingInt(pos->attribute("x").value_or("0"));
            const int y = leadingInt(pos->attribute("y").value_or("0"));
            plan.placements.push_back({code, {x, y}});
        }
        for (const XmlElement& course : race.children("Course")) planCourse(plan, course);
        for (const XmlElement& a : race.children("ClassCourseAssignment")) {
            // Assigning a course to an unknown class creates the class.
            const int category = plan.categoryId(childText(a, "ClassName"), true);
            // The course name goes through the same mapping and cut used when courses were
            // planned, so the lookup key matches.
            const int course = plan.courseId(plan.name<sizeof(CourseRecord::name)>(childText(a, "CourseName")));
            // A missing class name or an unknown course both give "course not found".
            if (category != 0 && course != 0) plan.categoryCourse[category] = course;
            else plan.report().skipped.push_back({a.line(), childText(a, "ClassName"), "course not found"});
        }
    }
}

// The runner a start-list entry names: by entry id (our runner id, as the export writes it,
// with the same name), else by name and club. Built once per file, so a long list stays linear.
class RunnerMatcher {
public:
    // try_emplace keeps the first slot for a repeated id or a repeated name-and-club pair.
    explicit RunnerMatcher(const Competition& c) : m_c(c) {
        for (int s = 0; s < c.runners.count(); ++s) {
            const RunnerRecord* r = c.runners.at(s);
            if (!r) continue;
            m_byId.try_emplace(r->id, s);
            m_byNameAndClub.try_emplace(key(fieldText(r->name), r->clubId), s);
        }
    }
    int find(int entryId, const std::string& name, int clubId) const {
        // An id match counts only when the stored name equals the converted name from the file.
        // Otherwise, or when there is no positive id, the name-and-club key decides.
        if (auto it = m_byId.find(entryId); entryId > 0 && it != m_byId.end() &&
                                            fieldText(m_c.runners[it->second].name) == name)
            return it->second;
        auto it = m_byNameAndClub.find(key(name, clubId));
        return it == m_byNameAndClub.end() ? -1 : it->second;
    }

private:
    // A newline separates the name from the club id, as in name + "\n" + "12".
    static std::string key(std::string_view name, int clubId) {
        return std::string(name) + '\n' + std::to_string(clubId);
    }
    const Competition& m_c;
    std::unordered_map<int, int> m_byId;
    std::unordered_map<std::string, int> m_byNameAndClub;
};

// Only updates existing runners, taking bib, start time and card from each PersonStart's Start
// element; nothing is created. An organisation unknown to the competition gives club id -1, so a
// name match fails for that runner.
void planStartList(Plan& plan, const XmlElement& root) {
    const Competition& c = plan.competition();
    const RunnerMatcher matcher(c);
    for (const XmlElement& classStart : root.children("ClassStart")) {
        for (const XmlElement& ps : classStart.children("PersonStart")) {
            auto person = ps.firstChild("Person");
            const std::string who = person ? personName(*person) : std::string();
            const std::string name = plan.name<sizeof(RunnerRecord::name)>(who);
            const std::string club = organisationName(ps);
            const int clubId = club.empty() ? 0 : plan.findClub(club);
            const int slot = matcher.find(leadingInt(childText(ps, "EntryId")), name, clubId);
            if (slot < 0) {
                plan.report().skipped.push_back({ps.line(), who, "runner not in the competition"});
                continue;
            }
            // A copy is edited and then compared byte for byte with the stored record, so only
            // runners that change become updates.
            RunnerRecord r = c.runners[slot];
            if (auto start = ps.firstChild("Start")) {
                const int bib = leadingInt(childText(*start, "BibNumber"));
                // An unchanged number is not checked, so a runner's own bib never counts as taken.
                if (bib > 0 && bib < kMaxBib && bib != r.bib) {
                    if (plan.bibTaken(bib)) {
                        plan.report().skipped.push_back({start->line(), who, "start number " + std::to_string(bib) + " taken"});
                    } else {
                        r.bib = static_cast<std::uint16_t>(bib);
                        plan.takeBib(bib);
                    }
                }
                if (auto t = timeOfDay(childText(*start, "StartTime"))) r.startTime = *t;
                const int card = leadingInt(childText(*start, "ControlCard"));
                if (card > 0) r.cardNumber = static_cast<std::uint32_t>(card);
            }
            if (std::memcmp(&r, &c.runners[slot], sizeof r) != 0) plan.runnerUpdates.emplace_back(slot, r);
        }
    }
}

// Capacity minus the occupied slots.
template <class Table>
int freeSlots(const Table& t) {
    return Table::kCapacity - t.occupied();
}

// Checks runners, clubs, categories and courses in that order and returns the first shortage, e.g.
// "the clubs table has room for 3 more, the file needs 5".
std::optional<std::string> checkRoom(const Competition& c, const Plan& plan) {
    auto tooMany = [](const char* what, std::size_t n, int room) -> std::optional<std::string> {
        if (static_cast<long long>(n) <= room) return std::nullopt;
        return std::string("the ") + what + " table has room for " + std::to_string(room) +
               " more, the file needs " + std::to_string(n);
    };
    if (auto e = tooMany("runners", plan.newRunners.size(), freeSlots(c.runners))) return e;
    if (auto e = tooMany("clubs", plan.newClubs.size(), freeSlots(c.clubs))) return e;
    if (auto e = tooMany("categories", plan.newCategories.size(), freeSlots(c.categories))) return e;
    if (auto e = tooMany("courses", plan.newCourses.size(), freeSlots(c.courses))) return e;
    return std::nullopt;
}

// nothrow new turns an allocation failure into false; reserve can still throw bad_alloc, which
// apply catches.
template <class Table, class Record>
bool allocate(const std::vector<Record>& records, std::vector<std::unique_ptr<Record>>& out) {
    out.reserve(records.size());
    for (const Record& r : records) {
        std::unique_ptr<Record> p(new (std::nothrow) Record(r));
        if (!p) return false;
        out.push_back(std::move(p));
    }
    return true;
}

// Every record is allocated before the first one is added, so a shortage changes nothing. The
// whole file is one undoable step.
bool apply(Document& document, Plan& plan, const std::string& label) {
    Competition& c = document.competition();
    std::vector<std::unique_ptr<RunnerRecord>> runners;
    std::vector<std::unique_ptr<ClubRecord>> clubs;
    std::vector<std::unique_ptr<CategoryRecord>> categories;
    std::vector<std::unique_ptr<CourseRecord>> courses;
    try {
        if (!allocate<RunnerTable>(plan.newRunners, runners) || !allocate<ClubTable>(plan.newClubs, clubs) ||
            !allocate<CategoryTable>(plan.newCategories, categories) ||
            !allocate<CourseTable>(plan.newCourses, courses))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Only tables the plan changes are marked. A plan that changes nothing returns true without
    // creating an undo step.
    Change change;
    if (!plan.newClubs.empty()) change.touch(TableKind::Clubs);
    if (!plan.newCategories.empty() || !plan.categoryCourse.empty()) change.touch(TableKind::Categories);
    if (!plan.newCourses.empty()) change.touch(TableKind::Courses);
    if (!plan.newRunners.empty() || !plan.runnerUpdates.empty()) change.touch(TableKind::Runners);
    if (!plan.placements.empty()) change.touch(TableKind::ControlPoints);
    if (change.empty()) return true;
    std::vector<TableKind> touched;
    // The touched list follows a fixed table order.
    for (TableKind table : {TableKind::Runners, TableKind::Clubs, TableKind::Categories, TableKind::Courses,
                            TableKind::ControlPoints})
        if (change.touches(table)) touched.push_back(table);
    // The undoable step is created before the first change and committed after the last.
    UndoableChange undoable(document, label, touched);
    // Ownership of each allocated record passes to its table.
    for (auto& r : clubs) c.clubs.append(std::move(r));
    for (auto& r : categories) c.categories.append(std::move(r));
    for (auto& r : courses) c.courses.append(std::move(r));
    for (auto& r : runners) c.runners.append(std::move(r));
    // Updates overwrite whole records by slot; the slots were found in this same competition while
    // planning.
    for (auto& [slot, record] : plan.runnerUpdates) c.runners[slot] = record;
    for (auto& [categoryId, courseId] : plan.categoryCourse) {
        // A category that can no longer be found is skipped.
        if (CategoryRecord* cat = c.findCategory(categoryId)) cat->courseId = static_cast<std::int16_t>(courseId);
    }
    for (auto& [code, xy] : plan.placements) {
        c.controlPoints[static_cast<std::size_t>(code)].x = xy.first;
        c.controlPoints[static_cast<std::size_t>(code)].y = xy.second;
    }
    undoable.commit(change);
    return true;
}

std::optional<std::string> checkRoot(const XmlElement& root) {
    const std::string_view kind = root.name();
    // A root that has an IOFVersion child, or that lacks iofVersion="3.0", is refused.
    if (root.firstChild("IOFVersion") || root.attribute("iofVersion").value_or("") != "3.0") {
        return "line " + std::to_string(root.line()) + ": not an IOF XML 3.0 file (iofVersion=\"3.0\" missing)";
    }
    if (kind != "EntryList" && kind != "ClassList" && kind != "CourseData" && kind != "StartList")
        return "line " + std::to_string(root.line()) + ": " + std::string(kind) +
               " cannot be imported (EntryList, ClassList, CourseData or StartList)";
    return std::nullopt;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

// The counts go into the report before the room check, so a refused file still reports what it
// would have done. A dry run stops after the check with ok true and applied false.
IofImportResult importIofBytes(Document& document, std::string_view bytes, bool dryRun,
                               const std::string& label) {
    IofImportResult result;
    XmlParse parsed = parseXmlBytes(bytes, "iof");
    if (!parsed.document) {
        result.error = parsed.error.text();
        return result;
    }
    const XmlElement root = parsed.document->root();
    if (auto error = checkRoot(root)) {
        result.error = *error;
        return result;
    }
    result.report.listKind = std::string(root.name());
    Plan plan(document.competition(), result.report);
    if (root.name() == "EntryList") planEntryList(plan, root);
    else if (root.name() == "ClassList") planClassList(plan, root);
    else if (root.name() == "CourseData") planCourseData(plan, root);
    else planStartList(plan, root);
    IofImportReport& report = result.report;
    report.runnersCreated = static_cast<int>(plan.newRunners.size());
    report.runnersUpdated = static_cast<int>(plan.runnerUpdates.size());
    report.clubsCreated = static_cast<int>(plan.newClubs.size());
    report.categoriesCreated = static_cast<int>(plan.newCategories.size());
    report.categoriesUpdated = static_cast<int>(plan.categoryCourse.size());
    report.coursesCreated = static_cast<int>(plan.newCourses.size());
    report.controlsPlaced = static_cast<int>(plan.placements.size());
    if (auto error = checkRoom(document.competition(), plan)) {
        result.error = *error;
        return result;
    }
    // A failed allocation leaves the competition unchanged.
    if (!dryRun && !apply(document, plan, label)) {
        result.error = "out of memory";
        return result;
    }
    result.ok = true;
    result.applied = !dryRun;
    return result;
}

// Reads in 64 KiB blocks and stops once the bytes held exceed kMaxXmlFileBytes; whatever was read
// is passed on, and the file's bare name labels the undo step.
IofImportResult importIofFile(Document& document, const std::string& path, bool dryRun) {

    std::string bytes;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            IofImportResult r;
            r.error = "cannot open the file";
            return r;
        }
        char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > kMaxXmlFileBytes) break;
        }
        std::fclose(f);
    }
    return importIofBytes(document, bytes, dryRun, fileNameOf(path));
}

// Writes the keys in a fixed order; "error" appears only when ok is false, as in
// {"ok":true,"applied":false,...}.
std::string iofReportJson(const IofImportResult& result) {
    const IofImportReport& r = result.report;
    std::string out = "{";
    out += "\"ok\":" + std::string(result.ok ? "true" : "false");
    out += ",\"applied\":" + std::string(result.applied ? "true" : "false");
    if (!result.ok) out += ",\"error\":" + jsonString(result.error);
    out += ",\"list\":" + jsonString(r.listKind);
    out += ",\"runnersCreated\":" + std::to_string(r.runnersCreated);
    out += ",\"runnersUpdated\":" + std::to_string(r.runnersUpdated);
    out += ",\"clubsCreated\":" + std::to_string(r.clubsCreated);
    out += ",\"categoriesCreated\":" + std::to_string(r.categoriesCreated);
    out += ",\"categoriesUpdated\":" + std::to_string(r.categoriesUpdated);
    out += ",\"coursesCreated\":" + std::to_string(r.coursesCreated);
    out += ",\"controlsPlaced\":" + std::to_string(r.controlsPlaced);
    out += ",\"mappedNames\":[";
    for (std::size_t i = 0; i < r.mappedNames.size(); ++i)
        out += (i ? "," : "") + std::string("{\"original\":") + jsonString(r.mappedNames[i].original) +
               ",\"stored\":" + jsonString(r.mappedNames[i].stored) + "}";
    out += "],\"unknownClasses\":[";
    for (std::size_t i = 0; i < r.unknownClasses.size(); ++i) out += (i ? "," : "") + jsonString(r.unknownClasses[i]);
    out += "],\"skipped\":[";
    for (std::size_t i = 0; i < r.skipped.size(); ++i)
        out += (i ? "," : "") + std::string("{\"line\":") + std::to_string(r.skipped[i].line) +
               ",\"name\":" + jsonString(r.skipped[i].name) + ",\"reason\":" + jsonString(r.skipped[i].reason) + "}";
    out += "]}";
    return out;
}

}  // namespace kestrelon
