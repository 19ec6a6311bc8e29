#include "core/settings/SetupSettings.h"

#include "core/settings/UserSettings.h"

namespace kestrelon {

LanguageChoice languageSetting(const UserSettings& settings) {
    switch (settings.readInt(kSetupSection, "Lang", 0)) {
        case 0:
            return LanguageChoice::Russian;
        case 2:
            return LanguageChoice::Test;
        default:
            return LanguageChoice::English;
    }
}

void setLanguageSetting(UserSettings& settings, LanguageChoice choice) {
    settings.writeInt(kSetupSection, "Lang", static_cast<int>(choice));
}

void applyLanguage(const UserSettings& settings, LanguageTable& table) {
    table.apply(languageSetting(settings));
}

bool autoLoadSetting(const UserSettings& settings) {
    return settings.readInt(kSetupSection, "AutoLoad", 0) != 0;
}

void setAutoLoadSetting(UserSettings& settings, bool on) {
    settings.writeInt(kSetupSection, "AutoLoad", on ? 1 : 0);
}

std::string userGuidePath(const UserSettings& settings) {
    return settings.readString(kSetupSection, "dir", "") + "/kestrelon.mht";
}

std::string userGuideToOpen(const UserSettings& settings, const std::string& shippedGuide) {
    if (settings.readString(kSetupSection, "dir", "").empty()) return shippedGuide;
    return userGuidePath(settings);
}

}  // namespace kestrelon
