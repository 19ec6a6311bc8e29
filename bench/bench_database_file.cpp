// Saving and loading a competition filled to capacity (about 60 MB), side by side with plain
// buffered stdio writing and reading the same number of bytes.
//
//   build/bench/bench_database_file
//
// Save includes the flush to disk that makes it safe, so it is set beside plain writing both
// without and with fsync; "WriterOnly" is the same writer into a plain stdio file, to show what
// the format itself costs. Load is set beside plain reading into a buffer that is already in
// memory and into a newly allocated one.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "core/services/Operator.h"
#include "core/file/WdbWriter.h"

using namespace kestrelon;

namespace {

template <class Table>
void fillTable(Table& table) {
    for (int i = 0; i < Table::kCapacity; ++i) {
        auto* record = table.append();
        std::memset(record, i & 0xFF, sizeof *record);
    }
}

struct Setup {
    Setup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wdbbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        fillTable(competition.runners);
        fillTable(competition.clubs);
        fillTable(competition.categories);
        fillTable(competition.courses);
        fillTable(competition.finish);
        fillTable(competition.readouts);
        SilentOperator op;
        if (!saveCompetition(file("full.wdb"), competition, op)) std::abort();
        bytes.resize(std::filesystem::file_size(file("full.wdb")));
        std::FILE* f = std::fopen(file("full.wdb").c_str(), "rb");
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
    ~Setup() { std::filesystem::remove_all(folder); }
    std::string file(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    Competition competition;
    std::vector<char> bytes;
};

Setup& setup() {
    static Setup s;
    return s;
}

constexpr std::size_t kChunk = 1 << 16;

class StdioSink : public ByteSink {
public:
    explicit StdioSink(std::FILE* f) : m_file(f) {}
    bool write(const void* src, std::size_t n) override {
        return std::fwrite(src, 1, n, m_file) == n;
    }

private:
    std::FILE* m_file;
};

void plainWrite(benchmark::State& state, bool sync) {
    const auto& bytes = setup().bytes;
    const std::string path = setup().file("plain.bin");
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            std::fwrite(bytes.data() + at, 1, std::min(kChunk, bytes.size() - at), f);
        }
        if (sync) {
            std::fflush(f);
            ::fsync(fileno(f));
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainFwrite(benchmark::State& state) {
    plainWrite(state, false);
}
void BM_PlainFwriteFsync(benchmark::State& state) {
    plainWrite(state, true);
}

void BM_WriterOnly(benchmark::State& state) {
    Competition& c = setup().competition;
    const std::string path = setup().file("writer.wdb");
    std::vector<char> buffer(1 << 20);  // the buffer size the save uses
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
        StdioSink sink(f);
        benchmark::DoNotOptimize(writeWdb(sink, c, settingsForSave(c)));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup().bytes.size()));
}

void BM_SaveCompetition(benchmark::State& state) {
    Competition& c = setup().competition;
    const std::string path = setup().file("save.wdb");
    SilentOperator op;
    for (auto _ : state) benchmark::DoNotOptimize(saveCompetition(path, c, op));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup().bytes.size()));
}

void BM_PlainFread(benchmark::State& state) {
    const std::string path = setup().file("full.wdb");
    std::vector<char> buffer(setup().bytes.size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (std::size_t at = 0; at < buffer.size(); at += kChunk) {
            std::fread(buffer.data() + at, 1, std::min(kChunk, buffer.size() - at), f);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

// The same reading into memory taken from the system for it, as a load must: the load builds
// its records in new memory, so this is the like-for-like baseline (page faults included).
void BM_PlainFreadNewBuffer(benchmark::State& state) {
    const std::string path = setup().file("full.wdb");
    const std::size_t size = setup().bytes.size();
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[size]);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (std::size_t at = 0; at < size; at += kChunk) {
            std::fread(buffer.get() + at, 1, std::min(kChunk, size - at), f);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_LoadCompetition(benchmark::State& state) {
    const std::string path = setup().file("full.wdb");
    auto c = std::make_unique<Competition>();
    SilentOperator op;
    for (auto _ : state) benchmark::DoNotOptimize(loadCompetition(path, *c, op));
    if (op.messages() != 0 || c->readouts.count() != ReadoutTable::kCapacity) {
        state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup().bytes.size()));
}

}  // namespace

BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFwriteFsync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCompetition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFreadNewBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompetition)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
