#pragma once
// The permanent fields of the status bar: the open file, the view mode, the records of the
// shown table and the clock. Refreshed every second and whenever the view or the file changes.

#include <QObject>
#include <QTimer>

class QLabel;
class QStatusBar;

namespace kestrelon {
class Clock;
}

namespace kestrelon::ui {

class MainView;
class MainWindow;

class MainStatusBar : public QObject {
    Q_OBJECT
public:
    MainStatusBar(MainWindow& window, MainView& view, const Clock& clock);

    void refresh();

private:
    MainWindow& m_window;
    MainView& m_view;
    const Clock& m_clock;
    QLabel* m_file = nullptr;
    QLabel* m_mode = nullptr;
    QLabel* m_records = nullptr;
    QLabel* m_clockLabel = nullptr;
    QTimer m_timer;
};

}  // namespace kestrelon::ui
