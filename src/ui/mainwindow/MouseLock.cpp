/*
 * Keeps the pointer inside the area by checking it every 15 ms while locked and moving it to the
 * nearest point of the area. The running timer is itself the locked state, so no separate flag is
 * kept.
 */
#include "ui/mainwindow/MouseLock.h"

#include <QCursor>
#include <algorithm>

namespace kestrelon::ui {

MouseLock::MouseLock(QWidget* area) : QObject(area), m_area(area) {
    m_timer.setInterval(15);
    connect(&m_timer, &QTimer::timeout, this, &MouseLock::keepInside);
}

void MouseLock::setLocked(bool locked) {
    if (locked == this->locked()) return;
    if (locked) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
    Q_EMIT lockedChanged(locked);
}

void MouseLock::keepInside() {
    if (!m_area || !m_area->isVisible()) return;
    const QRect rect(m_area->mapToGlobal(QPoint(0, 0)), m_area->size());
    const QPoint pos = QCursor::pos();
    // right() and bottom() are the last pixels inside, so a pointer at left + width is moved back
    // to left + width - 1.
    const QPoint inside(std::clamp(pos.x(), rect.left(), rect.right()), std::clamp(pos.y(), rect.top(), rect.bottom()));
    if (inside != pos) QCursor::setPos(inside);
}

}  // namespace kestrelon::ui
