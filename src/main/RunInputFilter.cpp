#include "main/RunInputFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace trajetix::gui {

bool RunInputFilter::isUserInput(int eventType)
{
    switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

namespace {
// True when the object is (part of) the given top-level widget's window.
bool belongsTo(QObject *object, QWidget *topLevel)
{
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->window() == topLevel;
    if (auto *window = qobject_cast<QWindow *>(object))
        return window == topLevel->windowHandle();
    return false;
}
} // namespace

bool RunInputFilter::reachesStopButton(QObject *watched, QEvent *event) const
{
    if (!m_stop || !m_stop->isEnabled() || !m_stop->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // Once pressed, the button follows the mouse until it is let go, wherever it goes.
        if (watched == m_stop || m_stop->isDown())
            return watched == m_stop || belongsTo(watched, m_stop->window());
        // The window gets the event first and hands it to the widget under the pointer.
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || window != m_stop->window()->windowHandle())
            return false;
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        QWidget *under = m_stop->window()->childAt(at);
        return under && (under == m_stop || m_stop->isAncestorOf(under));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (QApplication::focusWidget() != m_stop || !belongsTo(watched, m_stop->window()))
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    }
    default:
        return false;
    }
}

bool RunInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && belongsTo(watched, modal))
        return false;
    if (modal)
        return true;
    if (reachesStopButton(watched, event))
        return false;
    // Esc presses the stop button. The window and then the widget with the focus see the
    // same key: eating it at the first sight presses the button once.
    if (m_stop && event->type() == QEvent::KeyPress && belongsTo(watched, m_stop->window())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && m_stop->isEnabled())
            m_stop->click();
    }
    return true;
}

} // namespace trajetix::gui
