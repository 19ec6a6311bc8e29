#pragma once
// An Operator for tests: answers come from a script, and every message or question the test did
// not expect fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/services/Operator.h"

namespace kestrelon::test {

class ScriptedOperator : public Operator {
public:
    // One record per message shown, with the caption converted to UTF-8 like the text.
    struct Shown {
        std::string text;  // UTF-8
        std::string caption;
        MessageIcon icon;
    };

    // Runs when the test's operator leaves scope, so a message that never came or an answer that
    // was never asked for fails the test. Only the first missing message is named.
    ~ScriptedOperator() override {
        EXPECT_TRUE(m_expectedMessages.empty()) << "expected message not shown: "
                                                << (m_expectedMessages.empty() ? "" : m_expectedMessages.front());
        EXPECT_TRUE(m_answers.empty()) << "scripted answers left unused";
    }

    // The next message must contain this text (UTF-8).
    void expectMessage(std::string textUtf8) { m_expectedMessages.push_back(std::move(textUtf8)); }
    // Lets any message through; they are still recorded in shown().
    void allowAnyMessages() { m_allowAny = true; }
    // Answers for the next Yes/No questions, input boxes and file choices, in order.
    void answerYes() { m_answers.push_back("yes"); }
    void answerNo() { m_answers.push_back("no"); }
    // The "=" prefix keeps a value apart from the control tokens: answerText("yes") is stored as
    // "=yes", which askYesNo reads as No and inputText returns as "yes".
    void answerText(std::string valueCp1251) { m_answers.push_back("=" + std::move(valueCp1251)); }
    void answerCancel() { m_answers.push_back("cancel"); }

    const std::vector<Shown>& shown() const { return m_shown; }
    const std::vector<std::string>& questions() const { return m_questions; }

    void message(std::string_view text, std::string_view caption, MessageIcon icon) override {
        m_shown.push_back({cp1251ToUtf8(text), cp1251ToUtf8(caption), icon});
        // allowAnyMessages only lets messages through while nothing is queued. Once expectMessage
        // has queued a text, the next message is checked even in this mode.
        if (m_allowAny && m_expectedMessages.empty()) return;
        // ASSERT_FALSE returns from this void method on failure, so front() is never read from an
        // empty queue.
        ASSERT_FALSE(m_expectedMessages.empty()) << "unexpected message: " << cp1251ToUtf8(text);
        // The expectation is a substring: "Занято" matches any message that contains it.
        EXPECT_NE(cp1251ToUtf8(text).find(m_expectedMessages.front()), std::string::npos)
            << "message '" << cp1251ToUtf8(text) << "' instead of '" << m_expectedMessages.front() << "'";
        m_expectedMessages.pop_front();
    }
    bool askYesNo(std::string_view text, std::string_view) override {
        m_questions.push_back(cp1251ToUtf8(text));
        const std::string a = next("question: " + cp1251ToUtf8(text));
        // Every token other than "yes" reads as No, including "cancel", a "=" value, and the "no"
        // that next returns when the queue is empty.
        return a == "yes";
    }
    // answerYes / answerNo / answerCancel.
    Answer askYesNoCancel(std::string_view text, std::string_view) override {
        m_questions.push_back(cp1251ToUtf8(text));
        const std::string a = next("question: " + cp1251ToUtf8(text));
        // A "=" value or "no" falls through to No. Only the exact tokens "yes" and "cancel" pick
        // the other two answers.
        return a == "yes" ? Answer::Yes : a == "cancel" ? Answer::Cancel : Answer::No;
    }
    std::optional<std::string> inputText(std::string_view prompt, std::string_view,
                                         std::string_view) override {
        // Only an answerText token gives a value. answerYes, answerNo and answerCancel all come
        // back as nullopt, that is, as cancel.
        return valueOrCancel(next("input: " + cp1251ToUtf8(prompt)));
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view) override {
        return valueOrCancel(next("open file: " + cp1251ToUtf8(caption)));
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view,
                                              std::string_view) override {
        return valueOrCancel(next("save file: " + cp1251ToUtf8(caption)));
    }

private:
    // Pops the next token in script order. When the script has run out, it records a non-fatal
    // failure that names the prompt and returns "no", so the code under test sees a refusal and
    // goes on.
    std::string next(const std::string& what) {
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return "no";
        }
        std::string a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    static std::optional<std::string> valueOrCancel(const std::string& a) {
        // answerText("") is stored as "=", which gives an empty string here rather than a cancel.
        if (a.size() && a[0] == '=') return a.substr(1);
        return std::nullopt;
    }

    std::deque<std::string> m_expectedMessages;
    std::deque<std::string> m_answers;
    std::vector<Shown> m_shown;
    std::vector<std::string> m_questions;
    bool m_allowAny = false;
};

}  // namespace kestrelon::test
