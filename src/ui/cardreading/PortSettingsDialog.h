#pragma once
// The readout port: which of the 31 ports, "USB (38400)", and on Linux the device each port
// number stands for, so that any device (a pseudo-terminal too) can serve as a station port.
// Each line of the list names its device and whether it is free, absent or busy; a path being
// typed is tried at once.

#include <QDialog>
#include <QTimer>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kestrelon {
struct EventSettings;
class UserSettings;
}  // namespace kestrelon

namespace kestrelon::ui {

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PortSettingsDialog(EventSettings& eventSettings, UserSettings& userSettings,
                       QWidget* parent = nullptr);

    void accept() override;

    // How long typing pauses before the typed path is tried.
    static constexpr int kProbeDelayMs = 200;

private:
    void showPath(int index);
    void probePort(int port);

    EventSettings& m_eventSettings;
    UserSettings& m_userSettings;
    QComboBox* m_port;
    QCheckBox* m_usb;
    QLineEdit* m_path;
    std::map<int, QString> m_paths;  // by port number, as edited
    int m_shown = 1;
    QTimer m_probeTimer;
};

}  // namespace kestrelon::ui
