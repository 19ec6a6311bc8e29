#pragma once
// The recent-file list: up to nine paths, most recent first, each at most once, kept in the
// per-user settings as "Recent File List"/"File1".."File9".

#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

class UserSettings;

inline constexpr std::string_view kRecentFileSection = "Recent File List";

class RecentFileList {
public:
    static constexpr int kSize = 9;

    // Empty entries are skipped and a repeated path is kept once, where it first appears.
    void load(const UserSettings& settings);
    // Writes File1..File9; entries past the end are written empty.
    void save(UserSettings& settings) const;

    // Puts path first; an existing entry moves up and the oldest falls off past nine.
    void add(const std::string& path);
    void remove(const std::string& path);

    const std::vector<std::string>& entries() const { return m_entries; }
    // The most recent path, empty when the list is empty.
    std::string first() const { return m_entries.empty() ? std::string() : m_entries.front(); }

private:
    std::vector<std::string> m_entries;
};

}  // namespace kestrelon
