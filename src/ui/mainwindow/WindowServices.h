#pragma once
// What every feature of a main window works with: the open document and the seams to the
// outside (operator, per-user settings, clock, sound, random generator), the bonus legs in use,
// where finish entries from read cards go, and the data folder. The window owns one and hands it
// to each feature when it installs; tests build one from their fakes.

#include <string>
#include <string_view>

#include "core/settings/DataFolder.h"

namespace kestrelon {
class BonusLegSettings;
class Clock;
class Document;
class FinishEntrySink;
class Operator;
class RandomGenerator;
class SoundPlayer;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

struct WindowServices {
    Document& document;
    Operator& op;
    UserSettings& settings;
    const Clock& clock;
    SoundPlayer& sound;
    RandomGenerator& random;
    BonusLegSettings& bonusLegs;
    FinishEntrySink& finishEntries;

    // A file of the data folder ("1.wav", "lcd/", "tabl1.txt").
    std::string dataFile(std::string_view name) const { return dataFilePath(settings, name); }
};

}  // namespace kestrelon::ui
