#include "core/settings/BonusLegs.h"

#include <string>

#include "core/settings/UserSettings.h"

namespace kestrelon {

BonusLegs readBonusLegs(const UserSettings& settings) {
    BonusLegs legs;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const std::string n = std::to_string(i);
        legs[i].startCode = settings.readInt(kBonusSection, "s" + n, 0);
        legs[i].endCode = settings.readInt(kBonusSection, "e" + n, 0);
    }
    return legs;
}

void writeBonusLegs(UserSettings& settings, const BonusLegs& legs) {
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const std::string n = std::to_string(i);
        settings.writeInt(kBonusSection, "s" + n, legs[i].startCode);
        settings.writeInt(kBonusSection, "e" + n, legs[i].endCode);
    }
}

}  // namespace kestrelon
