#pragma once
// IOF XML 3.0 lists read into the open competition: EntryList (persons and relay teams),
// ClassList, CourseData and StartList. A whole file is read into a plan first; the plan is
// applied only when everything fits, in one undoable commit, so a refused file changes nothing.

#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

class Document;

struct IofSkipped {
    int line = 0;
    std::string name;    // UTF-8
    std::string reason;  // English
};

struct IofRenamed {
    std::string original;  // UTF-8, as in the file
    std::string stored;    // UTF-8 view of the Windows-1251 form kept
};

struct IofImportReport {
    std::string listKind;  // root element: "EntryList", "ClassList", "CourseData", "StartList"
    int runnersCreated = 0;
    int runnersUpdated = 0;
    int clubsCreated = 0;
    int categoriesCreated = 0;
    int categoriesUpdated = 0;  // course assignments changed
    int coursesCreated = 0;
    int controlsPlaced = 0;
    std::vector<IofRenamed> mappedNames;
    std::vector<std::string> unknownClasses;  // UTF-8; named in the file, not in the competition
    std::vector<IofSkipped> skipped;
};

struct IofImportResult {
    bool ok = false;       // false: nothing changed, error says why
    bool applied = false;  // false on a dry run
    std::string error;     // UTF-8, with the line where there is one
    IofImportReport report;
};

// An applied file is one step that the document's Undo takes back (label: what it is called
// there, the file's name).
IofImportResult importIofBytes(Document& document, std::string_view bytes, bool dryRun,
                               const std::string& label = "IOF XML");
IofImportResult importIofFile(Document& document, const std::string& path, bool dryRun);

// The report as one JSON object (UTF-8).
std::string iofReportJson(const IofImportResult& result);

}  // namespace kestrelon
