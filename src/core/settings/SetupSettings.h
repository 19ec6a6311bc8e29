#pragma once
// The "Setup" section of the per-user settings: the interface language, opening the last file at
// start-up, and the folder of the user guide. Defaults: Russian, no auto-load, no folder.

#include <string>
#include <string_view>

#include "core/text/Language.h"

namespace kestrelon {

class UserSettings;

inline constexpr std::string_view kSetupSection = "Setup";

// "Lang": 0 Russian, 2 test mode, any other value English.
LanguageChoice languageSetting(const UserSettings& settings);
void setLanguageSetting(UserSettings& settings, LanguageChoice choice);
// Fills the current texts of the table from "Lang".
void applyLanguage(const UserSettings& settings, LanguageTable& table = LanguageTable::current());

// The language of a locale name ("ru_RU.UTF-8", "ru", "en_GB"): Russian for a Russian locale,
// English for any other.
LanguageChoice languageOfLocale(std::string_view localeName);
// Whether "Lang" holds a value; a first start has none yet.
bool hasLanguageSetting(const UserSettings& settings);
// "Lang" when it is stored, otherwise the language of the locale.
LanguageChoice startLanguage(const UserSettings& settings, std::string_view localeName);
// A first start stores the locale's language, so that later starts keep it whatever the locale.
void settleStartLanguage(UserSettings& settings, std::string_view localeName);

// "AutoLoad": open the most recently used file at start-up.
bool autoLoadSetting(const UserSettings& settings);
void setAutoLoadSetting(UserSettings& settings, bool on);

// "dir" + "/kestrelon.mht": the user guide configured for "Users guides".
std::string userGuidePath(const UserSettings& settings);
// The guide "Users guides" opens: the configured one when "dir" names a folder, otherwise the
// guide shipped with the program.
std::string userGuideToOpen(const UserSettings& settings, const std::string& shippedGuide);

}  // namespace kestrelon
