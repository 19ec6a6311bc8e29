/*
 * Edits the data server options: peer name, port, sending mode and whether start times are
 * received. The constructor fills the widgets from the given options and options() builds a new
 * set from the widgets. edit() runs the dialog modally and writes back only on OK, leaving storage
 * to the caller.
 */
#include "ui/dataserver/DataServerDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/text/LanguageRows.h"
#include "core/text/Language.h"
#include "exchange/DataServerTexts.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {
}  // namespace

DataServerDialog::DataServerDialog(const DataServerOptions& options, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(fromCp1251(lang(row::kTitle419)));
    m_name = new QLineEdit(fromCp1251(options.serverName), this);
    // The name is limited to kServerNameLength characters.
    m_name->setMaxLength(kServerNameLength);
    m_port = new QSpinBox(this);
    // 0 is allowed in the spin box but stands for the default port, see options().
    m_port->setRange(0, 65535);
    m_port->setValue(options.port);

    auto* modes = new QGroupBox(fromCp1251(lang(row::kSendModes)), this);
    auto* modeLayout = new QVBoxLayout(modes);
    m_mode = new QButtonGroup(this);
    // Three mode radios with ids 0..2; options() casts the checked id straight to SendMode, so the
    // order of the language rows must follow the enum.
    for (int mode = 0; mode < 3; ++mode) {
        auto* button = new QRadioButton(fromCp1251(lang(row::kFirstMode + mode)), modes);
        m_mode->addButton(button, mode);
        modeLayout->addWidget(button);
    }
    m_mode->button(static_cast<int>(options.mode))->setChecked(true);

    m_receiveStart = new QCheckBox(QString::fromLatin1(dataserver_text::kReceiveStartLabel), this);
    m_receiveStart->setChecked(options.receiveStartTime);
    // Start-gate numbers always set the start time; the box only shows that.
    auto* startGate = new QCheckBox(QString::fromLatin1(dataserver_text::kStartGateLabel), this);
    // Checked and disabled: the state cannot be changed and is not read back.
    startGate->setChecked(true);
    startGate->setEnabled(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromLatin1(dataserver_text::kServerNameLabel), m_name);
    form->addRow(QString::fromLatin1(dataserver_text::kPortLabel), m_port);
    form->addRow(modes);
    form->addRow(m_receiveStart);
    form->addRow(startGate);
    form->addRow(buttons);
}

DataServerOptions DataServerDialog::options() const {
    DataServerOptions options;
    // The name is trimmed and converted to cp1251 before storing.
    options.serverName = toCp1251(m_name->text().trimmed());
    options.port =
        static_cast<std::uint16_t>(m_port->value() == 0 ? kDefaultDataServerPort : m_port->value());
    options.mode = static_cast<SendMode>(m_mode->checkedId());
    options.receiveStartTime = m_receiveStart->isChecked();
    return options;
}

// The dialog is modal and on the stack; on Cancel the caller's options are left as they were.
bool DataServerDialog::edit(DataServerOptions& options, QWidget* parent) {
    DataServerDialog dialog(options, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.options();
    return true;
}

}  // namespace kestrelon::ui
