#pragma once
// Plays a sound file (the readout sounds, the start beeper). The user interface implements it.

#include <string_view>

namespace kestrelon {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // path is UTF-8; a missing file plays nothing.
    virtual void play(std::string_view path) = 0;
    // Loads a file ahead of its first play, so that play is not late; players that load
    // nothing ignore it.
    virtual void preload(std::string_view) {}
};

// Plays nothing: for the command line and tests.
class SilentSoundPlayer : public SoundPlayer {
public:
    void play(std::string_view) override {}
};

}  // namespace kestrelon
