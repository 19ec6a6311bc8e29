/*
 * Lets the user choose the station port, the USB switch and, for each port number, the device
 * path, and writes them back only on OK. Edits are kept per 1-based port number in m_paths while
 * the list is 0-based, so m_shown is always the list index plus one. A single-shot timer probes a
 * typed path once typing pauses. Switching ports first saves the edit of the port being left and
 * runs any pending probe for it. accept stores every non-empty edited path and the chosen port and
 * USB flag.
 */
#include "ui/cardreading/PortSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "core/tables/Records.h"
#include "core/text/LanguageRows.h"
#include "platform/PortList.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

PortSettingsDialog::PortSettingsDialog(EventSettings& eventSettings, UserSettings& userSettings,
                                       QWidget* parent)
    : QDialog(parent), m_eventSettings(eventSettings), m_userSettings(userSettings) {
    setWindowTitle(fromCp1251(lang(row::kCommunicationPort)));
    m_port = new QComboBox(this);
    m_port->setObjectName(QStringLiteral("portList"));
    for (const std::string& text : listStationPorts(userSettings))
        m_port->addItem(fromCp1251(text));
    m_usb = new QCheckBox(QStringLiteral("USB (38400)"), this);
    m_usb->setChecked(eventSettings.usbStation != 0);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("portPath"));
    m_path->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    // Connected before setCurrentIndex below, so a stored port other than the first already loads
    // its path through this slot.
    connect(m_port, &QComboBox::currentIndexChanged, this, &PortSettingsDialog::showPath);
    // The typed path is tried once typing pauses, not at every prefix of it (opening a serial
    // device raises its modem lines).
    m_probeTimer.setSingleShot(true);
    m_probeTimer.setInterval(kProbeDelayMs);
    connect(&m_probeTimer, &QTimer::timeout, this, [this] { probePort(m_shown); });
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Kept under the shown port number as it is typed, so the timer's probe and a later accept
        // see the text without reading the line edit.
        m_paths[m_shown] = text.trimmed();
        m_probeTimer.start();
    });
    // A stored 0-based port outside the list lands on the nearest valid line instead of leaving
    // the list on a wrong or no selection.
    m_port->setCurrentIndex(std::clamp<int>(eventSettings.serialPort, 0, kStationPortCount - 1));
    // Needed when the stored port is the first line: setCurrentIndex(0) emits nothing, since
    // adding the first item already selected it. The first call saves an empty edit for port 1,
    // which later lookups and accept ignore.
    showPath(m_port->currentIndex());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(fromCp1251(lang(row::kCommunicationPort)), m_port);
    form->addRow(fromCp1251(lang(row::kDevice)), m_path);
    form->addRow(QString(), m_usb);
    form->addRow(buttons);
}

void PortSettingsDialog::showPath(int index) {
    // Saved before m_shown moves, otherwise the edit of the port being left would be lost.
    m_paths[m_shown] = m_path->text().trimmed();
    // A pending probe belongs to the port being left; run now, because on timeout it would probe
    // m_shown, which is about to change.
    if (m_probeTimer.isActive()) {
        m_probeTimer.stop();
        probePort(m_shown);
    }
    m_shown = index + 1;
    const auto it = m_paths.find(m_shown);
    // An empty or never-edited entry falls back to the path the user settings give for that port.
    m_path->setText(it != m_paths.end() && !it->second.isEmpty()
                        ? it->second
                        : QString::fromStdString(portDevicePath(m_userSettings, m_shown)));
}

// The list line of the port says what its (typed) path is: free, absent or busy.
void PortSettingsDialog::probePort(int port) {
    // Same fallback as showPath: a typed non-empty path wins over the stored one.
    const auto typed = m_paths.find(port);
    const std::string path = typed != m_paths.end() && !typed->second.isEmpty()
                                 ? typed->second.toStdString()
                                 : portDevicePath(m_userSettings, port);
    m_port->setItemText(port - 1, fromCp1251(portChoiceText(port, path, SerialPortLink::probe(path))));
}

void PortSettingsDialog::accept() {
    // Takes the visible text too, so the shown port's edit is stored even if it never passed
    // through textEdited.
    m_paths[m_shown] = m_path->text().trimmed();
    for (const auto& [port, path] : m_paths) {
        // An emptied field leaves that port's stored path as it was.
        if (!path.isEmpty()) setPortDevicePath(m_userSettings, port, path.toStdString());
    }
    // Stored 0-based, the same form the constructor clamps and selects.
    m_eventSettings.serialPort = static_cast<std::uint8_t>(m_port->currentIndex());
    m_eventSettings.usbStation = m_usb->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace kestrelon::ui
