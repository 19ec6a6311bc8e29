/*
 * Keeps a list of actions and menus, each with its language-table entry, sets their texts when
 * they are tracked and re-sets them on retext. QPointer fields let items deleted elsewhere drop
 * out of the lists. Labels come from the current language's entry. Shortcuts come from the
 * accelerator part of the Russian entry, or of the English one, parsed by shortcutFromText.
 */
#include "ui/mainwindow/LanguageTexts.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>

#include "core/text/Language.h"
#include "core/text/MenuText.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

void LanguageTexts::track(QAction* action, int index) {
    action->setText(label(index));
    // The shortcut is set only here; retext leaves it alone, since the accelerator does not change
    // with the language.
    action->setShortcut(shortcut(index));
    m_actions.push_back({action, index});
}

void LanguageTexts::track(QMenu* menu, int index) {
    menu->setTitle(label(index));
    m_menus.push_back({menu, index});
}

void LanguageTexts::retext() {
    // Deleted items are dropped first, so the loops below never dereference a null QPointer.
    std::erase_if(m_actions, [](const TrackedAction& t) { return t.action.isNull(); });
    std::erase_if(m_menus, [](const TrackedMenu& t) { return t.menu.isNull(); });
    for (const TrackedAction& t : m_actions) t.action->setText(label(t.index));
    for (const TrackedMenu& t : m_menus) t.menu->setTitle(label(t.index));
}

QString LanguageTexts::label(int index) {
    QString text = fromCp1251(splitMenuText(lang(index)).label);
    // A single "&" would mark a mnemonic in Qt, so "Save & exit" becomes "Save && exit" to show a
    // literal ampersand.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QKeySequence LanguageTexts::shortcut(int index) {
    const LanguageTable& table = LanguageTable::current();
    std::string_view accelerator = splitMenuText(table.russian(index)).accelerator;
    if (accelerator.empty()) accelerator = splitMenuText(table.english(index)).accelerator;
    return shortcutFromText(fromCp1251(accelerator));
}

QKeySequence LanguageTexts::shortcutFromText(const QString& accelerator) {
    if (accelerator.isEmpty()) return {};
    QString text = accelerator.trimmed();
    static const QRegularExpression modifierDash(QStringLiteral("\\b(Ctrl|Alt|Shift)-"));
    // Qt's portable text joins keys with "+", so "Ctrl-P" becomes "Ctrl+P" and "Alt-F2" becomes
    // "Alt+F2".
    text.replace(modifierDash, QStringLiteral("\\1+"));
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A text that is not a key name (a dialog label with a tab in it) gives no shortcut.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return {};
    return sequence;
}

}  // namespace kestrelon::ui
