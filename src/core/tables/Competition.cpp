/*
 * Implements the Competition methods: creating records with fresh identifiers and default names,
 * looking records up by identifier and by start number, deleting into per-table bins, undoing from
 * them, and rebuilding the derived counters and start-number indexes. The private visitTable
 * switch turns a TableKind into the matching table and its bin, so count, findFreeSlot,
 * createRecord, nextId, deleteRecord and undoDelete share one dispatch. runnerByBib,
 * recomputeCounters and countFinishPasses all read bibIndex, so buildBibIndex has to run before
 * them once the runners change, as clearAll does. Deleted records stay in the bins and still count
 * for nextId.
 */
#include "core/tables/Competition.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"

namespace kestrelon {

namespace {
// Returns the largest id up to limit across the live table and its bin, or 0 when none qualifies;
// ids above limit and negative ids never raise best. Example with limit 30000: runner ids 4 and 12
// in the table and 40000 in the bin give 12, so nextId hands out 13.
template <class Table>
int maxId(const Table& table, const Table& bin, int limit) {
    int best = 0;
    for (const auto* t : {&table, &bin}) {
        t->forEachOccupied([&](int, const auto& r) {
            if (r.id <= limit) best = std::max(best, static_cast<int>(r.id));
        });
    }
    return best;
}

// Returns the first record, in the table's own iteration order, whose id matches, or nullptr. The
// return type follows the table's constness, so the const and non-const finders share this one
// template.
template <class Table>
auto findById(Table& table, int id) -> decltype(&*table.begin()) {
    for (auto& r : table) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// Refuses an empty row or a full bin and leaves both tables untouched. Otherwise the record goes
// to the end of the bin, and since restoreFromBin takes the last one, deletions undo newest first.
template <class Table>
bool moveToBin(Table& table, Table& bin, int row) {
    if (!table.at(row) || bin.full()) return false;
    bin.append(table.remove(row));
    return true;
}

// Returns the bin's most recent record to whatever slot findFree reports, which need not be the
// row it left, and returns that slot. Returns -1 when the bin is empty or the table is full.
template <class Table>
int restoreFromBin(Table& table, Table& bin) {
    if (bin.empty() || table.full()) return -1;
    const int slot = table.findFree();
    table.put(slot, bin.removeLast());
    return slot;
}

// The one dispatch from a table kind to its slot table: f(table, bin) for the six tables;
// the control-point list is no slot table and answers forControlPoints.
template <class C, class F, class R>
R visitTable(C& c, TableKind table, F f, R forControlPoints) {
    // Any kind outside the six cases, ControlPoints included, falls through to forControlPoints. R
    // is deduced from that argument, so f's results must convert to it.
    switch (table) {
        case TableKind::Runners: return f(c.runners, c.runnerBin);
        case TableKind::Clubs: return f(c.clubs, c.clubBin);
        case TableKind::Categories: return f(c.categories, c.categoryBin);
        case TableKind::Courses: return f(c.courses, c.courseBin);
        case TableKind::Finish: return f(c.finish, c.finishBin);
        case TableKind::Readouts: return f(c.readouts, c.readoutBin);
        case TableKind::ControlPoints: break;
    }
    return forControlPoints;
}
}  // namespace

// A new competition starts in exactly the state clearAll leaves, option bytes and indexes
// included.
Competition::Competition() { clearAll(); }

// Every member except m_failAllocations is exchanged, so the testing switch stays with its object.
// bibIndex and lapCount travel with their runners and finish list, so each side stays consistent.
void Competition::swapContents(Competition& other) noexcept {
    using std::swap;
    swap(runners, other.runners); swap(runnerBin, other.runnerBin);
    swap(clubs, other.clubs); swap(clubBin, other.clubBin);
    swap(categories, other.categories); swap(categoryBin, other.categoryBin);
    swap(courses, other.courses); swap(courseBin, other.courseBin);
    swap(finish, other.finish); swap(finishBin, other.finishBin);
    swap(readouts, other.readouts); swap(readoutBin, other.readoutBin);
    swap(reserved, other.reserved);
    swap(controlPoints, other.controlPoints);
    swap(settings, other.settings);
    swap(bibIndex, other.bibIndex);
    swap(lapCount, other.lapCount);
    swap(view, other.view);
    swap(modified, other.modified);
}

void Competition::clearAll() {
    runners.clear(); runnerBin.clear();
    clubs.clear(); clubBin.clear();
    categories.clear(); categoryBin.clear();
    courses.clear(); courseBin.clear();
    finish.clear(); finishBin.clear();
    readouts.clear(); readoutBin.clear();
    reserved.clear();
    // The control points are not a slot table, so all 257 entries are overwritten with
    // zero-initialised records.
    controlPoints.fill(ControlPointRecord{});
    view = ViewState{};
    settings.filterClubId = 0;
    settings.filterCourseId = 0;
    settings.filterCategoryId = 0;
    // These three unnamed option bytes are set by offset; all settings other than these and the
    // three filters keep their previous content.
    settings.bytes()[1056] = 1;
    settings.bytes()[1088] = 1;
    settings.bytes()[1089] = 1;
    // The index is rebuilt after the tables are emptied, so every bibIndex entry ends at -1.
    // countFinishPasses reads bibIndex, so it must come second, and it leaves every lapCount at 0.
    buildBibIndex();
    countFinishPasses();
}

int Competition::count(TableKind table) const {
    // The control-point list has no slot table and reports its fixed entry count, 257.
    return visitTable(*this, table, [](const auto& t, const auto&) { return t.count(); }, kControlPointCount);
}

int Competition::findFreeSlot(TableKind table) const {
    return visitTable(*this, table, [](const auto& t, const auto&) { return t.findFree(); }, 256);
}

template <class Table>
int Competition::createIn(Table& table, Operator& op, bool runnerMessage) {
    const int slot = table.findFree();
    if (slot < 0) return -1;
    if (m_failAllocations || !table.append()) {
        // Runners get a fixed text written into the code; the other tables show row::kNoMemory
        // through lang.
        if (runnerMessage) {
            op.message("\xcd\xe5\xf2 \xef\xe0\xec\xff\xf2\xe8 \xe4\xeb\xff \xf1\xee\xe7\xe4\xe0\xed\xe8\xff "
                       "\xe7\xe0\xef\xe8\xf1\xe8");  // "Нет памяти для создания записи"
        } else {
            op.message(lang(row::kNoMemory));
        }
        return -1;
    }
    return slot;
}

int Competition::createRecord(TableKind table, Operator& op) {
    // Only the runner table selects the fixed message in createIn. Control points return -1
    // without a search.
    const bool runnerMessage = table == TableKind::Runners;
    return visitTable(*this, table, [&](auto& t, auto&) { return createIn(t, op, runnerMessage); }, -1);
}

int Competition::nextId(TableKind table) const {
    constexpr int kAny = 0x7FFFFFFF;
    // Runner ids above kMaxBib are ignored when choosing the next one, while other tables accept
    // any int. Example: runner ids 7 and 31000 give 8.
    const int limit = table == TableKind::Runners ? kMaxBib : kAny;
    return visitTable(
        *this, table,
        [&](const auto& t, const auto& bin) {
            // Finish lines and readouts carry no identifier.
            if constexpr (requires { t[0].id; }) return maxId(t, bin, limit) + 1;
            // Reached only for record types without an id, because the branch above returns for
            // all the others.
            return 0;
        },
        0);
}

RunnerRecord* Competition::addRunner(Operator& op) {
    // Only the id is filled in here. nullptr means createRecord took no slot.
    const int id = nextId(TableKind::Runners);
    const int slot = createRecord(TableKind::Runners, op);
    if (slot < 0) return nullptr;
    runners[slot].id = id;
    return &runners[slot];
}

ClubRecord* Competition::addClub(Operator& op) {
    const int id = nextId(TableKind::Clubs);
    const int slot = createRecord(TableKind::Clubs, op);
    if (slot < 0) return nullptr;
    ClubRecord& club = clubs[slot];
    club.id = id;
    // The default name is built from the id: id 7 gives "Team # 7".
    setFieldText(club.name, "Team # " + std::to_string(id));
    return &club;
}

CategoryRecord* Competition::addCategory(Operator& op) {
    const int id = nextId(TableKind::Categories);
    const int slot = createRecord(TableKind::Categories, op);
    if (slot < 0) return nullptr;
    CategoryRecord& category = categories[slot];
    category.id = id;
    // kQualificationAny is shifted past the mark bit: 3 << 1 = 6, so the new category starts
    // unmarked with qualification mode 3.
    category.flags = kQualificationAny << 1;
    setFieldText(category.name, lang(row::kCategory) + std::to_string(id));
    return &category;
}

CourseRecord* Competition::addCourse(Operator& op) {
    const int id = nextId(TableKind::Courses);
    const int slot = createRecord(TableKind::Courses, op);
    if (slot < 0) return nullptr;
    CourseRecord& course = courses[slot];
    course.id = id;
    // New courses get a 120-minute limit and a name such as "Cours3" for id 3.
    course.timeLimitMin = 120;
    setFieldText(course.name, "Cours" + std::to_string(id));
    return &course;
}

ClubRecord* Competition::findClub(int id) { return findById(clubs, id); }
CategoryRecord* Competition::findCategory(int id) { return findById(categories, id); }
CourseRecord* Competition::findCourse(int id) { return findById(courses, id); }
const ClubRecord* Competition::findClub(int id) const { return findById(clubs, id); }
const CategoryRecord* Competition::findCategory(int id) const { return findById(categories, id); }
const CourseRecord* Competition::findCourse(int id) const { return findById(courses, id); }

RunnerRecord* Competition::runnerByBib(int bib) {
    // Numbers outside 1..29999 and numbers without a runner give nullptr. The answer reflects
    // bibIndex as it was last rebuilt, not the runner table as it is now.
    if (bib <= 0 || bib >= kMaxBib || bibIndex[bib] < 0) return nullptr;
    return runners.at(bibIndex[bib]);
}

const RunnerRecord* Competition::runnerByBib(int bib) const {
    if (bib <= 0 || bib >= kMaxBib || bibIndex[bib] < 0) return nullptr;
    return runners.at(bibIndex[bib]);
}

bool Competition::inUse(TableKind table, int row, Operator& op) {
    int text = 0;
    // Only clubs, categories and courses with a positive runnerCount are refused. Every other
    // table and any empty row answer false. The error box is shown here, so callers only test the
    // result.
    if (table == TableKind::Clubs && clubs.at(row) && clubs[row].runnerCount > 0) text = row::kClubUsed;
    if (table == TableKind::Categories && categories.at(row) && categories[row].runnerCount > 0) {
        text = row::kCategoryUsed;
    }
    if (table == TableKind::Courses && courses.at(row) && courses[row].runnerCount > 0) {
        text = row::kCourseUsed;
    }
    if (text == 0) return false;
    op.message(lang(text), lang(row::kError), MessageIcon::Error);
    return true;
}

bool Competition::deleteRecord(TableKind table, int row, Operator& op) {
    // The in-use refusal reads the counters, so they must be current.
    recomputeCounters();
    if (inUse(table, row, op)) return false;
    // Only finish lines ask for confirmation, and only when the row holds a record. A No answer
    // leaves the table unchanged.
    if (table == TableKind::Finish) {
        if (!finish.at(row)) return false;
        if (!op.askYesNo(lang(row::kDeleteFinishLine), lang(row::kAttention))) return false;
    }
    // Control points fall through to false, so they are never deleted this way.
    return visitTable(*this, table, [row](auto& t, auto& bin) { return moveToBin(t, bin, row); }, false);
}

int Competition::undoDelete(TableKind table) {
    // Repeated calls bring records back newest first, until the bin is empty or the table is full.
    return visitTable(*this, table, [](auto& t, auto& bin) { return restoreFromBin(t, bin); }, -1);
}

namespace {
// Selects which of the three counters of a club, category and course a runner adds to.
enum class Counter { Runners, Finishers, Marked };

template <class Record>
void bump(Record& record, Counter counter) {
    switch (counter) {
        case Counter::Runners: ++record.runnerCount; break;
        case Counter::Finishers: ++record.finisherCount; break;
        case Counter::Marked: ++record.markedCount; break;
    }
}

// id -> first record with that id, as the linear look-up would find it; one pass per table
// keeps the counter pass linear in the table sizes.
template <class Table>
std::unordered_map<int, typename Table::RecordType*> indexById(Table& table) {
    std::unordered_map<int, typename Table::RecordType*> index;
    index.reserve(static_cast<std::size_t>(table.count()));
    // emplace keeps an existing key, so when two records share an id the first one walked stays,
    // as findById would return it.
    for (auto& r : table) index.emplace(r.id, &r);
    return index;
}

template <class Map>
auto* lookUp(const Map& map, int id) {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

void Competition::recomputeCounters() {
    // Every counter is zeroed first, so running the pass twice gives the same numbers.
    for (auto& c : clubs) c.runnerCount = c.finisherCount = c.markedCount = 0;
    for (auto& c : categories) c.runnerCount = c.finisherCount = c.markedCount = 0;
    for (auto& c : courses) c.runnerCount = c.finisherCount = c.markedCount = 0;
    const auto clubById = indexById(clubs);
    const auto categoryById = indexById(categories);
    const auto courseById = indexById(courses);
    // A runner adds to its category and, through that category's courseId, to the course; the club
    // is looked up on its own. A runner whose categoryId matches no category still counts for its
    // club but for no course.
    auto count = [&](const RunnerRecord& r, Counter counter) {
        if (CategoryRecord* category = lookUp(categoryById, r.categoryId)) {
            bump(*category, counter);
            if (CourseRecord* course = lookUp(courseById, category->courseId)) bump(*course, counter);
        }
        if (ClubRecord* club = lookUp(clubById, r.clubId)) bump(*club, counter);
    };
    // Runners left behind empty slots by a filter still use their club, category and course.
    runners.forEachOccupied([&](int, const RunnerRecord& r) {
        count(r, Counter::Runners);
        if (r.marked) count(r, Counter::Marked);
    });
    // Each finish line whose bib maps to a runner adds one finisher, so a runner with three lines
    // counts three times. Gate lines carry bit 15, for example 0x8005 = 32773, which is at least
    // kMaxBib and so matches no runner.
    for (const auto& f : finish) {
        if (const RunnerRecord* r = runnerByBib(f.bib)) count(*r, Counter::Finishers);
    }
}

void Competition::buildBibIndex() {
    bibIndex.fill(-1);
    runners.forEachOccupied([this](int slot, const RunnerRecord& r) {
        // Later slots overwrite earlier ones, so with bib 12 in slots 3 and 8 the index holds 8.
        // Bib 0 and numbers from 30000 up are left out.
        if (r.bib > 0 && r.bib < kMaxBib) bibIndex[r.bib] = slot;
    });
}

void Competition::countFinishPasses() {
    lapCount.fill(0);
    for (const auto& f : finish) {
        // Counts only lines whose number has a runner in bibIndex, so buildBibIndex must run
        // first. Gate lines, at 32768 and above, never count.
        if (f.bib > 0 && f.bib < kMaxBib && bibIndex[f.bib] >= 0) ++lapCount[f.bib];
    }
}

}  // namespace kestrelon
