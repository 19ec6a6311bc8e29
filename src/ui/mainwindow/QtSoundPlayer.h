#pragma once
// Sounds of the running program (start beeper, readout sounds) through Qt Multimedia. Each file
// is loaded once and kept, so a beep at second 0 is not late because of loading.

#include <QObject>
#include <map>
#include <string>

#include "core/services/SoundPlayer.h"

class QSoundEffect;

namespace kestrelon::ui {

class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr) : QObject(parent) {}

    // A file that does not exist plays nothing.
    void play(std::string_view path) override;
    // Loads a file ahead of its first play.
    void preload(std::string_view path) override;

private:
    QSoundEffect* effect(std::string_view path);

    std::map<std::string, QSoundEffect*, std::less<>> m_effects;  // children of this object
};

}  // namespace kestrelon::ui
