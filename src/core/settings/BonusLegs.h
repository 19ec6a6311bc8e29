#pragma once
// The five bonus legs of the per-user settings ("Bonus"/"s0".."s4", "e0".."e4"): the time between
// consecutive punches of the start code and the end code is taken off the result. A leg with
// both codes 0 is unused.

#include <array>
#include <string_view>

namespace kestrelon {

class UserSettings;

inline constexpr std::string_view kBonusSection = "Bonus";

struct BonusLeg {
    int startCode = 0;
    int endCode = 0;
};

using BonusLegs = std::array<BonusLeg, 5>;

BonusLegs readBonusLegs(const UserSettings& settings);
void writeBonusLegs(UserSettings& settings, const BonusLegs& legs);

}  // namespace kestrelon
