#pragma once
// What the Qt tests of the main window's commands share: the settings folder and language they
// run in, a modal dialog answered from a timer, menu actions found by their text, and a written
// file read back.

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "core/text/Language.h"

namespace kestrelon::test {

// For initTestCase: user settings live in dir, no dialog waits for a person, texts are Russian.
inline void prepareWindowTests(const QTemporaryDir& dir) {
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    qputenv("KESTRELON_NONINTERACTIVE", "1");
    LanguageTable::current().apply(LanguageChoice::Russian);
}

// Runs f on the dialog of type D that the next command shows modally.
template <class D = QDialog, class F>
void whenDialogShown(F f) {
    QTimer::singleShot(0, [f] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        f(*dialog);
    });
}

// Fills the dialog the next command opens, then presses OK (or Cancel when fill is empty).
inline void answerDialog(std::function<void(QDialog&)> fill) {
    whenDialogShown([fill](QDialog& dialog) {
        if (!fill) return dialog.reject();
        fill(dialog);
        dialog.accept();
    });
}

// The action of menu whose text is exactly text.
inline QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The first action of menu whose text starts with text (a label without what follows it).
inline QAction* findActionStarting(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(text)) return action;
    }
    return nullptr;
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace kestrelon::test
