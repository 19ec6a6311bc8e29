#pragma once
// The main frame: menu bar, one list view, status bar. It owns the open competition.

#include <QMainWindow>
#include <memory>

#include "core/Document.h"
#include "ui/QtOperator.h"

namespace kestrelon::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Document& document() { return m_document; }
    Competition& competition() { return m_document.competition(); }
    QtOperator& op() { return m_operator; }

private:
    Document m_document;
    QtOperator m_operator;
};

}  // namespace kestrelon::ui
