#pragma once
// Menu items and sub-menus whose texts are language-table entries: each gets the current label
// of its entry now and again after every language change. The accelerator after the tab becomes
// the item's shortcut; it is the same in every language and stays in test mode, where the text
// is only the index.

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <vector>

class QAction;
class QMenu;

namespace kestrelon::ui {

class LanguageTexts {
public:
    void track(QAction* action, int index);  // also sets the shortcut
    void track(QMenu* menu, int index);
    // Sets every tracked text from the current table; items already deleted are dropped.
    void retext();

    // The current label of an entry, without its accelerator, ready for a QAction ("&" doubled).
    static QString label(int index);
    // The shortcut named after the tab of the entry's Russian (else English) text; empty if none.
    static QKeySequence shortcut(int index);
    // "Ctrl-P", "Alt-F2", "Del", "ScrollLock" as the table writes them.
    static QKeySequence shortcutFromText(const QString& accelerator);

private:
    struct TrackedAction {
        QPointer<QAction> action;
        int index;
    };
    struct TrackedMenu {
        QPointer<QMenu> menu;
        int index;
    };
    std::vector<TrackedAction> m_actions;
    std::vector<TrackedMenu> m_menus;
};

}  // namespace kestrelon::ui
