#pragma once
// The filter dialog ("Фильтр", F2): category, club, course, heat, mark state and the sort key
// after the search. "Искать" accepts it; the caller stores the filter and runs the search.

#include <QDialog>

#include "core/tables/RunnerFilter.h"

class QComboBox;
class QSpinBox;

namespace kestrelon {
class Competition;
}

namespace kestrelon::ui {

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    FilterDialog(const Competition& competition, const RunnerFilter& filter, QWidget* parent = nullptr);

    RunnerFilter filter() const;

    QComboBox* categoryBox() const { return m_category; }
    QComboBox* clubBox() const { return m_club; }
    QComboBox* courseBox() const { return m_course; }
    QComboBox* markBox() const { return m_mark; }
    QComboBox* sortBox() const { return m_sort; }
    QSpinBox* heatBox() const { return m_heat; }

private:
    QComboBox* m_category = nullptr;
    QComboBox* m_club = nullptr;
    QComboBox* m_course = nullptr;
    QComboBox* m_mark = nullptr;
    QComboBox* m_sort = nullptr;
    QSpinBox* m_heat = nullptr;
};

}  // namespace kestrelon::ui
