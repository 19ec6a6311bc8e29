#pragma once
// An Operator for Qt Test: records what was shown and answers from queues, without gtest.
// An empty answer queue answers No (Cancel where offered) and cancels inputs and file choices.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/services/Operator.h"

namespace kestrelon::test {

class RecordingOperator : public Operator {
public:
    std::vector<std::string> messages;   // UTF-8
    std::vector<std::string> questions;  // UTF-8
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> fileChoices;  // UTF-8 paths

    void message(std::string_view text, std::string_view, MessageIcon) override {
        messages.push_back(cp1251ToUtf8(text));
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        return askYesNoCancel(text, caption) == Answer::Yes;
    }
    Answer askYesNoCancel(std::string_view text, std::string_view) override {
        questions.push_back(cp1251ToUtf8(text));
        if (answers.empty()) return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> inputText(std::string_view, std::string_view,
                                         std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override {
        return nextFile();
    }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view,
                                              std::string_view) override {
        return nextFile();
    }

private:
    std::optional<std::string> nextFile() {
        if (fileChoices.empty()) return std::nullopt;
        auto choice = fileChoices.front();
        fileChoices.pop_front();
        return choice;
    }
};

}  // namespace kestrelon::test
