/*
 * Implements the operator's dialogs as modal Qt boxes parented to m_parent. Texts arrive in
 * Windows-1251 and are converted to QString for display, and typed text is converted back. Chosen
 * file paths are returned as toStdString output, not as Windows-1251.
 */
#include "ui/QtOperator.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/QtText.h"

namespace kestrelon::ui {

// Error maps to QMessageBox::Critical, and None shows no icon.
void QtOperator::message(std::string_view text, std::string_view caption, MessageIcon icon) {
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case MessageIcon::Information: qtIcon = QMessageBox::Information; break;
        case MessageIcon::Warning: qtIcon = QMessageBox::Warning; break;
        case MessageIcon::Error: qtIcon = QMessageBox::Critical; break;
        case MessageIcon::Question: qtIcon = QMessageBox::Question; break;
        case MessageIcon::None: break;
    }
    QMessageBox box(qtIcon, fromCp1251(caption), fromCp1251(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtOperator::askYesNo(std::string_view text, std::string_view caption) {
    return QMessageBox::question(m_parent, fromCp1251(caption), fromCp1251(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtOperator::inputText(std::string_view prompt, std::string_view caption,
                                                 std::string_view initial) {
    bool ok = false;
    const QString value = QInputDialog::getText(m_parent, fromCp1251(caption), fromCp1251(prompt),
                                                QLineEdit::Normal, fromCp1251(initial), &ok);
    // Cancel yields nullopt. An accepted empty input yields an empty string.
    if (!ok) return std::nullopt;
    return toCp1251(value);
}

std::optional<std::string> QtOperator::chooseOpenFile(std::string_view caption,
                                                      std::string_view filter) {
    const QString path =
        QFileDialog::getOpenFileName(m_parent, fromCp1251(caption), {}, fromCp1251(filter));
    // The dialog returns an empty path when cancelled, and that is reported as nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtOperator::chooseSaveFile(std::string_view caption,
                                                      std::string_view proposedName,
                                                      std::string_view filter) {
    const QString path = QFileDialog::getSaveFileName(
        m_parent, fromCp1251(caption), QString::fromStdString(std::string(proposedName)),
        fromCp1251(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace kestrelon::ui
