/*
 * Answers must be queued with answerYes or answerNo before the code under test asks, and askYesNo
 * consumes them first in, first out. After the run, a test checks allAnswersUsed and unexpected to
 * confirm that the script and the questions matched.
 */
#pragma once
// An Operator for the Qt tests: Yes/No answers come from a script; every question and message
// is recorded (UTF-8), and a question without a scripted answer is counted as unexpected.

#include <deque>
#include <string>
#include <vector>

#include "core/Cp1251.h"
#include "core/Operator.h"

namespace kestrelon::test {

class ScriptedAnswers : public Operator {
public:
    void answerYes() { m_answers.push_back(true); }
    void answerNo() { m_answers.push_back(false); }
    bool allAnswersUsed() const { return m_answers.empty(); }
    int unexpected() const { return m_unexpected; }
    const std::vector<std::string>& questions() const { return m_questions; }
    const std::vector<std::string>& messages() const { return m_messages; }

    void message(std::string_view text, std::string_view, MessageIcon) override {
        m_messages.push_back(cp1251ToUtf8(text));
    }
    bool askYesNo(std::string_view text, std::string_view) override {
        m_questions.push_back(cp1251ToUtf8(text));
        // An unscripted question is answered No and counted, so the test can fail on it
        // afterwards.
        if (m_answers.empty()) {
            ++m_unexpected;
            return false;
        }
        const bool yes = m_answers.front();
        m_answers.pop_front();
        return yes;
    }
    // Text input and both file choosers have no script: each call counts as unexpected and returns
    // an empty optional.
    std::optional<std::string> inputText(std::string_view, std::string_view, std::string_view) override {
        ++m_unexpected;
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view, std::string_view) override {
        ++m_unexpected;
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(std::string_view, std::string_view, std::string_view) override {
        ++m_unexpected;
        return std::nullopt;
    }

private:
    // Answers still left here show that a scripted question was never asked.
    std::deque<bool> m_answers;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_messages;
    int m_unexpected = 0;
};

}  // namespace kestrelon::test
