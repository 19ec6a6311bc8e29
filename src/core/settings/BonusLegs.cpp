/*
 * Moves the five bonus leg pairs between the per-user settings and memory. BonusLegSettings holds
 * the pairs in use until open reloads them from the settings or accept replaces them and stores
 * them.
 */
#include "core/settings/BonusLegs.h"

#include <string>

#include "core/settings/UserSettings.h"

namespace kestrelon {
namespace {
// Builds keys such as "s2" or "e4" from a side letter and a leg index.
std::string key(char side, int leg) { return std::string(1, side) + std::to_string(leg); }
}  // namespace

bool anyBonusLegOn(const BonusLegs& legs) {
    for (const BonusLeg& leg : legs) {
        // Only the start code decides, so a leg with a to code but no from code counts as off.
        if (leg.fromCode != 0) return true;
    }
    return false;
}

BonusLegs readBonusLegs(const UserSettings& settings) {
    BonusLegs legs{};
    for (int k = 0; k < kBonusLegCount; ++k) {
        // A missing key reads as 0, so a leg that was never stored comes back off.
        legs[k].fromCode = settings.readInt(kBonusSection, key('s', k), 0);
        legs[k].toCode = settings.readInt(kBonusSection, key('e', k), 0);
    }
    return legs;
}

void writeBonusLegs(UserSettings& settings, const BonusLegs& legs) {
    for (int k = 0; k < kBonusLegCount; ++k) {
        settings.writeInt(kBonusSection, key('s', k), legs[k].fromCode);
        settings.writeInt(kBonusSection, key('e', k), legs[k].toCode);
    }
}

const BonusLegs& BonusLegSettings::open() {
    m_inUse = readBonusLegs(m_settings);
    return m_inUse;
}

void BonusLegSettings::accept(const BonusLegs& edited) {
    m_inUse = edited;
    writeBonusLegs(m_settings, edited);
}

}  // namespace kestrelon
