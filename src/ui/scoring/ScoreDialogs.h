#pragma once
// The dialogs of the adventure menu: the race-time parameters and the insertion of a punch.

#include <QDialog>
#include <cstdint>

class QLineEdit;
class QSpinBox;

namespace kestrelon {
struct EventSettings;
}

namespace kestrelon::ui {

// "Параметры": race time, penalised extra time (hh:mm:ss) and penalty points per minute.
class ScoreParametersDialog : public QDialog {
public:
    explicit ScoreParametersDialog(const EventSettings& settings, QWidget* parent = nullptr);
    // The edited values into the settings block.
    void store(EventSettings& settings) const;

private:
    QLineEdit* m_raceTime;
    QLineEdit* m_extraTime;
    QSpinBox* m_penalty;
};

// "Добавить КП после...": which code, after which code, which start number.
struct InsertPunchValues {
    int code = 0;
    int afterCode = 0;
    int bib = 0;
};

class InsertPunchDialog : public QDialog {
public:
    InsertPunchDialog(const InsertPunchValues& values, QWidget* parent = nullptr);
    InsertPunchValues values() const;

private:
    QSpinBox* m_code;
    QSpinBox* m_after;
    QSpinBox* m_bib;
};

}  // namespace kestrelon::ui
