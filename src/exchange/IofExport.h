#pragma once
// IOF XML 3.0 lists written for entry systems, live-results sites and course-setting programs:
// the start list, the result list with split times, and the course data. The text is UTF-8;
// our Windows-1251 names are converted on the way out. Callers refresh the results first.

#include <string>

namespace kestrelon {

class Competition;

enum class IofListKind { StartList, ResultList, CourseData };

struct IofExportOptions {
    std::string creator = "Kestrelon";
    // "2026-12-13T06:45:00Z"; empty = the current UTC time.
    std::string createTime;
};

std::string buildIofExport(const Competition& competition, IofListKind kind,
                           const IofExportOptions& options = {});

// Writes the list atomically; false when the file cannot be written.
bool writeIofExport(const Competition& competition, IofListKind kind, const std::string& path,
                    const IofExportOptions& options = {});

// The event date "YYYY-MM-DD" read from the competition's date field ("13.12.2026",
// "2026-12-13"); today's date when the field holds no date.
std::string iofEventDate(const Competition& competition);

}  // namespace kestrelon
