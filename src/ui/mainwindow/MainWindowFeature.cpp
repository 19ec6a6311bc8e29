#include "ui/mainwindow/MainWindowFeature.h"

#include <map>
#include <string>

namespace kestrelon::ui {
namespace {

// Built on first use, so registrations from any file's static initialisation find it.
std::multimap<std::string, MainWindowFeature>& registry() {
    static std::multimap<std::string, MainWindowFeature> features;
    return features;
}

}  // namespace

bool registerMainWindowFeature(const char* name, MainWindowFeature install) {
    registry().emplace(name, install);
    return true;
}

void installMainWindowFeatures(MainWindow& window) {
    for (const auto& [name, install] : registry()) install(window);
}

}  // namespace kestrelon::ui
