/*
 * Fills a competition with a demonstration event through one SampleBuilder: build clears every
 * table, sets the event settings, then adds courses, categories, clubs, runners, finish lines and
 * readouts in that order, stopping at the first table that refuses a record. The steps share
 * state: addRunners leaves each runner's running time in m_runTime, from which crossings derives
 * finish times, and addReadouts looks runners up by the numbers addFinishLines typed. Names come
 * from the arrays below, converted from UTF-8 to Windows-1251, and the variety comes from
 * m_random.
 */
#include "core/document/SampleCompetition.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/services/Operator.h"
#include "core/services/Random.h"
#include "core/text/TimeText.h"

namespace kestrelon {

namespace {

struct CourseSpec {
    const char* name;
    int lengthM;
    int climbM;
    int firstControl;
    int controls;
};
// The course field of each category below is a position in this array; that position plus one
// becomes the category's courseId.
constexpr std::array<CourseSpec, 4> kCourses{{
    {"A", 6200, 180, 31, 14}, {"B", 4800, 130, 40, 11}, {"C", 3500, 90, 47, 9}, {"D", 2100, 45, 55, 6}}};

struct CategorySpec {
    const char* name;
    int course;
    bool female;
    int bornFrom;
    int secondsPerKm;  // a good runner's pace
};
// Categories past these six reuse them in turn, with a numbered suffix on the name.
constexpr std::array<CategorySpec, 6> kCategories{{{"М21", 0, false, 1985, 330},
                                                   {"Ж21", 1, true, 1987, 390},
                                                   {"М40", 1, false, 1970, 380},
                                                   {"Ж40", 2, true, 1972, 450},
                                                   {"М14", 2, false, 2011, 480},
                                                   {"Ж14", 3, true, 2011, 520}}};

constexpr std::array<const char*, 6> kClubs{"Сокол", "Азимут", "Лесные тропы", "Вертикаль", "Компас-Москва",
                                            "Северный ветер"};
constexpr std::array<const char*, 6> kLeaders{"Орлов А.", "Медведева Н.", "Сорокин П.", "Лебедева Т.", "Волков Д.",
                                              "Зайцева Е."};
constexpr std::array<const char*, 24> kSurnames{
    "Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров", "Соколов", "Михайлов",
    "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семёнов", "Егоров",
    "Павлов", "Козлов", "Степанов", "Николаев", "Орлов", "Андреев", "Макаров", "Никитин"};
constexpr std::array<const char*, 12> kMen{"Алексей", "Дмитрий", "Иван",    "Сергей", "Андрей", "Максим",
                                           "Павел",   "Артём",   "Михаил", "Никита", "Егор",   "Роман"};
constexpr std::array<const char*, 12> kWomen{"Анна",  "Мария",  "Елена", "Ольга",    "Наталья", "Ирина",
                                             "Дарья", "Полина", "Юлия",  "Светлана", "Ксения",  "Алёна"};

// Times are counted in hundredths of a second, so a minute is 6000.
constexpr std::uint32_t kSecond = 100;
constexpr std::uint32_t kMinute = 60 * kSecond;

std::string cp(const std::string& utf8) { return utf8ToCp1251(utf8); }

class SampleBuilder {
public:
    // A now of 0 falls back to 10:52:00, which decides how far the finish list reaches when
    // finishLines is 0.
    SampleBuilder(Competition& c, const SampleSize& size)
        : m_c(c), m_size(size), m_now(size.now ? size.now : textToTime("10:52:00")) {}

    bool build() {
        m_c.clearAll();
        m_c.settings = EventSettings{};
        setSettings();
        // The order is needed: finish lines use the runners' running times, and readouts use the
        // finish table and the finish times set with it.
        return addCourses() && addCategories() && addClubs() && addRunners() && addFinishLines() && addReadouts();
    }

private:
    // std::max keeps the modulus at least 1, so random(0) and random(1) return 0 rather than
    // dividing by zero, e.g. when clubs is 0.
    int random(int below) { return m_random.next() % std::max(1, below); }
    // One category per ten runners, at least 1 and at most 60: 60 runners give 6, 5 give 1, 2000
    // give 60.
    int categoryCount() const { return std::clamp(m_size.runners / 10, 1, 60); }

    void setSettings() {
        EventSettings& s = m_c.settings;
        setFieldText(s.title[0], cp("Кубок Соколиной горы"));
        setFieldText(s.title[1], cp("Лесной спринт, 2-й этап"));
        setFieldText(s.venue, cp("Соколиная гора"));
        setFieldText(s.date, "18.05.2025");
        setFieldText(s.chiefJudge, cp("Соколов В. П."));
        setFieldText(s.chiefSecretary, cp("Белова М. А."));
        // The same 10:00:00 that every runner's start time is counted from.
        s.zeroTime = static_cast<std::int32_t>(textToTime("10:00:00"));
        s.filterSortKey = 0;
        s.relayLegs = 3;
        s.serverPort = 1000;
        // A card read at the finish is checked against the category's course in order, and its
        // finish punch gives the finish time, so reading a card shows the whole flow.
        s.checkMode = 1;
        s.finishSource = 1;
    }

    bool addCourses() {
        for (const CourseSpec& spec : kCourses) {
            CourseRecord* course = m_c.addCourse(m_op);
            if (!course) return false;
            setFieldText(course->name, spec.name);
            course->lengthM = spec.lengthM;
            course->climbM = spec.climbM;
            course->controlCount = spec.controls;
            for (int i = 0; i < spec.controls; ++i) {
                // Since 7 and 30 share no factor, the up to fourteen codes of a course never
                // repeat: course A gets 31, 38, 45, 52, 59, 36 and so on.
                course->controls[i] = static_cast<std::uint8_t>(spec.firstControl + (i * 7) % 30);
            }
        }
        return true;
    }

    bool addCategories() {
        for (int k = 0; k < categoryCount(); ++k) {
            CategoryRecord* category = m_c.addCategory(m_op);
            if (!category) return false;
            const CategorySpec& spec = kCategories[static_cast<std::size_t>(k) % kCategories.size()];
            // k = 7 takes spec 1 and the suffix "-1"; k = 12 takes spec 0 and "-2".
            const std::string name = k < static_cast<int>(kCategories.size()) ? cp(spec.name)
                                                                               : cp(spec.name) + "-" + std::to_string(k / 6);
            setFieldText(category->name, name);
            category->courseId = static_cast<std::int16_t>(spec.course + 1);
            category->feeRentNormal = 500;
            category->feeRentReduced = 300;
            category->feeOwnNormal = 400;
            category->feeOwnReduced = 200;
            if (k == 0 || k == 1 || k == 4) category->flags |= kCategoryMarked;  // on the commentator page
        }
        return true;
    }

    bool addClubs() {
        for (int i = 0; i < m_size.clubs; ++i) {
            ClubRecord* club = m_c.addClub(m_op);
            if (!club) return false;
            const std::size_t n = static_cast<std::size_t>(i) % kClubs.size();
            // Past the six named clubs the name is built from i + 1, while the representative
            // keeps cycling through kLeaders.
            setFieldText(club->name, i < static_cast<int>(kClubs.size()) ? cp(kClubs[n]) : cp("Клуб ") + std::to_string(i + 1));
            setFieldText(club->representative, cp(kLeaders[n]));
        }
        return true;
    }

    std::string runnerName(bool female) {
        std::string surname = kSurnames[static_cast<std::size_t>(random(kSurnames.size()))];
        // The ending is added to the UTF-8 surname before cp converts the whole name.
        if (female) surname += "а";
        const auto& given = female ? kWomen : kMen;
        return cp(surname + " " + given[static_cast<std::size_t>(random(given.size()))]);
    }

    bool addRunners() {
        const int categories = categoryCount();
        for (int i = 0; i < m_size.runners; ++i) {
            // Runners are dealt to categories in turn: with 6 categories runner 13 goes to k = 1
            // as its third member, inCategory 2.
            const int k = i % categories;
            const int inCategory = i / categories;
            // Identifiers are given here: asking the table for the next one each time is slow
            // for the full-size event.
            const int slot = m_c.createRecord(TableKind::Runners, m_op);
            if (slot < 0) return false;
            RunnerRecord* r = &m_c.runners[slot];
            // Ids run from 1 to the runner count in creation order.
            r->id = i + 1;
            const CategorySpec& spec = kCategories[static_cast<std::size_t>(k) % kCategories.size()];
            setFieldText(r->name, runnerName(spec.female));
            r->categoryId = static_cast<std::int16_t>(k + 1);
            // Club ids run 1..clubs; with clubs at 0 every runner gets 1.
            r->clubId = static_cast<std::int16_t>(1 + random(m_size.clubs));
            // Up to 900 runners the number is category times 100 plus place: runner 13 above gets
            // 2*100 + 3 = 203. Larger fields are numbered by index modulo kMaxBib.
            r->bib = static_cast<std::uint16_t>(m_size.runners <= 900 ? (k + 1) * 100 + inCategory + 1 : (i + 1) % kMaxBib);
            r->birthYear = static_cast<std::uint16_t>(spec.bornFrom + random(5));
            r->rank = static_cast<std::uint8_t>(std::array<int, 8>{0, 0, 6, 5, 4, 4, 7, 1}[static_cast<std::size_t>(random(8))]);
            // Within a category starts are three minutes apart, and k % 3 staggers categories by a
            // minute: runner 13 starts at 10:00:00 + (2*3 + 1) minutes = 10:07:00.
            r->startTime = textToTime("10:00:00") + static_cast<std::uint32_t>(inCategory * 3 + k % 3) * kMinute;
            // The step of 137 exceeds the random spread of 0..99, so card numbers grow with i and
            // never collide.
            r->cardNumber = static_cast<std::uint32_t>(2000000 + i * 137 + random(100));
            if (random(10) < 6) r->feeFlags |= kFeeOwnCard;
            if (random(10) < 2) r->feeFlags |= kFeeReduced;
            const CourseSpec& course = kCourses[static_cast<std::size_t>(spec.course)];
            // Course length times pace, stretched to 100..144 percent: the first category on
            // course A gives 6200*330/1000 = 2046 s, then 2046..2946 s.
            const int seconds = course.lengthM * spec.secondsPerKm / 1000 * (100 + random(45)) / 100;
            // Kept in hundredths with a random fraction; m_runTime is indexed like the runners
            // table.
            m_runTime.push_back(static_cast<std::uint32_t>(seconds) * kSecond + static_cast<std::uint32_t>(random(100)));
        }
        // At least 12 runners make sure the fixed indices used below, up to 11, exist.
        if (m_size.runners >= 12) {
            // Two late entries start after the others.
            for (int i : {m_size.runners - 3, m_size.runners - 5}) {
                // With 60 runners, runners 57 and 55 start at 11:00:00 and 11:01:00.
                m_c.runners[i].startTime = textToTime("11:00:00") + static_cast<std::uint32_t>(i % 3) * kMinute;
            }
            m_c.runners[5].outOfCompetition = 1;
            m_c.runners[9].individual = 1;
            setFieldText(m_c.runners[3].comment, cp("заявка на месте"));
            setFieldText(m_c.runners[11].comment, cp("аренда ЧИПа"));
        }
        return true;
    }

    // Runners in crossing order with their finish times.
    std::vector<std::pair<std::uint32_t, int>> crossings() const {
        std::vector<std::pair<std::uint32_t, int>> out;
        for (int i = 0; i < m_c.runners.count(); ++i) {
            const std::uint32_t finish = m_c.runners[i].startTime + m_runTime[static_cast<std::size_t>(i)];
            // With finishLines set, every runner counts regardless of now and the list is cut
            // after sorting; with 0, only runners finished by now are kept.
            if (m_size.finishLines > 0 || finish <= m_now) out.emplace_back(finish, i);
        }
        // Pairs sort by finish time, ties by runner index.
        std::sort(out.begin(), out.end());
        if (m_size.finishLines > 0 && static_cast<int>(out.size()) > m_size.finishLines) out.resize(static_cast<std::size_t>(m_size.finishLines));
        return out;
    }

    bool appendLine(int bib, std::uint32_t time, std::uint8_t source) {
        const int slot = m_c.createRecord(TableKind::Finish, m_op);
        if (slot < 0) return false;
        m_c.finish[slot].bib = static_cast<std::uint16_t>(bib);
        m_c.finish[slot].time = time;
        m_c.finish[slot].source = source;
        return true;
    }

    // Runners who have not crossed the finish, latest starters first.
    std::vector<int> notCrossed(const std::vector<std::pair<std::uint32_t, int>>& crossed) const {
        std::vector<bool> seen(static_cast<std::size_t>(m_c.runners.count()), false);
        for (const auto& [time, index] : crossed) seen[static_cast<std::size_t>(index)] = true;
        std::vector<int> out;
        // The scan runs from the last index down, so the first entry is the highest-index runner
        // without a crossing.
        for (int i = m_c.runners.count() - 1; i >= 0; --i) {
            if (!seen[static_cast<std::size_t>(i)]) out.push_back(i);
        }
        return out;
    }

    bool addFinishLines() {
        const auto crossed = crossings();
        const std::vector<int> outside = notCrossed(crossed);
        // The last two crossings are stamped, their numbers not typed yet.
        const std::size_t typed = crossed.size() > 6 && m_size.finishLines == 0 ? crossed.size() - 2 : crossed.size();
        for (std::size_t n = 0; n < crossed.size(); ++n) {
            const auto [time, index] = crossed[n];
            RunnerRecord& r = m_c.runners[index];
            // Each crossing gets a line with source 1; untyped ones carry bib 0 and leave their
            // runner without a finish time or result.
            if (!appendLine(n < typed ? r.bib : 0, time, 1)) return false;
            if (n >= typed) continue;
            r.finishTime = time;
            r.result = time - r.startTime;
            // The fifth crossing becomes a wrong punch: setStatus replaces the result just
            // computed, and fillReadout leaves a control out of its readout.
            if (n == 4 && m_size.runners >= 12) setStatus(r, StatusWrongPunch);
            // Runs at most once, after the eighth crossing, and only when some runner has not
            // crossed.
            if (n == 7 && !outside.empty() && m_size.finishLines == 0) {
                // Withdrawn at the status dialog: an entry at 23:59:59,99 with the mark.
                RunnerRecord& dns = m_c.runners[outside[0]];
                setStatus(dns, StatusDidNotStart);
                if (!appendLine(dns.bib, kDayLength - 1, kFinishMarkBit)) return false;
            }
        }
        // The second runner who has not crossed is marked as not finished, with no finish line.
        if (outside.size() > 1) setStatus(m_c.runners[outside[1]], StatusDidNotFinish);
        // Rebuilt after the numbers and statuses are set and before addReadouts looks runners up
        // by bib.
        Document::rebuildIndexes(m_c);
        return true;
    }

    static void setStatus(RunnerRecord& r, std::uint8_t status) {
        r.status = status;
        // The result is status times kDayLength plus the bib in hundredths; bib 203 adds 20300.
        r.result = status * kDayLength + r.bib * 100u;
    }

    bool addReadouts() {
        int made = 0;
        // Readouts follow the finish table in order, up to m_size.readouts; a line with no runner,
        // or whose runner has no finish time, yields none.
        for (const FinishRecord& f : m_c.finish) {
            if (made >= m_size.readouts) break;
            const RunnerRecord* r = m_c.runnerByBib(f.bib);
            if (!r || r->finishTime == 0) continue;
            const int slot = m_c.createRecord(TableKind::Readouts, m_op);
            if (slot < 0) return false;
            fillReadout(m_c.readouts[slot], *r);
            ++made;
        }
        return true;
    }

    void fillReadout(ReadoutRecord& readout, const RunnerRecord& r) {
        const CategoryRecord* category = m_c.findCategory(r.categoryId);
        // With no category or course, controls is 0 and no punch is written, so course is
        // dereferenced only when found.
        const CourseRecord* course = category ? m_c.findCourse(category->courseId) : nullptr;
        readout.cardNumber = static_cast<std::int32_t>(r.cardNumber);
        readout.startTime = r.startTime;
        readout.finishTime = r.finishTime;
        readout.startCode = 0;
        readout.finishCode = 0;
        int n = 0;
        const int controls = course ? course->controlCount : 0;
        for (int i = 0; i < controls; ++i) {
            // Skipping the middle control, index controls / 2, leaves punchCount one below the
            // course's count.
            if (r.status == StatusWrongPunch && i == controls / 2) continue;  // the missed control
            readout.punches[n].code = course->controls[i];
            // Punches split the run evenly into controls + 1 legs: 14 controls and 240000
            // hundredths elapsed put the first at start + 16000.
            readout.punches[n].time = r.startTime + (r.finishTime - r.startTime) * static_cast<std::uint32_t>(i + 1) /
                                                        static_cast<std::uint32_t>(controls + 1);
            ++n;
        }
        readout.punchCount = n;
    }

    Competition& m_c;
    SampleSize m_size;
    std::uint32_t m_now;
    SilentOperator m_op;
    RandomGenerator m_random;
    std::vector<std::uint32_t> m_runTime;
};

}  // namespace

bool buildSampleCompetition(Competition& competition, const SampleSize& size) {
    return SampleBuilder(competition, size).build();
}

}  // namespace kestrelon
