#pragma once
// The permanent fields of the status bar: the open file, the view mode and the records of the
// shown table (the finish clock beside them belongs to finish timing). Refreshed every second
// and whenever the view or the file changes.

#include <QObject>
#include <QTimer>

class QLabel;
class QStatusBar;

namespace kestrelon::ui {

class MainView;
class MainWindow;

class MainStatusBar : public QObject {
    Q_OBJECT
public:
    MainStatusBar(MainWindow& window, MainView& view);

    void refresh();

private:
    MainWindow& m_window;
    MainView& m_view;
    QLabel* m_file = nullptr;
    QLabel* m_mode = nullptr;
    QLabel* m_records = nullptr;
    QTimer m_timer;
};

}  // namespace kestrelon::ui
