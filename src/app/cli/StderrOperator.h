#pragma once
// The Operator of kestrelon-cli: messages go to standard error in UTF-8, and since nobody sits
// at the keyboard every question is answered No and every input or file choice is cancelled
// (each is still printed, so that a script's log shows what was asked).

#include <cstdio>
#include <string>

#include "core/text/Cp1251.h"
#include "core/services/Operator.h"

namespace kestrelon::cli {

class StderrOperator : public Operator {
public:
    void message(std::string_view text, std::string_view caption, MessageIcon) override {
        print(caption, text);
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        print(caption, std::string(text) + " -> No");
        return false;
    }
    std::optional<std::string> inputText(std::string_view prompt, std::string_view caption,
                                         std::string_view) override {
        print(caption, std::string(prompt) + " -> cancelled");
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view) override {
        print(caption, "choose a file -> cancelled");
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view,
                                              std::string_view) override {
        print(caption, "choose a file -> cancelled");
        return std::nullopt;
    }

private:
    static void print(std::string_view captionCp1251, std::string_view textCp1251) {
        std::string line = "kestrelon-cli: ";
        if (!captionCp1251.empty()) line += cp1251ToUtf8(captionCp1251) + ": ";
        line += cp1251ToUtf8(textCp1251);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
};

}  // namespace kestrelon::cli
