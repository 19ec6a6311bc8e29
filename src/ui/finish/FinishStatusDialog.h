#pragma once
// "Снятие/восстановление": status by start number, one runner after another. Each
// "OK/Следующий" applies the chosen status to the typed number and clears the number for the
// next; "Завершить/Прервать" closes. The twelve status names are edited here too and written
// back to the event settings.

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLineEdit;

namespace kestrelon {
class Document;
}

namespace kestrelon::ui {

class FinishStatusDialog : public QDialog {
    Q_OBJECT
public:
    // apply(bib, status) runs at each "OK/Следующий".
    using Apply = std::function<void(int bib, int status)>;
    FinishStatusDialog(Document& document, int status, Apply apply, QWidget* parent = nullptr);

    int status() const;
    // For tests, as the operator would type and choose.
    void setBib(const QString& text);
    void setStatus(int status);
    void setName(int field, const QString& name);  // fields 0..11
    QString bibText() const;

public Q_SLOTS:
    void applyAndNext();

private:
    void fillStatusChoice();
    void storeNames();

    Document& m_document;
    Apply m_apply;
    QLineEdit* m_bib = nullptr;
    QComboBox* m_status = nullptr;
    std::array<QLineEdit*, 12> m_names{};
};

}  // namespace kestrelon::ui
