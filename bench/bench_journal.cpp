// The change journal: how long one finish stamp takes to be durable, and what a stamp costs the
// user-interface thread, on competitions of 1.5 MB, 7.6 MB and 55 MB (argument 0, 1, 2).
//
//   build/bench/bench_journal
//
// BareAppend is the floor: 12 bytes appended to a file and fdatasync'd, in the same folder.
// StampDurable commits one finish entry through the document: it returns once the entry is on
// disk in the journal; StampJournalOnly is the journal's part of that commit alone. UiStampJournal is what the finish desk's thread spends per stamp with the
// autosave on now (commit, then a snapshot for the background save when the last one is done);
// UiStampSyncSave is the autosave before the journal: the whole file saved on that thread.
// Snapshot is the copy of the tables alone, into new memory and into the kept buffer. The
// background save starts at most every 2 s, so a burst of stamps pays for one snapshot per 2 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/document/Document.h"
#include "core/file/DatabaseFile.h"
#include "core/services/Operator.h"

using namespace kestrelon;

namespace {

// Share of every table's capacity that is filled: files of about 1.5, 7.6 and 55 MB.
constexpr std::array<double, 3> kFill = {0.025, 0.127, 0.92};

template <class Table>
void fillTable(Table& table, double share) {
    const int n = static_cast<int>(Table::kCapacity * share);
    for (int i = 0; i < n; ++i) std::memset(table.append(), (i * 7 + 1) & 0xFF, sizeof(typename Table::RecordType));
}

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "journalbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

Folder& folder() {
    static Folder f;
    return f;
}

// An open document of the given size, made once per size.
Document& document(int size) {
    static std::array<std::unique_ptr<Document>, 3> documents;
    auto& doc = documents[size];
    if (!doc) {
        SilentOperator op;
        Competition c;
        fillTable(c.runners, kFill[size]);
        fillTable(c.clubs, kFill[size]);
        fillTable(c.categories, kFill[size]);
        fillTable(c.courses, kFill[size]);
        fillTable(c.finish, kFill[size]);
        fillTable(c.readouts, kFill[size]);
        const std::string path = folder().file("event" + std::to_string(size) + ".wdb");
        if (!saveCompetition(path, c, op)) std::abort();
        doc = std::make_unique<Document>();
        if (!doc->open(path, op)) std::abort();
    }
    return *doc;
}

void stampInto(Document& doc) {
    FinishRecord& entry = doc.competition().finish[0];
    entry.time = (entry.time + 1) & 0xFFFFFF;
    doc.commit(Change().touchRecord(TableKind::Finish, 0));
}

void fileSizeCounter(benchmark::State& state, int size) {
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(document(size).path())) / 1e6;
}

void BareAppend(benchmark::State& state) {
    const std::string path = folder().file("bare");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char record[12] = {};
    for (auto _ : state) {
        if (::write(fd, record, sizeof record) != sizeof record || ::fdatasync(fd) != 0) std::abort();
    }
    ::close(fd);
    ::unlink(path.c_str());
}
BENCHMARK(BareAppend)->Unit(benchmark::kMillisecond)->UseRealTime();

void StampDurable(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    for (auto _ : state) stampInto(doc);
    if (!doc.journal().holdsEverything()) state.SkipWithError("journal failed");
    fileSizeCounter(state, size);
}
BENCHMARK(StampDurable)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The journal's part of the commit alone, without the rebuild of counters and indexes.
void StampJournalOnly(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    for (auto _ : state) {
        FinishRecord& entry = doc.competition().finish[0];
        entry.time = (entry.time + 1) & 0xFFFFFF;
        doc.journal().record(doc.competition(), Change().touchRecord(TableKind::Finish, 0));
    }
    if (!doc.journal().holdsEverything()) state.SkipWithError("journal failed");
    fileSizeCounter(state, size);
}
BENCHMARK(StampJournalOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void UiStampJournal(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    SilentOperator op;
    for (auto _ : state) {
        stampInto(doc);
        doc.finishBackgroundSave(op);
        doc.saveInBackground(op);
    }
    doc.journal().waitForBackgroundSave();
    doc.finishBackgroundSave(op);
    fileSizeCounter(state, size);
}
BENCHMARK(UiStampJournal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void UiStampSyncSave(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    SilentOperator op;
    const std::string path = folder().file("sync" + std::to_string(size) + ".wdb");
    for (auto _ : state) {
        FinishRecord& entry = doc.competition().finish[0];
        entry.time = (entry.time + 1) & 0xFFFFFF;
        if (!saveCompetition(path, doc.competition(), op)) std::abort();
    }
    fileSizeCounter(state, size);
}
BENCHMARK(UiStampSyncSave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void Snapshot(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    for (auto _ : state) benchmark::DoNotOptimize(competitionImage(doc.competition()));
    fileSizeCounter(state, size);
}
BENCHMARK(Snapshot)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the background save does: the buffer of the last snapshot is filled again.
void SnapshotReused(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Document& doc = document(size);
    std::vector<std::uint8_t> image;
    fillCompetitionImage(doc.competition(), image);
    for (auto _ : state) {
        fillCompetitionImage(doc.competition(), image);
        benchmark::DoNotOptimize(image.data());
    }
    fileSizeCounter(state, size);
}
BENCHMARK(SnapshotReused)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
