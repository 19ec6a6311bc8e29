#pragma once
// What card reading is doing, in two permanent fields of the status bar: reading on or off and
// on which device (or that the port was lost), with the number of cards read; and the last card
// (number, runner, verdict), which stays until the next one. Follows the language.

#include <QObject>
#include <QLabel>
#include <QPointer>
#include <optional>

#include "core/tables/Records.h"
#include "evaluation/CardFiling.h"


namespace kestrelon::ui {

class CardReadingController;
class MainWindow;

class ReadingStatus : public QObject {
    Q_OBJECT
public:
    ReadingStatus(MainWindow& window, CardReadingController& controller);

    // A card read at the finish has been filed.
    void showFiled(const FiledCard& filed);
    // Texts again in the current language.
    void retranslate();

    QLabel* readingField() const { return m_reading; }
    QLabel* lastCardField() const { return m_lastCard; }
    int cardsRead() const { return m_cardsRead; }

private:
    enum class State { Off, On, PortLost };
    enum class LastCard { None, Filed, Unread };

    void showReading();
    void showLastCard();

    MainWindow& m_window;
    CardReadingController& m_controller;
    // The status bar may go before the controller, which still says reading is off as it ends.
    QPointer<QLabel> m_reading;
    QPointer<QLabel> m_lastCard;
    State m_state = State::Off;
    int m_cardsRead = 0;
    LastCard m_last = LastCard::None;
    // The last card filed, with a copy of its runner as filed, so that its line can be
    // written again in another language whatever happens to the runner since.
    FiledCard m_lastFiled;
    RunnerRecord m_lastRunner{};
};

}  // namespace kestrelon::ui
