/*
 * Edits the name of a runner, club, category or course record, plus a runner's start number, in
 * one small form, and writes it back. nameOf locates the fixed-size name buffer of the record at a
 * row, with a null data pointer meaning the row holds no record. The dialog reads that buffer for
 * its starting text. After OK, quickEditRecord creates a record when the buffer was absent, clears
 * the buffer and copies the new text in. quickEditRunnerWithBib maps a start number to a row and
 * then takes the same path.
 */
#include "ui/dialogs/QuickEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

// The name field of a mode's record: its text and its width.
struct NameField {
    // Points into the record itself, so writes through it change the competition; null when the
    // row has no record.
    char* data = nullptr;
    int size = 0;
};

NameField nameOf(Competition& c, int mode, int row) {
    // Each case returns only when at() finds a record; every other case falls through to the empty
    // NameField.
    switch (static_cast<TableKind>(mode)) {
        case TableKind::Runners:
            if (RunnerRecord* r = c.runners.at(row)) return {r->name, sizeof r->name};
            break;
        case TableKind::Clubs:
            if (ClubRecord* r = c.clubs.at(row)) return {r->name, sizeof r->name};
            break;
        case TableKind::Categories:
            if (CategoryRecord* r = c.categories.at(row)) return {r->name, sizeof r->name};
            break;
        case TableKind::Courses:
            if (CourseRecord* r = c.courses.at(row)) return {r->name, sizeof r->name};
            break;
        default: break;
    }
    return {};
}

// The text limit leaves at least one zero byte at the end of the field: a runner name field of N
// bytes takes at most N-1 characters.
int nameWidth(int mode) {
    switch (static_cast<TableKind>(mode)) {
        case TableKind::Runners: return sizeof(RunnerRecord::name) - 1;
        case TableKind::Clubs: return sizeof(ClubRecord::name) - 1;
        case TableKind::Categories: return sizeof(CategoryRecord::name) - 1;
        default: return sizeof(CourseRecord::name) - 2;  // at most 10 characters
    }
}

// A new record with its defaults at the first free slot; its row, or -1.
int createRecord(Competition& c, int mode, Operator& op) {
    switch (static_cast<TableKind>(mode)) {
        case TableKind::Runners: {
            RunnerRecord* r = c.addRunner(op);
            if (!r) return -1;
            setFieldText(r->name, ".");
            // A new runner starts in the category and club currently chosen in the filter.
            r->categoryId = c.settings.filterCategoryId;
            r->clubId = c.settings.filterClubId;
            break;
        }
        case TableKind::Clubs: if (!c.addClub(op)) return -1; break;
        case TableKind::Categories: if (!c.addCategory(op)) return -1; break;
        case TableKind::Courses: if (!c.addCourse(op)) return -1; break;
        default: return -1;
    }
    // The new record is taken to be the last one counted in its table.
    return c.count(static_cast<TableKind>(mode)) - 1;
}

}  // namespace

QuickEditDialog::QuickEditDialog(Competition& c, int mode, int row, int newBib, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(row::kEdit)));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(nameWidth(mode));
    const NameField name = nameOf(c, mode, row);
    // strnlen stops at the field width, so a name that fills the whole buffer with no terminating
    // zero is still read within bounds. An empty row shows "." in mode 0 and nothing in the other
    // modes.
    m_name->setText(name.data ? fromCp1251(std::string_view(name.data, strnlen(name.data, static_cast<std::size_t>(name.size))))
                              : mode == 0 ? QStringLiteral(".") : QString());
    form->addRow(fromCp1251(lang(mode == 0 ? row::kFullName : row::kName)), m_name);
    if (mode == static_cast<int>(TableKind::Runners)) {
        m_bib = new QSpinBox(this);
        // The range 0..30000 fits the uint16_t the number is stored in.
        m_bib->setRange(0, 30000);
        const RunnerRecord* r = c.runners.at(row);
        // An existing runner shows its own number; an empty row shows newBib.
        m_bib->setValue(r ? r->bib : newBib);
        form->addRow(fromCp1251(lang(row::kBib)), m_bib);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int quickEditRecord(Document& document, int mode, int row, Operator& op, QWidget* parent, int newBib) {
    Competition& c = document.competition();
    // Modes outside 0 to Courses return before any dialog appears.
    if (mode < 0 || mode > static_cast<int>(TableKind::Courses)) return -1;
    QuickEditDialog dialog(c, mode, row, newBib, parent);
    if (dialog.exec() != QDialog::Accepted) return -1;
    // The row is looked up again after the dialog closes. An empty row gets a new record and its
    // row, or -1 when no record could be added.
    if (!nameOf(c, mode, row).data) row = createRecord(c, mode, op);
    if (row < 0) return -1;
    NameField name = nameOf(c, mode, row);
    const std::string text = toCp1251(dialog.nameEdit()->text());
    // Zeroing the whole field first leaves no trace of a longer old name, and copying at most
    // nameWidth bytes keeps the trailing zero: with a limit of 10, a 14-byte text keeps its first
    // 10 bytes.
    std::memset(name.data, 0, static_cast<std::size_t>(name.size));
    std::memcpy(name.data, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(nameWidth(mode))));
    // The bib box exists only in runner mode, so only runners get a number written.
    if (dialog.bibEdit()) c.runners[row].bib = static_cast<std::uint16_t>(dialog.bibEdit()->value());
    // One commit per edit, marking just this record of this table as changed.
    document.commit(Change().touchRecord(static_cast<TableKind>(mode), row));
    return row;
}

}  // namespace kestrelon::ui

namespace kestrelon::ui {

int quickEditRunnerWithBib(Document& document, int bib, Operator& op, QWidget* parent) {
    const Competition& c = document.competition();
    // Numbers 1 to kMaxBib-1 that have an index entry are existing runners; zero, negative,
    // out-of-range and unknown numbers go to a free slot.
    const bool known = bib > 0 && bib < kMaxBib && c.bibIndex[bib] >= 0;
    const int row = known ? c.bibIndex[bib] : c.runners.findFree();
    // -1 here means the runner table has no free slot.
    if (row < 0) return -1;
    return quickEditRecord(document, static_cast<int>(TableKind::Runners), row, op, parent, bib);
}

}  // namespace kestrelon::ui
