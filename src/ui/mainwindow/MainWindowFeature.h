#pragma once
// Features add their commands to the main window from their own files: each registers an
// install function once at program start, and every MainWindow calls all of them, in name order,
// after building its standard menus and before applying the language.
//
//   // ui/FinishCommands.cpp
//   namespace kestrelon::ui {
//   namespace {
//   void installFinishCommands(MainWindow& window) { ... window.addLanguageAction(...) ... }
//   }  // namespace
//   KESTRELON_MAIN_WINDOW_FEATURE(installFinishCommands)
//   }  // namespace kestrelon::ui
//
// kestrelon_ui is an object library, so these registrations are linked into every program and
// test that uses the window.

namespace kestrelon::ui {

class MainWindow;

using MainWindowFeature = void (*)(MainWindow&);

bool registerMainWindowFeature(const char* name, MainWindowFeature install);
void installMainWindowFeatures(MainWindow& window);

}  // namespace kestrelon::ui

// function: an unqualified function name in the enclosing namespace.
#define KESTRELON_MAIN_WINDOW_FEATURE(function)                           \
    namespace {                                                           \
    [[maybe_unused]] const bool kestrelonFeatureRegistered_##function =   \
        ::kestrelon::ui::registerMainWindowFeature(#function, &function); \
    }
