/*
 * Runs the start commands over the Runners table as a single walk through forEachRunner, which
 * edits each record in place and counts it. commitRunners records a Runners change only when the
 * walk reached at least one runner. The number and time assignments also store their next value
 * and step in the event settings and always commit the settings.
 */
#include "core/start/StartAssignment.h"

#include "core/document/Document.h"

namespace kestrelon {
namespace {

template <class F>
int forEachRunner(Document& document, F f) {
    int n = 0;
    for (RunnerRecord& r : document.competition().runners) {
        f(r);
        ++n;
    }
    return n;
}

int commitRunners(Document& document, int runners) {
    if (runners > 0) document.commit(Change().touch(TableKind::Runners));
    return runners;
}

}  // namespace

StartNumberRun assignStartNumbers(Document& document, std::uint16_t first, std::uint16_t step) {
    StartNumberRun run;
    std::uint16_t n = first;
    run.runners = forEachRunner(document, [&](RunnerRecord& r) {
        r.bib = n;
        // The arithmetic is 16-bit and wraps: first 65530 with step 10 gives 65530, then 4.
        n = static_cast<std::uint16_t>(n + step);
    });
    run.next = n;
    EventSettings& s = document.competition().settings;
    s.nextBib = n;
    s.bibStep = step;
    Change change;
    // The settings change is committed even when the table has no runners.
    change.touchSettings();
    if (run.runners > 0) change.touch(TableKind::Runners);
    document.commit(change);
    return run;
}

StartTimeRun assignStartTimes(Document& document, std::uint32_t first, std::uint32_t interval,
                              int runnersPerStart) {
    const int perStart = runnersPerStart < 1 ? 1 : runnersPerStart;
    StartTimeRun run;
    std::uint32_t t = first;
    int inGroup = 0;
    run.runners = forEachRunner(document, [&](RunnerRecord& r) {
        r.startTime = t;
        // With two runners per start, five runners and interval 6000, the times are t, t, t+6000,
        // t+6000, t+12000. next stays t+12000 because the last group is incomplete.
        if (++inGroup == perStart) {
            inGroup = 0;
            t += interval;
        }
    });
    run.next = t;
    EventSettings& s = document.competition().settings;
    s.nextStartTime = static_cast<std::int32_t>(t);
    s.startInterval = static_cast<std::int32_t>(interval);
    Change change;
    change.touchSettings();
    if (run.runners > 0) change.touch(TableKind::Runners);
    document.commit(change);
    return run;
}

int shiftStartTimes(Document& document, std::uint32_t t, bool subtract) {
    return commitRunners(document, forEachRunner(document, [&](RunnerRecord& r) {
                             if (!subtract)
                                 r.startTime += t;
                             else
                                 r.startTime = r.startTime >= t ? r.startTime - t : 0;
                         }));
}

int dropStartSeconds(Document& document) {
    return commitRunners(document, forEachRunner(document, [](RunnerRecord& r) {
                             // Integer division drops the seconds and hundredths: 3723456
                             // (10:20:34.56) becomes 3720000 (10:20:00).
                             r.startTime = r.startTime / 6000 * 6000;
                         }));
}

int copyResultsToStart(Document& document) {
    return commitRunners(document,
                         forEachRunner(document, [](RunnerRecord& r) { r.startTime = r.result; }));
}

int setLegByNumbers(Document& document, int from, int to, std::uint32_t value) {
    int changed = 0;
    forEachRunner(document, [&](RunnerRecord& r) {
        if (r.bib >= from && r.bib <= to) {
            r.heat = value;
            ++changed;
        }
    });
    return commitRunners(document, changed);
}

std::uint8_t nextFinishStatus(std::uint8_t status) {
    if (status == 0) return 1;
    if (status <= 6) return 7;
    if (status == 7) return 8;
    if (status == 8) return 0;
    return status;
}

bool stepRunnerStatus(Document& document, int bib) {
    Competition& c = document.competition();
    // The number is range-checked before it indexes bibIndex. The slot it finds may still be
    // empty, which also returns false.
    if (bib <= 0 || bib >= kMaxBib) return false;
    const int slot = c.bibIndex[bib];
    RunnerRecord* r = c.runners.at(slot);
    if (!r) return false;
    r->status = nextFinishStatus(r->status);
    // Only that one record is marked as changed.
    document.commit(Change().touchRecord(TableKind::Runners, slot));
    return true;
}

}  // namespace kestrelon
