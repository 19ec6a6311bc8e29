#pragma once
// The Operator of the running program: Qt message boxes, questions, input boxes and file dialogs.
// With KESTRELON_NONINTERACTIVE=1 in the environment (scripts and tests on the offscreen
// platform) nothing modal is shown: messages and questions go to standard error, questions are
// answered No (Cancel where offered), input boxes and file choices are cancelled.

#include <QPointer>
#include <QWidget>

#include "core/services/Operator.h"

namespace kestrelon::ui {

class QtOperator : public Operator {
public:
    explicit QtOperator(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    static bool nonInteractive();

    void message(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;
    Answer askYesNoCancel(std::string_view text, std::string_view caption) override;
    std::optional<std::string> inputText(std::string_view prompt, std::string_view caption,
                                         std::string_view initial) override;
    std::optional<std::string> chooseOpenFile(std::string_view caption,
                                              std::string_view filter) override;
    std::optional<std::string> chooseSaveFile(std::string_view caption,
                                              std::string_view proposedName,
                                              std::string_view filter) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace kestrelon::ui
