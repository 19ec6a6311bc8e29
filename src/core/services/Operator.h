#pragma once
// The person at the keyboard, as the core sees it: message boxes, Yes/No questions, input boxes
// and file choices. All texts are Windows-1251, as everywhere in the core; the user interface
// converts them. Tests implement it with scripted answers.

#include <optional>
#include <string>
#include <string_view>

namespace kestrelon {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel };

class Operator {
public:
    virtual ~Operator() = default;

    virtual void message(std::string_view text, std::string_view caption = {},
                         MessageIcon icon = MessageIcon::None) = 0;
    virtual bool askYesNo(std::string_view text, std::string_view caption = {}) = 0;
    // A question that may also be cancelled, as the save question before a competition is
    // closed. Operators without a Cancel choice answer Yes or No.
    virtual Answer askYesNoCancel(std::string_view text, std::string_view caption = {}) {
        return askYesNo(text, caption) ? Answer::Yes : Answer::No;
    }
    // nullopt when the operator cancels.
    virtual std::optional<std::string> inputText(std::string_view prompt, std::string_view caption,
                                                 std::string_view initial) = 0;
    // filter in the "Description (*.ext)" form; nullopt when cancelled. Paths are UTF-8.
    virtual std::optional<std::string> chooseOpenFile(std::string_view caption,
                                                      std::string_view filter) = 0;
    virtual std::optional<std::string> chooseSaveFile(std::string_view caption,
                                                      std::string_view proposedName,
                                                      std::string_view filter) = 0;
};

// Nobody at the keyboard and nothing to show: messages are only counted, every question is
// answered No and every input or file choice is cancelled. For batch work and benchmarks.
class SilentOperator : public Operator {
public:
    void message(std::string_view, std::string_view, MessageIcon) override { ++m_messages; }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> inputText(std::string_view, std::string_view,
                                         std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    int messages() const { return m_messages; }

private:
    int m_messages = 0;
};

}  // namespace kestrelon
