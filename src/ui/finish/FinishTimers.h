#pragma once
// The four timers of the main window: the finish clock (100 ms), the redraw of the display
// modes (1 s), the regeneration of the category display pages (20 s) and the start beeper (1 s).
// The display timers only signal; the display parts connect to them.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "timing/FinishClock.h"

namespace kestrelon {
class Clock;
class RandomGenerator;
class SoundPlayer;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class FinishTimers : public QObject {
    Q_OBJECT
public:
    // precision: the event's time precision (0..2) at each tick. Sounds are played from the
    // data folder of the per-user settings.
    FinishTimers(const Clock& clock, RandomGenerator& random, SoundPlayer& sound, UserSettings& settings,
                 std::function<int()> precision, QObject* parent = nullptr);

    void start();
    std::uint32_t clockValue() const { return m_clock.value(); }
    // Stamps use this: when the event loop was held up (a save, a message box) the clock is
    // brought up to date first instead of stamping a stale time.
    std::uint32_t currentClockValue();

    bool beeperOn() const { return m_beeperOn; }
    void setBeeperOn(bool on);

    // Exposed for tests.
    void tickClock();
    void tickBeeper();

Q_SIGNALS:
    void clockTicked(quint32 value);
    void displayModesTick();
    void displayPagesTick();

private:
    void startBeeperAtMidSecond();

    const Clock& m_systemClock;
    SoundPlayer& m_sound;
    UserSettings& m_settings;
    std::function<int()> m_precision;
    FinishClock m_clock;
    StartBeeper m_beeper;
    bool m_beeperOn = false;
    QTimer m_clockTimer;
    QTimer m_displayTimer;
    QTimer m_pagesTimer;
    QTimer m_beeperTimer;
    QElapsedTimer m_sinceTick;
};

}  // namespace kestrelon::ui
