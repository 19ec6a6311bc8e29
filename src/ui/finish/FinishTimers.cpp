#include "ui/finish/FinishTimers.h"

#include "core/services/Clock.h"
#include "core/settings/DataFolder.h"
#include "core/services/SoundPlayer.h"

namespace kestrelon::ui {

namespace {
constexpr int kClockMs = 100;
constexpr int kDisplayModesMs = 1000;
constexpr int kDisplayPagesMs = 20000;
constexpr int kBeeperMs = 1000;
}  // namespace

FinishTimers::FinishTimers(const Clock& clock, RandomGenerator& random, SoundPlayer& sound, UserSettings& settings,
                           std::function<int()> precision, QObject* parent)
    : QObject(parent),
      m_systemClock(clock),
      m_sound(sound),
      m_settings(settings),
      m_precision(std::move(precision)),
      m_clock(random) {
    // The clock's tenths are counted by its ticks, so they must come on time.
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    m_beeperTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_clockTimer, &QTimer::timeout, this, &FinishTimers::tickClock);
    connect(&m_displayTimer, &QTimer::timeout, this, &FinishTimers::displayModesTick);
    connect(&m_pagesTimer, &QTimer::timeout, this, &FinishTimers::displayPagesTick);
    connect(&m_beeperTimer, &QTimer::timeout, this, &FinishTimers::tickBeeper);
}

void FinishTimers::start() {
    tickClock();
    m_clockTimer.start(kClockMs);
    m_displayTimer.start(kDisplayModesMs);
    m_pagesTimer.start(kDisplayPagesMs);
    startBeeperAtMidSecond();
}

// A once-a-second check that fires near a second's edge could see one second twice and skip
// the next, losing the start signal; half a second away from the edge it cannot.
void FinishTimers::startBeeperAtMidSecond() {
    const int hundredths = static_cast<int>(m_systemClock.timeOfDay() % 100);
    const int delayMs = ((150 - hundredths) % 100) * 10;
    QTimer::singleShot(delayMs, this, [this] {
        tickBeeper();
        m_beeperTimer.start(kBeeperMs);
    });
}

void FinishTimers::tickClock() {
    m_sinceTick.start();
    Q_EMIT clockTicked(m_clock.tick(m_systemClock.timeOfDay(), m_precision()));
}

std::uint32_t FinishTimers::currentClockValue() {
    if (!m_sinceTick.isValid() || m_sinceTick.elapsed() >= kClockMs) tickClock();
    return m_clock.value();
}

void FinishTimers::setBeeperOn(bool on) { m_beeperOn = on; }

void FinishTimers::tickBeeper() {
    const char* sound = m_beeper.tick(m_systemClock.timeOfDay());
    if (m_beeperOn && sound) m_sound.play(dataFilePath(m_settings, sound));
}

}  // namespace kestrelon::ui
