#pragma once
// Per-user settings in an INI file: by default "Kestrelon/Kestrelon.ini" under the user's XDG
// configuration folder ($XDG_CONFIG_HOME, else ~/.config). Each write reaches the file at once,
// so a crash loses no setting.

#include <memory>
#include <string>

#include "core/settings/UserSettings.h"

class QSettings;

namespace kestrelon::platform {

class IniSettings : public UserSettings {
public:
    // The user's file (defaultFilePath()).
    IniSettings();
    // Any file; tests point it into a temporary folder.
    explicit IniSettings(const std::string& filePath);
    ~IniSettings() override;

    static std::string defaultFilePath();
    std::string filePath() const;

    int readInt(std::string_view section, std::string_view key, int fallback) const override;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const override;
    void writeInt(std::string_view section, std::string_view key, int value) override;
    void writeString(std::string_view section, std::string_view key,
                     std::string_view value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace kestrelon::platform
