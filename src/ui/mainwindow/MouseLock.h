#pragma once
// "Заблокировать мышь": keeps the mouse pointer inside a widget, so that right-click stamping
// at the finish cannot land outside the window. The pointer is brought back whenever it leaves.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kestrelon::ui {

class MouseLock : public QObject {
    Q_OBJECT
public:
    explicit MouseLock(QWidget* area);

    bool locked() const { return m_timer.isActive(); }
    void setLocked(bool locked);
    void toggle() { setLocked(!locked()); }

Q_SIGNALS:
    void lockedChanged(bool locked);

private:
    void keepInside();

    QPointer<QWidget> m_area;
    QTimer m_timer;
};

}  // namespace kestrelon::ui
