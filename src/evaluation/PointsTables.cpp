/*
 * Reads the points tables of score events from a folder and looks up points by elapsed seconds.
 * FolderPointsTables parses each table file at most once and keeps the rows.
 */
#include "evaluation/PointsTables.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrelon {

int pointsFor(const PointsTable& table, int elapsedSeconds) {
    int points = 0;
    // Rows are taken in increasing seconds: with rows (0, 10) and (600, 20), 700 seconds gives 20,
    // and the loop stops at the first row past the time.
    for (const auto& [seconds, rowPoints] : table) {
        if (seconds > elapsedSeconds) break;
        points = rowPoints;
    }
    return points;
}

PointsTable parsePointsTable(std::string_view text) {
    PointsTable table;
    std::istringstream in{std::string(text)};
    int seconds = 0, points = 0;
    while (in >> seconds >> points) table.emplace_back(seconds, points);
    return table;
}

std::string FolderPointsTables::fileName(int n) const {
    std::string path = m_folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "tabl" + std::to_string(n) + ".txt";
}

const PointsTable* FolderPointsTables::table(int n) {
    auto it = m_loaded.find(n);
    if (it == m_loaded.end()) {
        std::ifstream in(fileName(n), std::ios::binary);
        std::optional<PointsTable> loaded;
        if (in) loaded = parsePointsTable(std::string(std::istreambuf_iterator<char>(in), {}));
        // A failed read is stored as nullopt, so a missing table is not read again and keeps
        // returning nullptr.
        it = m_loaded.emplace(n, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace kestrelon
