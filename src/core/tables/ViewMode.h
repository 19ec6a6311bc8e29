#pragma once
// The views of the main list, numbered as the file saves them. A view that shows a table maps to
// it through tableShownBy; the two display pages show none.

#include <array>
#include <optional>

#include "core/tables/TableKind.h"

namespace kestrelon {

enum class ViewMode : int {
    Runners = 0,
    Clubs = 1,
    Categories = 2,
    Courses = 3,
    Finish = 4,
    Readouts = 5,
    Commentator = 6,
    ControlPoints = 7,
    Overview = 8,
};

// Every view in order (Ctrl+Page Down walks it, the tool bar shows it).
inline constexpr std::array kViewModes{ViewMode::Runners,  ViewMode::Clubs,       ViewMode::Categories,
                                       ViewMode::Courses,  ViewMode::Finish,      ViewMode::Readouts,
                                       ViewMode::Commentator, ViewMode::ControlPoints, ViewMode::Overview};

// The number saved in the file and used to index per-view arrays.
constexpr int viewModeNumber(ViewMode mode) { return static_cast<int>(mode); }
// The view of a saved number; none for a number that names no view.
constexpr std::optional<ViewMode> viewModeFromNumber(int number) {
    if (number < 0 || number >= static_cast<int>(kViewModes.size())) return std::nullopt;
    return kViewModes[static_cast<std::size_t>(number)];
}
// The neighbouring views; they stop at the last and the first.
constexpr ViewMode nextViewMode(ViewMode mode) { return viewModeFromNumber(viewModeNumber(mode) + 1).value_or(mode); }
constexpr ViewMode previousViewMode(ViewMode mode) {
    return viewModeFromNumber(viewModeNumber(mode) - 1).value_or(mode);
}

// The table a view shows as rows; none for the commentator and overview pages.
constexpr std::optional<TableKind> tableShownBy(ViewMode mode) {
    switch (mode) {
        case ViewMode::Runners: return TableKind::Runners;
        case ViewMode::Clubs: return TableKind::Clubs;
        case ViewMode::Categories: return TableKind::Categories;
        case ViewMode::Courses: return TableKind::Courses;
        case ViewMode::Finish: return TableKind::Finish;
        case ViewMode::Readouts: return TableKind::Readouts;
        case ViewMode::ControlPoints: return TableKind::ControlPoints;
        case ViewMode::Commentator:
        case ViewMode::Overview: return std::nullopt;
    }
    return std::nullopt;
}

// The record table a view lists: as tableShownBy, but not the fixed control-point list, which
// has no bin and no order of its own (Delete, Undo and Sort act on record tables only).
constexpr std::optional<TableKind> recordTableShownBy(ViewMode mode) {
    const std::optional<TableKind> table = tableShownBy(mode);
    if (table == TableKind::ControlPoints) return std::nullopt;
    return table;
}

// One value per view (cursor row, first visible row).
template <class T>
class PerViewMode {
public:
    T& operator[](ViewMode mode) { return m_values[static_cast<std::size_t>(viewModeNumber(mode))]; }
    const T& operator[](ViewMode mode) const { return m_values[static_cast<std::size_t>(viewModeNumber(mode))]; }
    void fill(const T& value) { m_values.fill(value); }
    friend bool operator==(const PerViewMode&, const PerViewMode&) = default;

private:
    std::array<T, kViewModes.size()> m_values{};
};

}  // namespace kestrelon
