#pragma once
// The XML files of the ski-timing program: its result file read into the finish list, and the
// runner list written in its layout so that it can time the same runners.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/Records.h"

namespace kestrelon {

class Competition;
class Document;
class Operator;

// The namespace written on the Ski123Data element of the export.
inline constexpr std::string_view kSkiXmlNamespace = "http://tempuri.org/Ski123Data.xsd";

struct SkiResultPlan {
    // In file order: total time first, then the splits, of each result element.
    std::vector<FinishRecord> entries;
    int resultElements = 0;  // elements that gave times or a DNS
};

struct SkiResultParse {
    std::optional<SkiResultPlan> plan;
    std::string error;  // UTF-8, with the line
};

// raceFilter (Windows-1251, as typed): when not empty, only elements of that race identifier
// count. Start numbers are looked up in the competition's bibIndex.
SkiResultParse parseSkiResults(std::string_view bytes, const Competition& competition,
                               std::string_view raceFilter);

// Replaces the finish list with the plan's entries and sets every runner's status to 0, in one
// commit that the document's Undo takes back as one step (label: the file's name). The old
// finish entries also go to the bin of deleted entries (as far as it has room), so they can be
// brought back one by one. false, with a message and nothing changed, when they do not fit.
bool applySkiResults(Document& document, const SkiResultPlan& plan, Operator& op,
                     const std::string& label = "XML");

// Read, plan, apply; nullopt when the file could not be read or is malformed (nothing changed),
// otherwise the number of finish entries made.
std::optional<int> importSkiResultFile(Document& document, const std::string& path,
                                       std::string_view raceFilter, Operator& op);

struct SkiExport {
    std::string text;       // Windows-1251, CR LF
    bool complete = false;  // false when the extra file was missing: no closing element then
};
// extraXml: the operator's further XML copied in before the closing element; nullopt when that
// file could not be read.
SkiExport buildSkiExport(const Competition& competition,
                         const std::optional<std::string>& extraXml);

// Writes the export to path atomically. extraXmlPath is the "xml.txt" of the data folder. Shows
// "Не могу читать файл!" when it is missing (the file is still written, without its closing
// element), "Не могу записать в файл!" when path cannot be written.
enum class SkiExportStatus { Complete, WithoutExtraXml, NotWritten };
SkiExportStatus exportSkiXmlFile(const Competition& competition, const std::string& path,
                                 const std::string& extraXmlPath, Operator& op);

}  // namespace kestrelon
