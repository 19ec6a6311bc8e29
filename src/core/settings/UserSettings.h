#pragma once
// Per-user settings kept outside the competition file, by section and key ("Setup"/"Lang").
// Texts are UTF-8. The user interface backs it with an INI file; tests use MemorySettings.

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kestrelon {

class UserSettings {
public:
    virtual ~UserSettings() = default;
    virtual int readInt(std::string_view section, std::string_view key, int fallback) const = 0;
    virtual std::string readString(std::string_view section, std::string_view key,
                                   std::string_view fallback = {}) const = 0;
    virtual void writeInt(std::string_view section, std::string_view key, int value) = 0;
    virtual void writeString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
};

// Settings held in memory only: for tests and for the command line.
class MemorySettings : public UserSettings {
public:
    int readInt(std::string_view section, std::string_view key, int fallback) const override {
        const auto it = m_values.find(makeKey(section, key));
        if (it == m_values.end()) return fallback;
        try {
            return std::stoi(it->second);
        } catch (...) {
            return fallback;
        }
    }
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const override {
        const auto it = m_values.find(makeKey(section, key));
        return it == m_values.end() ? std::string(fallback) : it->second;
    }
    void writeInt(std::string_view section, std::string_view key, int value) override {
        m_values[makeKey(section, key)] = std::to_string(value);
    }
    void writeString(std::string_view section, std::string_view key,
                     std::string_view value) override {
        m_values[makeKey(section, key)] = std::string(value);
    }

private:
    static std::pair<std::string, std::string> makeKey(std::string_view s, std::string_view k) {
        return {std::string(s), std::string(k)};
    }
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

}  // namespace kestrelon
