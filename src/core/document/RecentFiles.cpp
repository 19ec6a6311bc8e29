/*
 * Keeps the recent-file list in memory and mirrors it to nine numbered keys of one settings
 * section; load and save walk the same slots through keyOf, and add relies on remove so that a
 * path is listed once.
 */
#include "core/document/RecentFiles.h"

#include <algorithm>

#include "core/settings/UserSettings.h"

namespace kestrelon {
namespace {
std::string keyOf(int slot) {
    // Slots count from 0 and keys from 1: slot 0 is "File1", slot 8 is "File9".
    return "File" + std::to_string(slot + 1);
}
}  // namespace

void RecentFileList::load(const UserSettings& settings) {
    m_entries.clear();
    for (int slot = 0; slot < kSize; ++slot) {
        std::string path = settings.readString(kRecentFileSection, keyOf(slot), "");
        if (path.empty()) continue;
        if (std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end()) continue;
        m_entries.push_back(std::move(path));
    }
}

void RecentFileList::save(UserSettings& settings) const {
    for (int slot = 0; slot < kSize; ++slot) {
        const bool used = slot < static_cast<int>(m_entries.size());
        settings.writeString(kRecentFileSection, keyOf(slot), used ? m_entries[slot] : "");
    }
}

void RecentFileList::add(const std::string& path) {
    if (path.empty()) return;
    // Removing first is what moves an existing entry to the front instead of listing it twice.
    remove(path);
    m_entries.insert(m_entries.begin(), path);
    // The resize drops only the entry pushed past the ninth place, the oldest one.
    if (m_entries.size() > static_cast<std::size_t>(kSize)) m_entries.resize(kSize);
}

void RecentFileList::remove(const std::string& path) {
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}

}  // namespace kestrelon
