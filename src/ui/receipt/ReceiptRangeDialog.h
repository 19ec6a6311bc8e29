#pragma once
// "Печать информашек": the first readout to print (0: the one at the current row) and how many
// (0: to the end of the table).

#include <QDialog>

class QSpinBox;

namespace kestrelon::ui {

struct ReceiptRangeValues {
    int first = 0;  // readout number, 1-based; 0 the current row
    int count = 0;  // 0 to the end
};

class ReceiptRangeDialog : public QDialog {
    Q_OBJECT
public:
    ReceiptRangeDialog(const ReceiptRangeValues& values, QWidget* parent = nullptr);
    ReceiptRangeValues values() const;

private:
    QSpinBox* m_first;
    QSpinBox* m_count;
};

}  // namespace kestrelon::ui
