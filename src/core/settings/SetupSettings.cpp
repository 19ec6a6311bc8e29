/*
 * Reads and writes the Setup section of the per-user settings: the language code, the auto-load
 * flag and the guide folder. At start-up the language comes from the stored code when there is
 * one, otherwise from the locale name. settleStartLanguage stores that locale choice once, so
 * later starts reuse it.
 */
#include "core/settings/SetupSettings.h"

#include "core/settings/UserSettings.h"

namespace kestrelon {

LanguageChoice languageSetting(const UserSettings& settings) {
    // A missing key reads as 0, so without a stored code this returns Russian.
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

LanguageChoice languageOfLocale(std::string_view localeName) {
    // The name must begin with "ru" in either case and then end or continue with a separator. So
    // "ru_RU.UTF-8" and "RU" are Russian, while "rus" is English.
    const bool russian = localeName.size() >= 2 && (localeName[0] == 'r' || localeName[0] == 'R') &&
                         (localeName[1] == 'u' || localeName[1] == 'U') &&
                         (localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '-' ||
                          localeName[2] == '.' || localeName[2] == '@');
    return russian ? LanguageChoice::Russian : LanguageChoice::English;
}

// A stored -1 still counts: the first read returns it, but the second read, with fallback -2, also
// returns -1 and so differs from its fallback.
bool hasLanguageSetting(const UserSettings& settings) {
    // Two different fallbacks coming back mean the key is not there (or holds no number).
    return settings.readInt(kSetupSection, "Lang", -1) != -1 || settings.readInt(kSetupSection, "Lang", -2) != -2;
}

LanguageChoice startLanguage(const UserSettings& settings, std::string_view localeName) {
    return hasLanguageSetting(settings) ? languageSetting(settings) : languageOfLocale(localeName);
}

void settleStartLanguage(UserSettings& settings, std::string_view localeName) {
    if (!hasLanguageSetting(settings)) setLanguageSetting(settings, languageOfLocale(localeName));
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
    // With no folder stored, userGuidePath would give the bare "/kestrelon.mht", so the shipped
    // guide is opened instead.
    if (settings.readString(kSetupSection, "dir", "").empty()) return shippedGuide;
    return userGuidePath(settings);
}

}  // namespace kestrelon
