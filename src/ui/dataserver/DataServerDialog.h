#pragma once
// "Параметры сервера": the peer's name or address, the port, the sending mode and "Reciev
// Tstart". The options are edited here and stored by the caller.

#include <QDialog>

#include "exchange/DataServerEntries.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace kestrelon::ui {

class DataServerDialog : public QDialog {
    Q_OBJECT
public:
    DataServerDialog(const DataServerOptions& options, QWidget* parent = nullptr);
    DataServerOptions options() const;

    // Shows the dialog; true and the edited options in `options` on OK.
    static bool edit(DataServerOptions& options, QWidget* parent);

private:
    QLineEdit* m_name = nullptr;
    QSpinBox* m_port = nullptr;
    QButtonGroup* m_mode = nullptr;
    QCheckBox* m_receiveStart = nullptr;
};

}  // namespace kestrelon::ui
