#pragma once
// Bonus legs: up to five pairs of control codes whose leg time is taken out of the running time
// (a road crossing, a ferry). They are per-user settings ("Bonus"/"s0".."s4", "e0".."e4"), not
// part of the competition file. A leg with start code 0 is off.

#include <array>
#include <string_view>

namespace kestrelon {

class UserSettings;

inline constexpr std::string_view kBonusSection = "Bonus";

struct BonusLeg {
    int fromCode = 0;  // 0 = this leg is off
    int toCode = 0;
    bool operator==(const BonusLeg&) const = default;
};

inline constexpr int kBonusLegCount = 5;
using BonusLegs = std::array<BonusLeg, kBonusLegCount>;

bool anyBonusLegOn(const BonusLegs& legs);

BonusLegs readBonusLegs(const UserSettings& settings);
void writeBonusLegs(UserSettings& settings, const BonusLegs& legs);

// The pairs the refresh uses in this run of the program. They start all off and are loaded from
// the per-user settings only when the "Бонусные перегоны..." dialog opens (Cancel keeps the
// loaded pairs); OK puts the edited pairs in use and stores them.
class BonusLegSettings {
public:
    explicit BonusLegSettings(UserSettings& settings) : m_settings(settings) {}

    const BonusLegs& inUse() const { return m_inUse; }
    // Opening the dialog: the stored pairs, now in use.
    const BonusLegs& open();
    // OK in the dialog.
    void accept(const BonusLegs& edited);

private:
    UserSettings& m_settings;
    BonusLegs m_inUse{};
};

}  // namespace kestrelon
