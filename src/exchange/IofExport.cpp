/*
 * Renders a competition as IOF XML 3.0 text, as a start list, a result list with split times, or
 * course data, and can write that text to a file atomically. buildIofExport calls writeHeader for
 * the XML declaration, the root element and the Event block, then the writer for the chosen list;
 * it closes the root at the end. The small XmlOut writer keeps a stack of open elements, which
 * sets each line's indentation and tells close which tag to end. Names stored in Windows-1251 are
 * converted to UTF-8 and escaped as they are written. The result list takes places and the
 * winner's time from the ranking module, and split times from the latest readout of each card.
 */
#include "exchange/IofExport.h"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/file/AtomicFile.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "evaluation/Ranking.h"

namespace kestrelon {
namespace {

constexpr std::string_view kIofNamespace = "http://www.orienteering.org/datastandard/3.0";

// A small writer: one element a line, indented, text escaped.
class XmlOut {
public:
    // Writes the opening tag, then pushes the name, so children are indented two spaces deeper and
    // close() knows which tag to end.
    void open(std::string_view name, std::string_view attributes = {}) {
        indent();
        m_text += '<';
        m_text += name;
        if (!attributes.empty()) {
            m_text += ' ';
            m_text += attributes;
        }
        m_text += ">\n";
        m_open.emplace_back(name);
    }
    // Pops the innermost open element before indenting, so the closing tag lines up with its
    // opening tag; every open needs a matching close.
    void close() {
        const std::string name = m_open.back();
        m_open.pop_back();
        indent();
        m_text += "</" + name + ">\n";
    }
    // Writes a whole element on one line. The text is escaped, but attributes are written as
    // given, so callers escape attribute values themselves, as writeHeader does.
    void leaf(std::string_view name, std::string_view utf8, std::string_view attributes = {}) {
        indent();
        m_text += '<';
        m_text += name;
        if (!attributes.empty()) {
            m_text += ' ';
            m_text += attributes;
        }
        m_text += '>';
        m_text += escape(utf8);
        m_text += "</";
        m_text += name;
        m_text += ">\n";
    }
    // The text is converted to UTF-8 first, so escaping works on the converted bytes.
    void leafCp1251(std::string_view name, std::string_view cp1251) {
        leaf(name, cp1251ToUtf8(cp1251));
    }
    // Mutable access lets writeHeader replace the whole buffer with the XML declaration, and lets
    // writeCourseData append one raw line.
    std::string& text() { return m_text; }

    // Escapes the four markup characters. Apostrophes pass through unchanged; every attribute
    // written here is quoted with double quotes.
    static std::string escape(std::string_view s) {
        std::string out;
        out.reserve(s.size());
        for (char c : s) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:
                    // Control characters are not allowed in XML 1.0 text: a stray one from a
                    // record becomes a blank rather than an unreadable file.
                    out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? ' ' : c;
            }
        }
        return out;
    }

private:
    // Two spaces for each element still open.
    void indent() { m_text.append(m_open.size() * 2, ' '); }
    std::string m_text;
    std::vector<std::string> m_open;
};

// The current time as "YYYY-MM-DDTHH:MM:SSZ" in UTC; iofEventDate takes its first ten characters
// as today's date.
std::string nowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the local tm rather than the static buffer that gmtime shares.
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// Seconds with the hundredths when there are any: "1234" or "1234.5".
std::string seconds(std::uint32_t hundredths) {
    char buffer[32];
    // Whole seconds print without a fraction. Otherwise the fraction always has two digits: 123400
    // hundredths give "1234", and 123450 give "1234.50".
    if (hundredths % 100 == 0)
        std::snprintf(buffer, sizeof buffer, "%u", hundredths / 100);
    else
        std::snprintf(buffer, sizeof buffer, "%u.%02u", hundredths / 100, hundredths % 100);
    return buffer;
}

// Joins the event date with a time of day that is counted in hundredths of a second.
std::string dateTime(const std::string& date, std::uint32_t time) {
    // Only the bits in kTimeMask count, and the modulo by kDayLength wraps the value into a single
    // day.
    time &= kTimeMask;
    time %= kDayLength;
    const unsigned s = time / 100;
    char buffer[48];
    // For example, 3723450 hundredths is 37234 s plus 50 hundredths: 10 h, 20 min and 34 s,
    // written as "<date>T10:20:34.50".
    if (time % 100 == 0)
        std::snprintf(buffer, sizeof buffer, "%sT%02u:%02u:%02u", date.c_str(), s / 3600,
                      s / 60 % 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%sT%02u:%02u:%02u.%02u", date.c_str(), s / 3600,
                      s / 60 % 60, s % 60, time % 100);
    return buffer;
}

// "Фамилия, имя" or "Фамилия Имя": family name first, the rest given.
void writePersonName(XmlOut& out, const RunnerRecord& r) {
    // The family name ends at the first comma, or else at the first space, or else takes the whole
    // name. The separator is skipped and leading blanks are trimmed from the rest. "Doe, Jane" and
    // "Doe Jane" both give Family "Doe" and Given "Jane"; a single word leaves Given empty.
    const std::string name = cp1251ToUtf8(fieldText(r.name));
    std::size_t cut = name.find(',');
    std::size_t skip = 1;
    if (cut == std::string::npos) cut = name.find(' ');
    if (cut == std::string::npos) {
        cut = name.size();
        skip = 0;
    }
    std::string_view given = std::string_view(name).substr(std::min(name.size(), cut + skip));
    while (!given.empty() && given.front() == ' ') given.remove_prefix(1);
    out.open("Name");
    out.leaf("Family", name.substr(0, cut));
    out.leaf("Given", given);
    out.close();
}

void writePerson(XmlOut& out, const RunnerRecord& r) {
    // EntryId and the Person Id both carry the runner id; the start-list import matches runners
    // back by this EntryId.
    out.leaf("EntryId", std::to_string(r.id));
    out.open("Person");
    out.leaf("Id", std::to_string(r.id));
    writePersonName(out, r);
    // Only the year is stored, so the birth date is written as the first of January of that year;
    // 0 is left out.
    if (r.birthYear > 0) out.leaf("BirthDate", std::to_string(r.birthYear) + "-01-01");
    out.close();
}

void writeOrganisation(XmlOut& out, const Competition& c, const RunnerRecord& r) {
    // A runner with no club, or with a club id that is not found, gets no Organisation element.
    const ClubRecord* club = c.findClub(r.clubId);
    if (!club) return;
    out.open("Organisation");
    out.leaf("Id", std::to_string(club->id));
    out.leafCp1251("Name", fieldText(club->name));
    out.close();
}

void writeHeader(XmlOut& out, const Competition& c, std::string_view root,
                 const IofExportOptions& options) {
    // Assigning, rather than appending, starts a fresh text, so writeHeader must be the first call
    // on the writer.
    out.text() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // A createTime given in the options is written as is; an empty one takes the current UTC time.
    const std::string created = options.createTime.empty() ? nowUtc() : options.createTime;
    // The root stays open here; buildIofExport closes it after the list body.
    out.open(root, "xmlns=\"" + std::string(kIofNamespace) + "\" iofVersion=\"3.0\" createTime=\"" +
                       XmlOut::escape(created) + "\" creator=\"" + XmlOut::escape(options.creator) +
                       "\"");
    out.open("Event");
    // The first title line names the event; an empty title is written as "Event".
    std::string title = cp1251ToUtf8(fieldText(c.settings.title[0]));
    out.leaf("Name", title.empty() ? "Event" : title);
    out.open("StartTime");
    out.leaf("Date", iofEventDate(c));
    out.close();
    out.close();
}

void writeClass(XmlOut& out, const CategoryRecord& category) {
    out.open("Class");
    out.leaf("Id", std::to_string(category.id));
    out.leafCp1251("Name", fieldText(category.name));
    out.close();
}

// Runners per category id, in table order.
std::unordered_map<int, std::vector<int>> runnersByCategory(const Competition& c) {
    std::unordered_map<int, std::vector<int>> groups;
    for (int slot = 0; slot < c.runners.count(); ++slot) {
        if (const RunnerRecord* r = c.runners.at(slot)) groups[r->categoryId].push_back(slot);
    }
    return groups;
}

void writeStartList(XmlOut& out, const Competition& c) {
    const std::string date = iofEventDate(c);
    auto groups = runnersByCategory(c);
    // Categories are written in table order. operator[] on groups yields an empty list for a
    // category without runners, so that category still gets an empty ClassStart.
    for (int slot = 0; slot < c.categories.count(); ++slot) {
        const CategoryRecord* category = c.categories.at(slot);
        if (!category) continue;
        out.open("ClassStart");
        writeClass(out, *category);
        for (int runnerSlot : groups[category->id]) {
            const RunnerRecord& r = c.runners[runnerSlot];
            out.open("PersonStart");
            writePerson(out, r);
            writeOrganisation(out, c, r);
            out.open("Start");
            if (r.bib > 0) out.leaf("BibNumber", std::to_string(r.bib));
            // A start time of 0 is left out; any other value is written with the event date.
            if (r.startTime != 0) out.leaf("StartTime", dateTime(date, r.startTime));
            if (r.cardNumber > 0) out.leaf("ControlCard", std::to_string(r.cardNumber));
            out.close();
            out.close();
        }
        out.close();
    }
}

// Maps the stored status to an IOF result status. An out-of-competition runner becomes
// NotCompeting only when the status is OK and there is a result. An OK status without a result is
// Active, and every status value not listed is written as Disqualified.
std::string_view statusOf(const RunnerRecord& r) {
    if (r.outOfCompetition && (r.status == StatusOk && r.result > 0)) return "NotCompeting";
    switch (r.status) {
        case StatusOk: return r.result > 0 ? "OK" : "Active";
        case StatusWrongPunch: return "MissingPunch";
        case StatusOverTime: return "OverTime";
        case StatusDidNotFinish: return "DidNotFinish";
        case StatusDidNotStart: return "DidNotStart";
        default: return "Disqualified";  // the four reasons named by the user
    }
}

// The last readout of every card.
std::unordered_map<std::uint32_t, const ReadoutRecord*> readoutsByCard(const Competition& c) {
    std::unordered_map<std::uint32_t, const ReadoutRecord*> cards;
    for (int slot = 0; slot < c.readouts.count(); ++slot) {
        const ReadoutRecord* readout = c.readouts.at(slot);
        if (readout && readout->cardNumber > 0)
            cards[static_cast<std::uint32_t>(readout->cardNumber)] = readout;
    }
    return cards;
}

// Every course control in order: the first punch of its code after the previous one found, or
// "Missing" when there is none.
void writeSplits(XmlOut& out, const CourseRecord& course, const ReadoutRecord& readout,
                 std::uint32_t start) {
    // The count is clamped to 0..kReadoutMaxPunches, so the search never indexes past the punch
    // array.
    const int punchCount = std::clamp(readout.punchCount, 0, kReadoutMaxPunches);
    int next = 0;
    // A control code of 0 ends the course's list.
    for (int k = 0; k < kCourseMaxControls && course.controls[k] != 0; ++k) {
        const int code = course.controls[k];
        int found = -1;
        // The search starts after the last matched punch, so punches are matched in course order,
        // and a control punched only before the previous match counts as missing. For example, a
        // course 31, 32, 31 against punches 31, 32, 33, 31 matches punches 0, 1 and 3.
        for (int p = next; p < punchCount; ++p) {
            if (readout.punches[p].code == code) {
                found = p;
                break;
            }
        }
        // A missing control leaves next unchanged, so the following control is searched from the
        // same point.
        if (found < 0) {
            out.open("SplitTime", "status=\"Missing\"");
            out.leaf("ControlCode", std::to_string(code));
            out.close();
            continue;
        }
        next = found + 1;
        const std::uint32_t at = readout.punches[found].time & kTimeMask;
        out.open("SplitTime");
        out.leaf("ControlCode", std::to_string(code));
        // The split is the time from start to punch. It is left out when there is no start or when
        // the punch comes before the start.
        if (start != 0 && at >= start) out.leaf("Time", seconds(at - start));
        out.close();
    }
}

// State shared by every result row of one export: the event date and the card-to-readout lookup,
// each built once.
struct ResultContext {
    const Competition& c;
    std::string date;
    std::unordered_map<std::uint32_t, const ReadoutRecord*> cards;
};

void writePersonResult(XmlOut& out, ResultContext& ctx, const RunnerRecord& r, int place,
                       std::uint32_t winner) {
    const Competition& c = ctx.c;
    const std::string_view status = statusOf(r);
    const bool ok = status == "OK" || status == "NotCompeting";
    out.open("PersonResult");
    writePerson(out, r);
    writeOrganisation(out, c, r);
    out.open("Result");
    if (r.bib > 0) out.leaf("BibNumber", std::to_string(r.bib));
    // The masked start time serves both as the StartTime element and as the base for the splits.
    const std::uint32_t start = r.startTime & kTimeMask;
    if (start != 0) out.leaf("StartTime", dateTime(ctx.date, start));
    if (r.finishTime != 0) out.leaf("FinishTime", dateTime(ctx.date, r.finishTime));
    // Time is written only for an OK status; other statuses with a result get only their Status.
    if (r.result > 0 && r.status == StatusOk) out.leaf("Time", seconds(r.result));
    // The gap to the category winner: a result of 360000 against a winner of 345000 gives "150".
    if (ok && status == "OK" && winner > 0 && r.result >= winner)
        out.leaf("TimeBehind", seconds(r.result - winner));
    // Runners the ranking did not list come in with place 0 and get no Position.
    if (place > 0 && status == "OK") out.leaf("Position", std::to_string(place));
    out.leaf("Status", status);
    const CategoryRecord* category = c.findCategory(r.categoryId);
    const CourseRecord* course = category ? c.findCourse(category->courseId) : nullptr;
    auto card = ctx.cards.find(r.cardNumber);
    // Splits need a course on the runner's category and a readout for the card. When the runner
    // has no start time, the readout's own start time is the base.
    if (course && card != ctx.cards.end() && r.cardNumber != 0)
        writeSplits(out, *course, *card->second, start != 0 ? start : card->second->startTime);
    if (r.cardNumber > 0) out.leaf("ControlCard", std::to_string(r.cardNumber));
    out.close();
    out.close();
}

void writeResultList(XmlOut& out, const Competition& c) {
    ResultContext ctx{c, iofEventDate(c), readoutsByCard(c)};
    auto groups = runnersByCategory(c);
    // The options start from the competition's ranking settings, then the ones that would regroup
    // or narrow the list are fixed. Each category is ranked alone, as an individual list that
    // includes non-starters.
    RankOptions options = rankOptionsFrom(c.settings);
    options.byCourse = false;
    options.onlyMarked = false;
    options.firstN = 0;
    options.kind = ListKind::Individual;
    options.nonStarters = true;
    for (int slot = 0; slot < c.categories.count(); ++slot) {
        const CategoryRecord* category = c.categories.at(slot);
        if (!category) continue;
        out.open("ClassResult");
        writeClass(out, *category);
        const RankedGroup ranked = rankGroup(c, category->id, options);
        // One flag per runner slot, fresh for each category, marks the runners the ranking already
        // wrote, so the second pass adds only the rest.
        std::vector<char> written(static_cast<std::size_t>(c.runners.count()), 0);
        for (const PlacedRunner& placed : ranked.listed) {
            written[static_cast<std::size_t>(placed.slot)] = 1;
            writePersonResult(out, ctx, c.runners[placed.slot], placed.place, ranked.winnerTime);
        }
        // Runners the ranking does not list (not finished yet) still appear, with their status.
        for (int runnerSlot : groups[category->id]) {
            if (written[static_cast<std::size_t>(runnerSlot)]) continue;
            writePersonResult(out, ctx, c.runners[runnerSlot], 0, ranked.winnerTime);
        }
        out.close();
    }
}

void writeCourseData(XmlOut& out, const Competition& c) {
    out.open("RaceCourseData");
    // Indexed by control code (1..255), this marks every code used by any course; only those codes
    // are listed.
    bool used[256] = {};
    for (int slot = 0; slot < c.courses.count(); ++slot) {
        const CourseRecord* course = c.courses.at(slot);
        if (!course) continue;
        for (int k = 0; k < kCourseMaxControls && course->controls[k] != 0; ++k)
            used[course->controls[k]] = true;
    }
    // All courses share one start, S1, and one finish, F1, written before and after the numbered
    // controls.
    out.open("Control", "type=\"Start\"");
    out.leaf("Id", "S1");
    out.close();
    for (int code = 1; code < 256; ++code) {
        if (!used[code]) continue;
        const ControlPointRecord& point = c.controlPoints[static_cast<std::size_t>(code)];
        out.open("Control");
        out.leaf("Id", std::to_string(code));
        if (!fieldText(point.name).empty()) out.leafCp1251("Name", fieldText(point.name));
        // A position of 0,0 counts as unset. The element is appended raw with a fixed six-space
        // indent, the depth of a Control's child inside RaceCourseData.
        if (point.x != 0 || point.y != 0)
            out.text() += std::string(6, ' ') + "<MapPosition x=\"" + std::to_string(point.x) +
                          "\" y=\"" + std::to_string(point.y) + "\" unit=\"mm\"/>\n";
        out.close();
    }
    out.open("Control", "type=\"Finish\"");
    out.leaf("Id", "F1");
    out.close();
    // Each course lists S1, its numbered controls in order, and F1; length and climb appear only
    // when positive.
    for (int slot = 0; slot < c.courses.count(); ++slot) {
        const CourseRecord* course = c.courses.at(slot);
        if (!course) continue;
        out.open("Course");
        out.leaf("Id", std::to_string(course->id));
        out.leafCp1251("Name", fieldText(course->name));
        if (course->lengthM > 0) out.leaf("Length", std::to_string(course->lengthM));
        if (course->climbM > 0) out.leaf("Climb", std::to_string(course->climbM));
        out.open("CourseControl", "type=\"Start\"");
        out.leaf("Control", "S1");
        out.close();
        for (int k = 0; k < kCourseMaxControls && course->controls[k] != 0; ++k) {
            out.open("CourseControl");
            out.leaf("Control", std::to_string(course->controls[k]));
            out.close();
        }
        out.open("CourseControl", "type=\"Finish\"");
        out.leaf("Control", "F1");
        out.close();
        out.close();
    }
    // An assignment is written only for a category whose course id resolves to a course.
    for (int slot = 0; slot < c.categories.count(); ++slot) {
        const CategoryRecord* category = c.categories.at(slot);
        const CourseRecord* course = category ? c.findCourse(category->courseId) : nullptr;
        if (!course) continue;
        out.open("ClassCourseAssignment");
        out.leaf("ClassId", std::to_string(category->id));
        out.leafCp1251("ClassName", fieldText(category->name));
        out.leafCp1251("CourseName", fieldText(course->name));
        out.close();
    }
    out.close();
}

}  // namespace

// Tries "YYYY-MM-DD" first and then "DD.MM.YYYY"; %2d also takes one digit, so "5.3.YYYY" gives
// "YYYY-03-05". A year outside 1900..2999, a month outside 1..12 or a day outside 1..31 falls back
// to today's UTC date.
std::string iofEventDate(const Competition& competition) {
    const std::string_view text = fieldText(competition.settings.date);
    int d = 0, m = 0, y = 0;
    const std::string s(text);
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 ||
        std::sscanf(s.c_str(), "%2d.%2d.%4d", &d, &m, &y) == 3) {
        if (y >= 1900 && y <= 2999 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
            return buffer;
        }
    }
    return nowUtc().substr(0, 10);
}

// Builds the whole list in memory. The final close ends the root element that writeHeader opened,
// and the text is moved out of the writer.
std::string buildIofExport(const Competition& competition, IofListKind kind,
                           const IofExportOptions& options) {
    XmlOut out;
    switch (kind) {
        case IofListKind::StartList:
            writeHeader(out, competition, "StartList", options);
            writeStartList(out, competition);
            break;
        case IofListKind::ResultList:
            writeHeader(out, competition, "ResultList", options);
            writeResultList(out, competition);
            break;
        case IofListKind::CourseData:
            writeHeader(out, competition, "CourseData", options);
            writeCourseData(out, competition);
            break;
    }
    out.close();
    return std::move(out.text());
}

// The text is built before the file is opened. Failing to open, write or commit gives false, and
// the && chain skips commit after a failed write.
bool writeIofExport(const Competition& competition, IofListKind kind, const std::string& path,
                    const IofExportOptions& options) {
    const std::string text = buildIofExport(competition, kind, options);
    AtomicFileWriter writer(path);
    return writer.isOpen() && writer.write(text.data(), text.size()) && writer.commit();
}

}  // namespace kestrelon
