#include "core/document/Document.h"

#include "core/file/DatabaseFile.h"

namespace kestrelon {

void Document::newCompetition() {
    // A new competition starts from default settings, not the previous file's.
    m_competition->settings = EventSettings{};
    m_competition->clearAll();
    m_competition->modified = false;
    m_path.clear();
}

bool Document::open(const std::string& path, Operator& op) {
    // Read into a fresh competition first: a file that fails to load leaves the open one as it was.
    auto loaded = std::make_unique<Competition>();
    if (!loadCompetition(path, *loaded, op)) return false;
    m_competition->swapContents(*loaded);
    m_competition->modified = false;
    m_path = path;
    return true;
}

bool Document::save(Operator& op) {
    if (m_path.empty()) return false;
    if (!saveCompetition(m_path, *m_competition, op)) return false;
    m_competition->modified = false;
    return true;
}

bool Document::saveAs(const std::string& path, Operator& op) {
    if (!saveCompetition(path, *m_competition, op)) return false;
    m_path = path;
    m_competition->modified = false;
    return true;
}

}  // namespace kestrelon
