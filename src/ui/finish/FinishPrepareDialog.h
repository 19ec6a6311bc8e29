#pragma once
// "Подготовка финиша": what to clear before a race, three check boxes, all ticked on opening.

#include <QDialog>

#include "timing/FinishCleanup.h"

class QCheckBox;

namespace kestrelon::ui {

class FinishPrepareDialog : public QDialog {
    Q_OBJECT
public:
    explicit FinishPrepareDialog(QWidget* parent = nullptr);

    FinishPreparation choice() const;
    void setChoice(const FinishPreparation& choice);

private:
    QCheckBox* m_clearFinish = nullptr;
    QCheckBox* m_restoreRunners = nullptr;
    QCheckBox* m_clearReadouts = nullptr;
};

}  // namespace kestrelon::ui
