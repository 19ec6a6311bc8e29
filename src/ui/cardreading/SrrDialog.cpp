/*
 * Lets the user choose the port of the SRR receiver and test it through the card-reading
 * controller. The port number is kept 1-based in the user settings under "Ports"/"SrrPort", while
 * the combo box holds it 0-based. Test saves the choice and then asks the controller to open the
 * port; the dialog closes only when that test succeeds.
 */
#include "ui/cardreading/SrrDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/UserSettings.h"
#include "platform/PortList.h"
#include "ui/cardreading/CardReadingController.h"
#include "ui/mainwindow/QtText.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon::ui {

namespace {
constexpr const char* kSection = "Ports";
constexpr const char* kSrrPortKey = "SrrPort";
}  // namespace

SrrDialog::SrrDialog(CardReadingController& controller, UserSettings& settings, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_settings(settings) {
    setWindowTitle(QStringLiteral("SRR"));
    m_port = new QComboBox(this);
    for (const std::string& text : listStationPorts(settings)) m_port->addItem(fromCp1251(text));
    m_port->setCurrentIndex(
        std::clamp(settings.readInt(kSection, kSrrPortKey, 1), 1, kStationPortCount) - 1);
    m_usb = new QCheckBox(QStringLiteral("USB (38400)"), this);
    // USB is checked on every opening; its state is passed to the test but not saved.
    m_usb->setChecked(true);
    auto* testButton = new QPushButton(fromCp1251(lang(row::kTestButton)), this);
    // Makes Enter run the test instead of closing the dialog.
    testButton->setDefault(true);
    auto* cancelButton = new QPushButton(fromCp1251(lang(row::kCancel)), this);
    connect(testButton, &QPushButton::clicked, this, &SrrDialog::test);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(testButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_port);
    layout->addWidget(m_usb);
    layout->addLayout(buttons);
}

void SrrDialog::test() {
    // Converts the 0-based combo index back to the 1-based port number.
    const int port = m_port->currentIndex() + 1;
    // Saved before testing, so the choice is remembered even when the test fails.
    m_settings.writeInt(kSection, kSrrPortKey, port);
    // On failure the dialog stays open for another port or try.
    if (m_controller.testSrrPort(port, m_usb->isChecked())) accept();
}

}  // namespace kestrelon::ui
