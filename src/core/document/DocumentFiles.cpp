/*
 * DocumentFiles stands between the menu commands and the Document. Each command that replaces the
 * competition first runs saveIfWanted and then calls the Document's New, Open or Save. A path that
 * succeeds is added to the recent list, and the list is written to the user settings at once.
 * Paths are normalised first, so that one file has only one entry. openFile wraps the Operator in
 * a MessageWatch to learn whether the loader already explained a failure. m_replacements counts
 * the calls that reached the document, so that callers can tell a cancelled command from one that
 * was done.
 */
#include "core/document/DocumentFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/text/Cp1251.h"
#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/text/LanguageRows.h"
#include "core/text/MenuText.h"
#include "core/services/Operator.h"
#include "core/settings/UserSettings.h"
#include "core/text/ExtraRows.h"

namespace kestrelon {
namespace {

// Only the label part of the language row is used, without what splitMenuText separates from it.
std::string menuLabel(int index) {
    return std::string(splitMenuText(lang(index)).label);
}

// Passes everything on and notes whether a message was shown, so that a failed open that the
// reader did not explain still gets a message.
class MessageWatch : public Operator {
public:
    explicit MessageWatch(Operator& inner) : m_inner(inner) {}
    bool shown() const { return m_shown; }

    void message(std::string_view text, std::string_view caption, MessageIcon icon) override {
        // Only message sets the flag; questions and file dialogs that pass through leave it as it
        // was.
        m_shown = true;
        m_inner.message(text, caption, icon);
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        return m_inner.askYesNo(text, caption);
    }
    Answer askYesNoCancel(std::string_view text, std::string_view caption) override {
        return m_inner.askYesNoCancel(text, caption);
    }
    std::optional<std::string> inputText(std::string_view prompt, std::string_view caption,
                                         std::string_view initial) override {
        return m_inner.inputText(prompt, caption, initial);
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption,
                                              std::string_view filter) override {
        return m_inner.chooseOpenFile(caption, filter);
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view name,
                                              std::string_view filter) override {
        return m_inner.chooseSaveFile(caption, name, filter);
    }

private:
    Operator& m_inner;
    bool m_shown = false;
};

}  // namespace

std::string normalFilePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When absolute fails, the path comes back as given. Otherwise "." and ".." are folded, so
    // "C:/a/./b/../c.wdb" becomes "C:/a/c.wdb".
    return error ? path : absolute.lexically_normal().string();
}

std::string withWdbExtension(const std::string& path) {
    const std::string extension = ".wdb";
    // The last four characters are compared after lowering the path's own characters. "Cup.WDB" is
    // kept as it is, "cup.db" becomes "cup.db.wdb", and a path shorter than four characters always
    // gets the extension.
    const bool has =
        path.size() >= extension.size() &&
        std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return has ? path : path + extension;
}

DocumentFiles::DocumentFiles(Document& document, UserSettings& settings, Operator& op)
    : m_document(document), m_settings(settings), m_operator(op) {
    m_recent.load(m_settings);
}

std::string DocumentFiles::displayName() const {
    // The language row is converted to UTF-8 because displayName returns UTF-8. saveIfWanted
    // converts it back for its question.
    if (m_document.path().empty()) return cp1251ToUtf8(lang(row::kUntitled));
    return std::filesystem::path(m_document.path()).filename().string();
}

bool DocumentFiles::saveIfWanted() {
    if (!m_document.modified()) return true;
    const std::string name = utf8ToCp1251(displayName());
    const std::string question =
        langArgs(row::kSaveChanges, {name});
    switch (m_operator.askYesNoCancel(question, "Kestrelon")) {
        case Answer::Yes:
            // save falls back to saveAs when there is no file name, so a closed save dialog
            // returns false here and stops the replacement.
            return save();
        case Answer::No:
            // Given up on purpose: the journal must not bring these changes back.
            m_document.discardJournal();
            return true;
        case Answer::Cancel:
            break;
    }
    return false;
}

bool DocumentFiles::newCompetition() {
    if (!saveIfWanted()) return false;
    m_document.newCompetition();
    ++m_replacements;
    return true;
}

bool DocumentFiles::openChosen() {
    const auto path = m_operator.chooseOpenFile(menuLabel(6), lang(row::kWdbFilter));
    return path && open(*path);
}

bool DocumentFiles::open(const std::string& path) {
    return saveIfWanted() && openFile(path);
}

bool DocumentFiles::openRecent(int index) {
    if (index < 0 || index >= static_cast<int>(m_recent.entries().size())) return false;
    // The path is copied, not referenced: a Save As inside saveIfWanted adds to the list through
    // remember, and that may move its entries.
    const std::string path = m_recent.entries()[index];
    if (!saveIfWanted()) return false;
    if (openFile(path)) return true;
    // Only a failed open drops the entry. A cancelled question returned false earlier and keeps
    // it.
    m_recent.remove(path);
    m_recent.save(m_settings);
    return false;
}

bool DocumentFiles::openFile(const std::string& path) {
    const std::string normal = normalFilePath(path);
    MessageWatch watch(m_operator);
    // The counter rises before the open, so a failed open counts as well.
    ++m_replacements;
    if (!m_document.open(normal, watch)) {
        if (!watch.shown()) {
            // The fallback message names the normalised path, converted to CP1251 to match the
            // language rows.
            m_operator.message(lang(row::kCannotRead) + "\n" + utf8ToCp1251(normal), lang(row::kAttention));
        }
        return false;
    }
    remember(normal);
    return true;
}

bool DocumentFiles::save() {
    if (m_document.path().empty()) return saveAs();
    return m_document.save(m_operator);
}

bool DocumentFiles::saveAs() {
    // Only the file name is proposed. For a competition that was never saved, it is empty.
    const std::string proposed = std::filesystem::path(m_document.path()).filename().string();
    const auto chosen =
        m_operator.chooseSaveFile(menuLabel(8), proposed, lang(row::kWdbFilter));
    if (!chosen) return false;
    // The extension is added before normalising, so the document and the recent list hold the same
    // string.
    const std::string path = normalFilePath(withWdbExtension(*chosen));
    if (!m_document.saveAs(path, m_operator)) return false;
    ++m_replacements;
    remember(path);
    return true;
}

void DocumentFiles::remember(const std::string& path) {
    m_recent.add(path);
    m_recent.save(m_settings);
}

}  // namespace kestrelon
