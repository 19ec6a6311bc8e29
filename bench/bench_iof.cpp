// IOF XML 3.0 with 30,000 runners: importing an EntryList and exporting a ResultList with
// splits, each beside the parser reading the same file and doing nothing with it (the floor any
// import or a reader of our export pays). The demand is under 1 s each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/document/Document.h"
#include "core/document/SampleCompetition.h"
#include "core/settings/BonusLegs.h"
#include "evaluation/ResultRefresh.h"
#include "exchange/IofExport.h"
#include "exchange/IofImport.h"
#include "exchange/XmlReader.h"

using namespace kestrelon;

namespace {

// Builds a 30,000-person IOF XML 3.0 EntryList and a large scored competition once each, then
// times importing the list into a fresh document, exporting a ResultList with splits, and parsing
// each text alone. The parse-only runs are the floor the import and any reader of the export
// cannot go below.
constexpr int kPersons = 30000;

const std::string& entryList() {
    // Built once on first use, so no timed run pays for producing the text.
    static const std::string text = [] {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EntryList "
            "xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n";
        for (int i = 0; i < kPersons; ++i) {
            const std::string n = std::to_string(i);
            // Non-ASCII family and given names make the parser and import handle multi-byte UTF-8;
            // 400 clubs, cards from 100000 and 60 classes M10..M69 repeat across persons.
            s += "<PersonEntry><Id>" + n + "</Id><Person><Id>" + n + "</Id><Name><Family>Dvořák" + n +
                 "</Family><Given>Jiří</Given></Name><BirthDate>1990-01-01</BirthDate></Person>"
                 "<Organisation><Name>Club " + std::to_string(i % 400) +
                 "</Name></Organisation><ControlCard>" + std::to_string(100000 + i) +
                 "</ControlCard><Class><Name>M" + std::to_string(10 + i % 60) +
                 "</Name></Class></PersonEntry>\n";
        }
        return s + "</EntryList>\n";
    }();
    return text;
}

void BM_ParseEntryListOnly(benchmark::State& state) {
    for (auto _ : state) {
        XmlParse parsed = parseXmlBytes(entryList());
        benchmark::DoNotOptimize(parsed.document.get());
    }
}
BENCHMARK(BM_ParseEntryListOnly)->Unit(benchmark::kMillisecond);

void BM_ImportEntryList(benchmark::State& state) {
    for (auto _ : state) {
        // The empty document is made and destroyed with the clock paused, so only the import is
        // timed.
        state.PauseTiming();
        auto document = std::make_unique<Document>();
        state.ResumeTiming();
        IofImportResult result = importIofBytes(*document, entryList(), false);
        // Every person must become a runner, or the timing measured an incomplete import.
        if (!result.ok || result.report.runnersCreated != kPersons) state.SkipWithError("import failed");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportEntryList)->Unit(benchmark::kMillisecond);

Competition& bigCompetition() {
    static std::unique_ptr<Competition> c = [] {
        auto competition = std::make_unique<Competition>();
        // No finish lines, but one readout per runner, so the results come from card data.
        buildSampleCompetition(*competition, SampleSize{.runners = kPersons, .clubs = 400,
                                                        .finishLines = 0, .readouts = kPersons});
        // The derived indexes are rebuilt and results refreshed before export, so the ResultList
        // carries computed results and splits.
        Document::rebuildAllDerived(*competition);
        refreshResults(*competition, BonusLegs{});
        return competition;
    }();
    return *c;
}

const std::string& resultList() {
    // The parse-only floor reads exactly the text the export benchmark produces.
    static const std::string text = buildIofExport(bigCompetition(), IofListKind::ResultList);
    return text;
}

void BM_ExportResultListWithSplits(benchmark::State& state) {
    const Competition& c = bigCompetition();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = buildIofExport(c, IofListKind::ResultList);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportResultListWithSplits)->Unit(benchmark::kMillisecond);

void BM_ParseResultListOnly(benchmark::State& state) {
    const std::string& text = resultList();
    for (auto _ : state) {
        XmlParse parsed = parseXmlBytes(text);
        benchmark::DoNotOptimize(parsed.document.get());
    }
    // 1 shows that the parsed text holds split times, so the parse floor covers the same content
    // as the export.
    state.counters["splits"] =
        static_cast<double>(std::string::npos != text.find("<SplitTime") ? 1 : 0);
}
BENCHMARK(BM_ParseResultListOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
