/*
 * Implements UserSettings on a QSettings INI file. Each setting is addressed as "section/key", so
 * a section becomes an INI group. Reads fall back to the caller's value when the key is absent or
 * cannot be parsed, and every write is synced to the file before it returns.
 */
#include "platform/IniSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kestrelon::platform {
namespace {

// The slash is QSettings' group separator, so ("Ports", "COM1") names key COM1 under [Ports].
// Lengths are passed explicitly because a string_view need not end in a null.
QString keyOf(std::string_view section, std::string_view key) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) +
           QLatin1Char('/') + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

// Delegates to the file-path constructor.
IniSettings::IniSettings() : IniSettings(defaultFilePath()) {}

IniSettings::IniSettings(const std::string& filePath)
    : m_settings(
          std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::IniFormat)) {}

IniSettings::~IniSettings() = default;

std::string IniSettings::defaultFilePath() {
    // Asked each time rather than through QSettings' own per-process cache of the folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + QStringLiteral("/Kestrelon/Kestrelon.ini")).toStdString();
}

std::string IniSettings::filePath() const {
    return m_settings->fileName().toStdString();
}

// An INI value comes back as text even when writeInt stored an int. For example, " 38400 " is
// trimmed and yields 38400, while "abc" or an empty value yields `fallback`.
int IniSettings::readInt(std::string_view section, std::string_view key, int fallback) const {
    const QVariant value = m_settings->value(keyOf(section, key));
    if (!value.isValid()) return fallback;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : fallback;
}

std::string IniSettings::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    const QVariant value = m_settings->value(keyOf(section, key));
    // The default argument is an empty view, so an absent key reads as "".
    if (!value.isValid()) return std::string(fallback);
    // A hand-written value with an unquoted comma reads as a list.
    if (value.typeId() == QMetaType::QStringList) {
        // The list parts are rejoined with plain commas. For example, a,b reads as ["a","b"] and
        // comes back as "a,b".
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    return value.toString().toStdString();
}

void IniSettings::writeInt(std::string_view section, std::string_view key, int value) {
    m_settings->setValue(keyOf(section, key), value);
    m_settings->sync();
}

void IniSettings::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    m_settings->setValue(keyOf(section, key),
                         QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    m_settings->sync();
}

}  // namespace kestrelon::platform
