#pragma once
// The points tables of score events: text files "tablN.txt" in the data folder, lines
// "seconds points" in increasing order of seconds.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrelon {

using PointsTable = std::vector<std::pair<int, int>>;  // elapsed seconds, points

// The points of the last row whose seconds do not exceed elapsedSeconds; 0 before the first.
int pointsFor(const PointsTable& table, int elapsedSeconds);
// Rows "%d %d" from the text, up to the first line that is not two numbers.
PointsTable parsePointsTable(std::string_view text);

class PointsTableSource {
public:
    virtual ~PointsTableSource() = default;
    // nullptr when table n cannot be read.
    virtual const PointsTable* table(int n) = 0;
    // The file name the operator is told about when table n is missing.
    virtual std::string fileName(int n) const = 0;
};

// Tables read from a folder, each file once per computation.
class FolderPointsTables : public PointsTableSource {
public:
    explicit FolderPointsTables(std::string folder) : m_folder(std::move(folder)) {}
    const PointsTable* table(int n) override;
    std::string fileName(int n) const override;

private:
    std::string m_folder;
    std::map<int, std::optional<PointsTable>> m_loaded;
};

}  // namespace kestrelon
