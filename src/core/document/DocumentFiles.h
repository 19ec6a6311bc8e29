#pragma once
// New, Open, Save, Save As and the recent files of the open document, with the save question
// before a modified competition is replaced or the program ends. The window only wires these to
// its menu; everything the operator sees goes through the Operator.

#include <string>

#include "core/document/RecentFiles.h"

namespace kestrelon {

class Document;
class Operator;
class UserSettings;

class DocumentFiles {
public:
    // Reads the recent-file list from settings.
    DocumentFiles(Document& document, UserSettings& settings, Operator& op);

    // The save question for a modified competition: Yes saves (Save As when it has no file
    // yet), No goes on without saving. false when the operator cancels or the save fails.
    bool saveIfWanted();

    // Each asks the save question first; false when cancelled there or when the file failed.
    bool newCompetition();
    bool openChosen();  // the open dialog first, then the question
    bool open(const std::string& path);
    bool openRecent(int index);  // a file that fails to open leaves the list

    // Opens without the question. A failure always shows a message and leaves a new competition.
    bool openFile(const std::string& path);
    // Save As when the competition has no file yet.
    bool save();
    bool saveAs();

    const RecentFileList& recent() const { return m_recent; }
    // Counts the times the document held another competition or took another file name (New,
    // every open that reached the file, Save As), so callers can tell a cancelled command.
    int replacements() const { return m_replacements; }
    // The file name for the window title, "Без имени" / "Untitled" for a new competition. UTF-8.
    std::string displayName() const;

private:
    void remember(const std::string& path);

    Document& m_document;
    UserSettings& m_settings;
    Operator& m_operator;
    RecentFileList m_recent;
    int m_replacements = 0;
};

// "path" made absolute and normal, so that one file takes one place in the recent list.
std::string normalFilePath(const std::string& path);
// path with ".wdb" appended unless it already ends so (in any letter case).
std::string withWdbExtension(const std::string& path);

}  // namespace kestrelon
