#pragma once
// "Параметры SPORTident...": every setting that steers the reading and filing of cards (zero
// time, port, punch check, start and finish sources, penalty, re-reading, second card, unknown
// cards, labyrinth mode, sounds, receipts). The settings are edited in a copy and written back
// on OK; the caller commits them. Assigning cards at reading is a switch of the session, not of
// the competition: the dialog only shows and edits it.

#include <QDialog>
#include <string>

#include "core/tables/Records.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kestrelon {
class Operator;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class SportidentDialog : public QDialog {
    Q_OBJECT
public:
    SportidentDialog(const EventSettings& settings, bool assignAtReading, const UserSettings& userSettings,
                     Operator& op, QWidget* parent = nullptr);

    // The settings as edited (the bytes the dialog does not show are those it was given).
    EventSettings settings() const;
    bool assignAtReading() const;

    // Widgets by setting, for tests and for the layout.
    QLineEdit* zeroTimeEdit() const { return m_zeroTime; }
    QButtonGroup* checkModeGroup() const { return m_checkMode; }
    QCheckBox* commentIsSecondCardBox() const { return m_commentIsSecondCard; }
    QCheckBox* labyrinthBox() const { return m_labyrinth; }
    QCheckBox* assignAtReadingBox() const { return m_assign; }

private:
    QWidget* buildReadingPage();
    QWidget* buildCheckPage();
    QWidget* buildReceiptPage();
    QCheckBox* box(const std::string& label, bool on);

    EventSettings m_settings;
    Operator& m_operator;
    QLineEdit* m_zeroTime = nullptr;
    QComboBox* m_port = nullptr;
    QCheckBox* m_usb = nullptr;
    QButtonGroup* m_checkMode = nullptr;
    QCheckBox* m_courseByBib = nullptr;
    QButtonGroup* m_startSource = nullptr;
    QButtonGroup* m_finishSource = nullptr;
    QSpinBox* m_penalty = nullptr;
    QCheckBox* m_dsqOverTime = nullptr;
    QCheckBox* m_multiDay = nullptr;
    QCheckBox* m_append = nullptr;
    QCheckBox* m_commentIsSecondCard = nullptr;
    QCheckBox* m_askBib = nullptr;
    QCheckBox* m_labyrinth = nullptr;
    QCheckBox* m_assign = nullptr;
    QButtonGroup* m_identification = nullptr;
    QLineEdit* m_goodSound = nullptr;
    QLineEdit* m_badSound = nullptr;
    QCheckBox* m_printOnRead = nullptr;
    QCheckBox* m_twoCopies = nullptr;
    QCheckBox* m_printSpeed = nullptr;
    QCheckBox* m_newForm = nullptr;
    QButtonGroup* m_scale = nullptr;
    QButtonGroup* m_header = nullptr;
    QSpinBox* m_indent = nullptr;
};

// The reminder shown when "коммент=2й ЧИП" is clicked (cp1251).
std::string secondCardReminder();

}  // namespace kestrelon::ui
