/*
 * Edits a runner filter: category, club, course, heat, mark and sort order. Each choice is seeded
 * from the given filter, and filter() reads the widgets into a new one. Category, club and course
 * lists carry record ids as item data with 0 meaning all, while mark and sort store their combo
 * index as the enum value.
 */
#include "ui/dialogs/FilterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/ExtraRows.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

// Shortcut for a converted language row.
QString text(int index) { return fromCp1251(lang(index)); }

// A choice of "all" (0) and the records of a table by identifier, in table order.
template <class Table>
QComboBox* idChoice(const Table& table, int current, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(fromCp1251(lang(row::kAllChoice)), 0);
    for (const auto& r : table) box->addItem(fromCp1251(fieldText(r.name)), static_cast<int>(r.id));
    // An id no longer in the table, such as a deleted club's, has no match and falls back to
    // "all".
    const int index = box->findData(current);
    box->setCurrentIndex(index >= 0 ? index : 0);
    return box;
}

}  // namespace

FilterDialog::FilterDialog(const Competition& c, const RunnerFilter& filter, QWidget* parent) : QDialog(parent) {
    setWindowTitle(text(row::kFilter));
    auto* form = new QFormLayout(this);
    m_category = idChoice(c.categories, filter.categoryId, this);
    m_club = idChoice(c.clubs, filter.clubId, this);
    m_course = idChoice(c.courses, filter.courseId, this);
    m_heat = new QSpinBox(this);
    m_heat->setRange(0, 32767);
    // Heat 0 is displayed as the "any" text set below; QSpinBox clamps values outside 0..32767.
    m_heat->setValue(filter.heat);
    m_heat->setSpecialValueText(fromCp1251(lang(row::kAnyChoice)));
    m_mark = new QComboBox(this);
    // Three entries whose index is the MarkFilter value stored in filter().
    for (int i = 0; i < 3; ++i) m_mark->addItem(text(row::kMarkAny + i), i);
    m_mark->setCurrentIndex(static_cast<int>(filter.mark));
    m_sort = new QComboBox(this);
    // Seven sort keys whose list position is the RunnerSortKey value, so this order must follow
    // the enum.
    m_sort->addItems({fromCp1251(lang(row::kAlphabetical)), fromCp1251(lang(row::kByNumber)),
                      fromCp1251(lang(row::kSortByStartTime)),
                      fromCp1251(lang(row::kBySICardNumber)),
                      fromCp1251(lang(row::kByYearBirth)), fromCp1251(lang(row::kSortByClub)),
                      fromCp1251(lang(row::kByComment))});
    m_sort->setCurrentIndex(static_cast<int>(filter.sortKey));
    form->addRow(text(row::kCategory), m_category);
    form->addRow(text(row::kClub), m_club);
    form->addRow(text(row::kCourse), m_course);
    form->addRow(text(row::kHeat), m_heat);
    form->addRow(text(row::kMark), m_mark);
    form->addRow(text(row::kSortAfter), m_sort);
    // Only Cancel is standard; the Search button gets AcceptRole so that clicking it emits
    // accepted and closes with accept().
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* search = buttons->addButton(text(row::kSearch), QDialogButtonBox::AcceptRole);
    search->setObjectName(QStringLiteral("search"));
    search->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Item data gives ids directly; "all" yields 0.
RunnerFilter FilterDialog::filter() const {
    RunnerFilter f;
    f.categoryId = m_category->currentData().toInt();
    f.clubId = m_club->currentData().toInt();
    f.courseId = m_course->currentData().toInt();
    f.heat = m_heat->value();
    f.mark = static_cast<MarkFilter>(m_mark->currentIndex());
    f.sortKey = static_cast<RunnerSortKey>(m_sort->currentIndex());
    return f;
}

}  // namespace kestrelon::ui
