/*
 * Passes the Operator calls to Qt modal dialogs parented to m_parent. The core's Windows-1251 text
 * is turned into QString on the way in, and answers are turned back into Windows-1251. Each call
 * first asks nonInteractive, which reads the environment afresh every time; in that mode it writes
 * one line through report instead of opening a dialog. File paths come back from toStdString as
 * UTF-8, not Windows-1251. Because m_parent is a QPointer, a destroyed parent leaves the dialogs
 * without a parent rather than dangling.
 */
#include "ui/mainwindow/QtOperator.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {
namespace {

// Builds one line: kestrelon:, then the kind, then the caption and a colon only when a caption is
// given, then the text. For example, kind "question cancelled: " with caption Save and text Q?
// gives "kestrelon: question cancelled: Save: Q?".
void report(std::string_view kind, std::string_view caption, std::string_view text) {
    const QString line =
        QStringLiteral("kestrelon: %1%2%3\n")
            .arg(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())),
                 caption.empty() ? QString() : fromCp1251(caption) + QStringLiteral(": "),
                 fromCp1251(text));
    std::fputs(line.toUtf8().constData(), stderr);
    // The line is flushed at once, so it is written even if the process ends right after.
    std::fflush(stderr);
}

}  // namespace

bool QtOperator::nonInteractive() {
    return qEnvironmentVariable("KESTRELON_NONINTERACTIVE") == QStringLiteral("1");
}

void QtOperator::message(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (nonInteractive()) {
        report("", caption, text);
        return;
    }
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case MessageIcon::Information:
            qtIcon = QMessageBox::Information;
            break;
        case MessageIcon::Warning:
            qtIcon = QMessageBox::Warning;
            break;
        case MessageIcon::Error:
            qtIcon = QMessageBox::Critical;
            break;
        case MessageIcon::Question:
            qtIcon = QMessageBox::Question;
            break;
        case MessageIcon::None:
            break;
    }
    // The box has only an Ok button, and exec blocks until it is closed.
    QMessageBox box(qtIcon, fromCp1251(caption), fromCp1251(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtOperator::askYesNo(std::string_view text, std::string_view caption) {
    if (nonInteractive()) {
        report("question answered No: ", caption, text);
        return false;
    }
    return QMessageBox::question(m_parent, fromCp1251(caption), fromCp1251(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Answer QtOperator::askYesNoCancel(std::string_view text, std::string_view caption) {
    if (nonInteractive()) {
        report("question cancelled: ", caption, text);
        return Answer::Cancel;
    }
    const auto button = QMessageBox::question(
        m_parent, fromCp1251(caption), fromCp1251(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Yes is the default button. Any result other than Yes or No, including Escape, maps to
    // Cancel.
    if (button == QMessageBox::Yes) return Answer::Yes;
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtOperator::inputText(std::string_view prompt, std::string_view caption,
                                                 std::string_view initial) {
    if (nonInteractive()) {
        report("input cancelled: ", caption, prompt);
        return std::nullopt;
    }
    bool ok = false;
    const QString value = QInputDialog::getText(m_parent, fromCp1251(caption), fromCp1251(prompt),
                                                QLineEdit::Normal, fromCp1251(initial), &ok);
    // ok is false when the dialog was cancelled; an accepted empty text still comes back as an
    // empty string.
    if (!ok) return std::nullopt;
    return toCp1251(value);
}

std::optional<std::string> QtOperator::chooseOpenFile(std::string_view caption,
                                                      std::string_view filter) {
    if (nonInteractive()) {
        report("file choice cancelled: ", {}, caption);
        return std::nullopt;
    }
    const QString path =
        QFileDialog::getOpenFileName(m_parent, fromCp1251(caption), {}, fromCp1251(filter));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtOperator::chooseSaveFile(std::string_view caption,
                                                      std::string_view proposedName,
                                                      std::string_view filter) {
    if (nonInteractive()) {
        report("file choice cancelled: ", {}, caption);
        return std::nullopt;
    }
    const QString path = QFileDialog::getSaveFileName(
        m_parent, fromCp1251(caption), QString::fromStdString(std::string(proposedName)),
        fromCp1251(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace kestrelon::ui
