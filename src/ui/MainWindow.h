#pragma once
// The main frame: menu bar, one list view, status bar. It owns the open competition.

#include <QMainWindow>
#include <memory>

#include "core/Competition.h"
#include "ui/QtOperator.h"

namespace kestrelon::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Competition& competition() { return *m_competition; }
    QtOperator& op() { return m_operator; }

private:
    std::unique_ptr<Competition> m_competition;
    QtOperator m_operator;
};

}  // namespace kestrelon::ui
