#pragma once
// Undo of a whole imported file from the window: the texts of the step, and the Edit menu's
// "Отменить импорт" / "Undo import" item, enabled while a step can be taken back, with the
// status-bar notice after every import that it can be undone (Ctrl+Z in the list does the same
// unless a record of the shown table was deleted after the import: see MainView::undo).

#include <string>

#include "core/document/Document.h"

class QAction;

namespace kestrelon::ui {

class MainView;
class MainWindow;

// Windows-1251 texts, in the current language. label: the step's UTF-8 label.
std::string undoImportNotice(const std::string& label);
std::string undoImportDone(const std::string& label);
// Why a step was not undone (stale, out of memory); empty when it was or there was none.
std::string undoImportRefusal(const Document::UndoResult& result);

// Puts the item right below undo (the Edit menu's Undo).
void installUndoImportAction(MainWindow& window, MainView* view, QAction* undo);

}  // namespace kestrelon::ui
