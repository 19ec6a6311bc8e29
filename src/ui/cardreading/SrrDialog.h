#pragma once
// The "SRR" dialog: pick the SRR receiver's port and test it. "Test" opens the port, lists the
// SRR stations the receiver hears and closes the dialog; the port stays open for receiving.

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace kestrelon {
class UserSettings;
}

namespace kestrelon::ui {

class CardReadingController;

class SrrDialog : public QDialog {
    Q_OBJECT
public:
    SrrDialog(CardReadingController& controller, UserSettings& settings, QWidget* parent = nullptr);

private:
    void test();

    CardReadingController& m_controller;
    UserSettings& m_settings;
    QComboBox* m_port;
    QCheckBox* m_usb;
};

}  // namespace kestrelon::ui
