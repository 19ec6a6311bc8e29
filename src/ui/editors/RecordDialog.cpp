/*
 * Turns a RecordForm into a Qt form layout and back again. The constructor makes one widget per
 * field with makeWidget and places it with addRow, keeping m_widgets in the same order as
 * m_form.fields. Because of that, an index into one is an index into the other for focusField,
 * readBack and fieldWidget. On OK, accept runs readBack to copy each editable widget into its
 * field's text, then runs validateForm; a refusal is reported through the operator and the focus
 * returns to the refused field.
 */
#include "ui/editors/RecordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/services/Operator.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

// Minimum height in pixels of a multi-line text box.
constexpr int kLinesHeight = 160;
// Decoded labels longer than this many characters get a row of their own.
constexpr int kShortLabel = 24;

// The record texts keep "\r\n"; the widget wants plain line feeds.
QString shownLines(const std::string& text) {
    QString shown = fromCp1251(text);
    // For example "a\r\nb" is shown as "a\nb"; readBack compares against this same form to see
    // whether the text was touched.
    shown.remove(QLatin1Char('\r'));
    return shown;
}

QLabel* wrappedLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(fromCp1251(text), parent);
    label->setWordWrap(true);
    return label;
}

// Long labels ("Первый обязательный КП (для нового выбора). 0 - нет") take a row of their own
// above the field, so neither the label nor the dialog is squeezed.
bool ownRow(const FormField& field) {
    // Multi-line fields always get a row of their own, whatever the label length.
    return field.kind == FieldKind::Lines || fromCp1251(field.label).size() > kShortLabel;
}

}  // namespace

RecordDialog::RecordDialog(RecordForm form, Operator& op, QWidget* parent)
    : QDialog(parent), m_form(std::move(form)), m_operator(op) {
    setWindowTitle(fromCp1251(m_form.caption));
    auto* layout = new QFormLayout(this);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const FormField& field : m_form.fields) {
        QWidget* widget = makeWidget(field);
        // The object name is the field key, so the widget can be found by name.
        widget->setObjectName(QString::fromStdString(field.key));
        // Pushed in form order, which keeps m_widgets[i] matched with fields[i].
        m_widgets.push_back(widget);
        addRow(layout, field, widget);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(fromCp1251(lang(row::kCancel)));
    // Accepted goes to the overridden accept, so OK always reads back and validates before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
    setMinimumWidth(460);
}

QWidget* RecordDialog::makeWidget(const FormField& field) {
    switch (field.kind) {
        case FieldKind::Check: {
            // A long text goes into a wrapping label beside the box (see addRow).
            auto* box = new QCheckBox(ownRow(field) ? QString() : fromCp1251(field.label), this);
            // Only the exact text "1" checks the box; any other text, the empty one included,
            // leaves it clear.
            box->setChecked(field.text == "1");
            return box;
        }
        case FieldKind::Choice:
        case FieldKind::EditableChoice: {
            auto* box = new QComboBox(this);
            const bool editable = field.kind == FieldKind::EditableChoice;
            for (const FieldOption& option : field.options) {
                box->addItem(fromCp1251(option.text), QVariant::fromValue(option.value));
            }
            if (editable) {
                box->setEditable(true);
                // NoInsert keeps typed text out of the item list; the text is read back exactly as
                // typed.
                box->setInsertPolicy(QComboBox::NoInsert);
                box->setCurrentText(fromCp1251(field.text));
            } else {
                // The field text must be a number, since std::stoll throws on other text. A value
                // with no matching option leaves the box with no current item (index -1).
                box->setCurrentIndex(box->findData(QVariant::fromValue(std::stoll(field.text))));
            }
            return box;
        }
        case FieldKind::Lines: {
            auto* edit = new QPlainTextEdit(shownLines(field.text), this);
            // Tab moves the focus instead of inserting a tab; Enter is handled in eventFilter.
            edit->setTabChangesFocus(true);
            edit->setMinimumHeight(kLinesHeight);
            edit->installEventFilter(this);
            return edit;
        }
        case FieldKind::Label:
            return new QLabel(fromCp1251(field.text), this);
        default: {
            auto* edit = new QLineEdit(fromCp1251(field.text), this);
            // Zero or less means no length limit.
            if (field.maxBytes > 0) edit->setMaxLength(field.maxBytes);
            edit->setReadOnly(field.readOnly);
            if (field.kind == FieldKind::Number) edit->setAlignment(Qt::AlignRight);
            return edit;
        }
    }
}

void RecordDialog::addRow(QFormLayout* layout, const FormField& field, QWidget* widget) {
    if (!field.section.empty()) {
        QLabel* section = wrappedLabel(field.section, this);
        QFont bold = section->font();
        bold.setBold(true);
        section->setFont(bold);
        layout->addRow(section);
    }
    if (field.kind == FieldKind::Check && ownRow(field)) {
        QLabel* label = wrappedLabel(field.label, this);
        label->setBuddy(widget);
        // For long check texts the box sits in the label column and its text wraps in the field
        // column beside it.
        layout->addRow(widget, label);
    } else if (field.kind == FieldKind::Check) {
        // A short check text rides on the box itself, so the label column stays empty.
        layout->addRow(QString(), widget);
    } else if (field.label.empty()) {
        // A field without a label spans the full width.
        layout->addRow(widget);
    } else if (ownRow(field)) {
        QLabel* label = wrappedLabel(field.label, this);
        label->setBuddy(widget);
        // The label and the widget go on two rows, with the label above.
        layout->addRow(label);
        layout->addRow(widget);
    } else {
        auto* label = new QLabel(fromCp1251(field.label), this);
        label->setBuddy(widget);
        layout->addRow(label, widget);
    }
    if (!field.hint.empty()) {
        QLabel* hint = wrappedLabel(field.hint, this);
        // The hint is drawn disabled, so it reads as grey help text under the field.
        hint->setEnabled(false);
        layout->addRow(hint);
    }
}

QWidget* RecordDialog::fieldWidget(const char* key) const {
    const int index = m_form.indexOf(key);
    // indexOf gives a negative index for an unknown key, which yields nullptr.
    return index < 0 ? nullptr : m_widgets[static_cast<std::size_t>(index)];
}

void RecordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first field is selected, so typing replaces a prefilled text (the new runner's ".").
    for (std::size_t i = 0; i < m_form.fields.size(); ++i) {
        // Read-only fields are skipped; if every field is read-only, nothing gets the focus here.
        if (m_form.fields[i].readOnly) continue;
        focusField(static_cast<int>(i));
        break;
    }
}

void RecordDialog::focusField(int index) {
    QWidget* widget = m_widgets[static_cast<std::size_t>(index)];
    widget->setFocus(Qt::OtherFocusReason);
    // Selecting all lets typing replace the text; an editable combo box selects the text in its
    // inner line edit.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->lineEdit())
        box->lineEdit()->selectAll();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) lines->selectAll();
}

bool RecordDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only multi-line edits install this filter, so the keys of other widgets pass straight to the
    // base filter.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the keypad key, so both Enter keys act the same.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier) {
                static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("\n"));
            } else {
                accept();
            }
            // Returning true consumes the key, so a plain Enter never also inserts a line break.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordDialog::readBack() {
    for (std::size_t i = 0; i < m_form.fields.size(); ++i) {
        FormField& field = m_form.fields[i];
        QWidget* widget = m_widgets[i];
        // Read-only fields keep their original text.
        if (field.readOnly) continue;
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            field.text = std::string(1, box->isChecked() ? '1' : '0');
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo->isEditable()) {
                field.text = toCp1251(combo->currentText());
            } else if (combo->currentIndex() >= 0) {
                field.text = std::to_string(combo->currentData().toLongLong());
            }
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            // The widget drops the carriage returns; an untouched text keeps the form's own.
            const QString typed = lines->toPlainText();
            // The comparison goes through shownLines, so carriage returns alone never count as a
            // change.
            if (typed != shownLines(field.shown)) field.text = toCp1251(typed);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Line edits of every other kind, numbers included, are stored as typed, converted to
            // CP1251.
            field.text = toCp1251(edit->text());
        }
    }
}

void RecordDialog::accept() {
    // Reading back first means the validator sees what is on screen, and a refused value stays in
    // the form.
    readBack();
    if (const auto error = validateForm(m_form)) {
        m_operator.message(error->message, {}, MessageIcon::Warning);
        // error->field is a form index, which is also the widget index.
        focusField(error->field);
        // Returning without QDialog::accept keeps the dialog open with the typed values.
        return;
    }
    QDialog::accept();
}

}  // namespace kestrelon::ui
