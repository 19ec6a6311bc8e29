/*
 * Tests for the INI settings store. Values written through one `IniSettings` are read back by a
 * new instance on the same file. Missing or malformed values fall back to the caller's defaults.
 * With no path given, the user file lives under `XDG_CONFIG_HOME`. Each test works in its own
 * `QTemporaryDir`, which is removed when the fixture ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/document/RecentFiles.h"
#include "core/settings/SetupSettings.h"
#include "platform/IniSettings.h"

using kestrelon::platform::IniSettings;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file shows up as a failed
// `find`.
std::string readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void writeAll(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

class IniSettingsTest : public ::testing::Test {
protected:
    std::string path() const {
        // The INI file inside the fixture's temporary folder. Nothing creates it until a test
        // writes it.
        return (folder.path() + QStringLiteral("/Kestrelon.ini")).toStdString();
    }
    QTemporaryDir folder;
};

}  // namespace

TEST_F(IniSettingsTest, WritesSectionsThatANewInstanceReadsBack) {
    {
        IniSettings settings(path());
        settings.writeInt("Setup", "AutoLoad", 1);
        settings.writeInt("Setup", "Lang", 2);
        settings.writeString("Recent File List", "File1", "/home/секретарь/старт 1.wdb");
        settings.writeInt("Bonus", "s0", 31);
    }
    const std::string text = readAll(path());
    EXPECT_NE(text.find("[Setup]"), std::string::npos) << text;
    EXPECT_NE(text.find("AutoLoad=1"), std::string::npos) << text;
    EXPECT_NE(text.find("[Bonus]"), std::string::npos) << text;

    const IniSettings again(path());
    EXPECT_EQ(again.readInt("Setup", "AutoLoad", 0), 1);
    // `languageSetting` reads the stored `Lang` value of 2 as `LanguageChoice::Test`.
    EXPECT_EQ(kestrelon::languageSetting(again), kestrelon::LanguageChoice::Test);
    EXPECT_EQ(again.readString("Recent File List", "File1"), "/home/секретарь/старт 1.wdb");
    EXPECT_EQ(again.readInt("Bonus", "s0", 0), 31);
}

TEST_F(IniSettingsTest, MissingOrMalformedValuesGiveTheDefaults) {
    // `abc` is not a number and gives the default 0. ` 1 ` with spaces around it still reads as 1.
    // A string value with a comma is kept whole. With no "Recent File List" section, the recent
    // list loads empty.
    writeAll(path(), "[Setup]\nLang=abc\ndir=/opt/guide,old\nAutoLoad= 1 \n");
    const IniSettings settings(path());
    EXPECT_EQ(settings.readInt("Setup", "Lang", 0), 0);
    EXPECT_EQ(settings.readInt("Setup", "AutoLoad", 0), 1);
    EXPECT_EQ(settings.readString("Setup", "dir"), "/opt/guide,old");
    EXPECT_EQ(settings.readInt("Bonus", "e4", 0), 0);
    EXPECT_EQ(settings.readString("Setup", "dataDir", "fallback"), "fallback");
    kestrelon::RecentFileList recent;
    recent.load(settings);
    EXPECT_TRUE(recent.entries().empty());
}

TEST_F(IniSettingsTest, UserFileLivesInTheXdgConfigFolder) {
    const std::string config = folder.path().toStdString();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(IniSettings::defaultFilePath(), config + "/Kestrelon/Kestrelon.ini");
    IniSettings settings;
    settings.writeInt("Setup", "Lang", 1);
    EXPECT_EQ(settings.filePath(), config + "/Kestrelon/Kestrelon.ini");
    EXPECT_NE(readAll(settings.filePath()).find("Lang=1"), std::string::npos);
}
