#pragma once
// One line of the readout panel: what the desk sees at once after a card was filed.

#include <string>
#include <vector>

#include "evaluation/CardFiling.h"

namespace kestrelon {

struct ReadoutSummary {
    int cardNumber = 0;
    std::string runner;    // cp1251; empty for a card without runner
    std::string category;  // cp1251
    std::string verdict;   // cp1251 words
    bool good = false;     // the colour: good (green) or bad (red)
    std::string result;    // time or status name
    int place = 0;
    std::vector<int> missingControls;  // course controls not punched, in course order
};

// The verdict of a filed card in words (cp1251): correct, penalty, wrong punch, or the name of
// another status. good tells the colour.
std::string verdictWords(const EventSettings& settings, const RunnerRecord& runner, bool* good = nullptr);

// The course controls not among the readout's punches.
std::vector<int> missingControls(const CourseRecord& course, const ReadoutRecord& readout);

ReadoutSummary summarizeFiledCard(const Competition& competition, const FiledCard& filed);

}  // namespace kestrelon
