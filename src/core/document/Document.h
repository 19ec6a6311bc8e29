#pragma once
// The open competition and the file it belongs to: New, Open, Save and Save As end here.

#include <memory>
#include <string>

#include "core/tables/Competition.h"

namespace kestrelon {

class Operator;

class Document {
public:
    Document() : m_competition(std::make_unique<Competition>()) {}

    Competition& competition() { return *m_competition; }
    const Competition& competition() const { return *m_competition; }
    // UTF-8 path of the file, empty for a new competition that was never saved.
    const std::string& path() const { return m_path; }
    bool modified() const { return m_competition->modified; }
    void setModified(bool modified) { m_competition->modified = modified; }

    void newCompetition();
    // On failure the open competition and its file name stay as they were.
    bool open(const std::string& path, Operator& op);
    // Saves to path(); false when there is no file name yet or the save failed.
    bool save(Operator& op);
    bool saveAs(const std::string& path, Operator& op);

private:
    std::unique_ptr<Competition> m_competition;
    std::string m_path;
};

}  // namespace kestrelon
