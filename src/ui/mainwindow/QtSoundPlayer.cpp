/*
 * Keeps one QSoundEffect per path, each a child of this object, and plays from that cache.
 */
#include "ui/mainwindow/QtSoundPlayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace kestrelon::ui {

QSoundEffect* QtSoundPlayer::effect(std::string_view path) {
    if (auto it = m_effects.find(path); it != m_effects.end()) return it->second;
    const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    // Missing files are not cached, so a later call checks again and loads the file once it
    // exists.
    if (!QFileInfo::exists(file)) return nullptr;
    auto* sound = new QSoundEffect(this);
    sound->setSource(QUrl::fromLocalFile(file));
    m_effects.emplace(std::string(path), sound);
    return sound;
}

void QtSoundPlayer::play(std::string_view path) {
    // Plays once loaded when it is not yet.
    if (QSoundEffect* sound = effect(path)) sound->play();
}

void QtSoundPlayer::preload(std::string_view path) { effect(path); }

}  // namespace kestrelon::ui
