/*
 * Reads the ski-timing program's result XML into a plan of finish entries and applies it, and
 * writes the competition's runners out in that program's XML layout. Parsing walks every Results
 * element and gathers its fields into a PendingResult. That result carries over until an element
 * gives a time or a DNS, and addEntries then turns each nonzero time into a FinishRecord. The plan
 * is built against a read-only Competition, so a malformed file changes nothing, and
 * applySkiResults makes the only change inside one UndoableChange. Export builds the whole text in
 * memory first and then hands it to AtomicFileWriter.
 */
#include "exchange/SkiXml.h"

#include <array>
#include <cstdio>

#include "core/text/LanguageRows.h"
#include "core/document/Document.h"
#include "core/file/AtomicFile.h"
#include "core/services/Operator.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/XmlReader.h"

namespace kestrelon {
namespace {

// A start number with no runner behind it is stored under bib plus this offset, with the file's
// time kept as it is: an unknown bib 17 becomes 1017.
constexpr int kUnknownRunnerBibOffset = 1000;
constexpr int kTimeCount = 7;  // total time and six splits

// What one result element said so far. An element without any time and without a DNS is not
// finished: what it set carries into the next element, as the timing program's files expect.
struct PendingResult {
    int bib = 0;
    std::string raceId;
    // Index 0 holds the total and indices 1 to 6 hold Split1 to Split6; zero means no time was
    // given.
    std::array<std::uint32_t, kTimeCount> times{};
    bool timeSeen = false;
    bool didNotStart = false;
};

// Milliseconds become hundredths by dropping the last digit, so 123456 becomes 12345. Zero or a
// negative value gives 0, which addEntries skips as no time.
std::uint32_t hundredthsFromMilliseconds(const XmlElement& e) {
    const int ms = leadingInt(e.text());
    return ms > 0 ? static_cast<std::uint32_t>(ms / 10) : 0u;
}

// Unrecognized element names are ignored, so the whole subtree of a Results element can be passed
// through here.
void readResultField(const XmlElement& e, PendingResult& r) {
    const std::string_view name = e.name();
    if (name == "Bib") {
        r.bib = leadingInt(e.text());
    } else if (name == "RaceId") {
        r.raceId = utf8ToCp1251(trimXmlText(e.text()));
    } else if (name == "TotalTime") {
        r.times[0] = hundredthsFromMilliseconds(e);
        r.timeSeen = true;
    } else if (name.size() == 6 && name.starts_with("Split") && name[5] >= '1' && name[5] <= '6') {
        r.times[static_cast<std::size_t>(name[5] - '0')] = hundredthsFromMilliseconds(e);
        r.timeSeen = true;
    } else if (name == "Status" && trimXmlText(e.text()) == "DNS") {
        r.didNotStart = true;
        r.times[0] = 0;
    }
}

// A bib outside 1 to kMaxBib-1, or one without a runner, is treated as unknown. Each nonzero time
// gives its own entry, so one element can yield up to seven finishes.
void addEntries(const PendingResult& r, const Competition& competition, SkiResultPlan& plan) {
    const RunnerRecord* runner =
        r.bib > 0 && r.bib < kMaxBib ? competition.runnerByBib(r.bib) : nullptr;
    for (std::uint32_t time : r.times) {
        if (time == 0) continue;
        FinishRecord entry{};
        if (runner) {
            entry.bib = static_cast<std::uint16_t>(r.bib);
            // For a known runner the file's time is counted from that runner's start: a time of
            // 150000 with a startTime of 3600000 is stored as 3750000 before masking.
            entry.time = (time + runner->startTime) & kTimeMask;
        } else {
            entry.bib = static_cast<std::uint16_t>(r.bib + kUnknownRunnerBibOffset);
            entry.time = time & kTimeMask;
        }
        plan.entries.push_back(entry);
    }
}

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// Only &, < and > are replaced, because the result is only ever written as element text.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The same fixed Schedule block is written on every export, whatever the competition holds.
void appendScheduleElement(std::string& out) {
    static constexpr const char* kLines[] = {
        "  <Schedule>",
        "    <RaceId>M_CCIndividual_27</RaceId>",
        "    <RaceOrder>1</RaceOrder>",
        "    <StartTime>2007-06-27T09:30:00+02:00</StartTime>",
        "    <Time>09:30:00</Time>",
        "    <ClassId>M</ClassId>",
        "    <DisId>CCIndividual</DisId>",
        "    <FirstBib>1</FirstBib>",
        "    <StartInterval>0:30</StartInterval>",
        "    <JuryNr>1</JuryNr>",
        "    <CourseNr>1</CourseNr>",
        "    <Properties>1400|0,25|$Intermediate1|km 5.0|km 5.0|1||||0|0||0|0|0|$</Properties>",
        "    <Distance>10 km</Distance>",
        "    <RaceStatusId>Scheduled</RaceStatusId>",
        "    <IsLive>false</IsLive>",
        "    <TransponderOffset>0</TransponderOffset>",
        "    <Hidden>false</Hidden>",
        "    <Technique>Free</Technique>",
        "    <PointTableNr>1</PointTableNr>",
        "  </Schedule>",
    };
    for (const char* line : kLines) appendLine(out, line);
}

std::string number(long long value) {
    return std::to_string(value);
}

}  // namespace

// If the file does not parse, the plan stays empty and the error carries the reader's text. Fields
// left at the end of the file with no time and no DNS are dropped.
SkiResultParse parseSkiResults(std::string_view bytes, const Competition& competition,
                               std::string_view raceFilter) {
    SkiResultParse result;
    const XmlParse parsed = parseXmlBytes(bytes);
    if (!parsed.document) {
        result.error = parsed.error.text();
        return result;
    }
    SkiResultPlan plan;
    PendingResult pending;
    const XmlElement root = parsed.document->root();
    for (const XmlElement& element : root.descendants("Results")) {
        // Every descendant is read, not only direct children. Values already in pending from
        // earlier unfinished elements stay unless a field here overwrites them.
        for (const XmlElement& field : element.descendants()) readResultField(field, pending);
        if (!pending.timeSeen && !pending.didNotStart) continue;
        // The filter is checked against the race identifier after carry-over. A filtered-out
        // element still resets pending below, so its values do not reach the next element.
        const bool otherRace = !raceFilter.empty() && pending.raceId != raceFilter;
        if (!otherRace) {
            ++plan.resultElements;
            // A DNS element counts toward resultElements but adds no finish entries.
            if (!pending.didNotStart) addEntries(pending, competition, plan);
        }
        pending = PendingResult{};
    }
    result.plan = std::move(plan);
    return result;
}

bool applySkiResults(Document& document, const SkiResultPlan& plan, Operator& op, const std::string& label) {
    Competition& competition = document.competition();
    // The size check comes before UndoableChange is opened, so a refused plan changes nothing.
    if (static_cast<int>(plan.entries.size()) > FinishTable::kCapacity) {
        op.message(lang(row::kFinishEntriesDo),
                   {}, MessageIcon::Error);
        return false;
    }
    UndoableChange undoable(document, label, {TableKind::Finish, TableKind::Runners});
    // Records are taken from the end, one at a time. Once the bin is full, each further old entry
    // is dropped when old goes out of scope.
    while (competition.finish.count() > 0) {
        std::unique_ptr<FinishRecord> old = competition.finish.take(competition.finish.count() - 1);
        if (!competition.finishBin.full()) competition.finishBin.append(std::move(old));
    }
    competition.finish.clear();
    // Every runner is reset, not only those that have entries in the plan.
    for (RunnerRecord& runner : competition.runners) runner.status = StatusOk;
    for (const FinishRecord& entry : plan.entries)
        competition.finish.append(std::make_unique<FinishRecord>(entry));
    undoable.commit(Change().touch(TableKind::Finish).touch(TableKind::Runners));
    return true;
}

std::optional<int> importSkiResultFile(Document& document, const std::string& path,
                                       std::string_view raceFilter, Operator& op) {
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        tellCannotRead(op);
        return std::nullopt;
    }
    const SkiResultParse parsed = parseSkiResults(*bytes, document.competition(), raceFilter);
    if (!parsed.plan) {
        tellMalformedXml(op, path, parsed.error);
        return std::nullopt;
    }
    if (!applySkiResults(document, *parsed.plan, op, fileNameOf(path))) return std::nullopt;
    // This counts finish entries made, not result elements.
    return static_cast<int>(parsed.plan->entries.size());
}

SkiExport buildSkiExport(const Competition& competition,
                         const std::optional<std::string>& extraXml) {
    SkiExport out;
    std::string& s = out.text;
    // The names are Windows-1251, so the declaration says so; without it no XML reader could
    // take a file with Cyrillic names.
    appendLine(s, "<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\" ?>");
    appendLine(s, "<Ski123Data xmlns=\"" + std::string(kSkiXmlNamespace) + "\">");
    // Each runner is written twice, keyed by card number: here as a participant, and after the
    // schedule as a result marked DNS.
    for (const RunnerRecord& r : competition.runners) {
        appendLine(s, "  <Participants>");
        appendLine(s, "    <Id>" + number(r.cardNumber) + "</Id>");
        appendLine(s, "    <FamilyName>" + escaped(fieldText(r.name)) + "</FamilyName>");
        appendLine(s, "    <GivenName> </GivenName>");
        appendLine(s, "    <ClassId>" + number(r.categoryId) + "</ClassId>");
        appendLine(s, "    <NOC>RUS</NOC>");
        appendLine(s, "    <Club>RUS</Club>");
        appendLine(s,
                   "    <Birthdate>" + number(r.birthYear) + "-01-01T00:00:00+02:00</Birthdate>");
        appendLine(s, "    <IsTeam>false</IsTeam>");
        appendLine(s, "  </Participants>");
    }
    appendScheduleElement(s);
    for (const RunnerRecord& r : competition.runners) {
        appendLine(s, "  <Results>");
        // The race identifier is the schedule's identifier with the category id appended, so
        // category 4 gives M_CCIndividual_27_4.
        appendLine(s, "    <RaceId>M_CCIndividual_27_" + number(r.categoryId) + "</RaceId>");
        appendLine(s, "    <Id>" + number(r.cardNumber) + "</Id>");
        appendLine(s, "    <StartOrder>" + number(r.bib) + "</StartOrder>");
        appendLine(s, "    <Bib>" + number(r.bib) + "</Bib>");
        appendLine(s, "    <StartTime>10:02:00</StartTime>");
        appendLine(s, "    <Status>DNS</Status>");
        appendLine(s, "    <_RaceOrder>0</_RaceOrder>");
        appendLine(s, "    <DrawOK>true</DrawOK>");
        appendLine(s, "    <_LastShootingUpdateRound>0</_LastShootingUpdateRound>");
        appendLine(s, "    <ValidResult>true</ValidResult>");
        appendLine(s, "  </Results>");
    }
    // Without the extra file the text ends here, with no closing Ski123Data element, and complete
    // stays false.
    if (!extraXml) return out;
    std::string_view extra = *extraXml;
    // Extra lines are copied one at a time, so LF and CR LF endings both come out as CR LF. A last
    // line with no newline is copied too.
    while (!extra.empty()) {
        const std::size_t end = extra.find('\n');
        std::string_view line = extra.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        appendLine(s, line);
        extra = end == std::string_view::npos ? std::string_view{} : extra.substr(end + 1);
    }
    appendLine(s, "</Ski123Data>");
    out.complete = true;
    return out;
}

SkiExportStatus exportSkiXmlFile(const Competition& competition, const std::string& path,
                                 const std::string& extraXmlPath, Operator& op) {
    const std::optional<std::string> extra = readWholeFile(extraXmlPath);
    // A missing extra file does not stop the export: the file is still written, and the missing
    // extra file is reported only afterwards.
    const SkiExport exported = buildSkiExport(competition, extra);
    AtomicFileWriter writer(path);
    // A failure to open, write or commit gives NotWritten.
    if (!writer.isOpen() || !writer.write(exported.text.data(), exported.text.size()) ||
        !writer.commit()) {
        op.message(lang(row::kCannotWrite), {}, MessageIcon::Error);
        return SkiExportStatus::NotWritten;
    }
    if (exported.complete) return SkiExportStatus::Complete;
    tellCannotRead(op);
    return SkiExportStatus::WithoutExtraXml;
}

}  // namespace kestrelon
