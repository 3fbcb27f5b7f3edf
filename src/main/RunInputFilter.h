#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

class QEvent;

namespace trajetix::gui {

// Drops the user's input while a run holds the window: installed on the application
// for the run's duration, it eats mouse, key, wheel, touch and shortcut events, so
// nothing is queued and nothing is replayed once the run ends. The painting goes on.
// Input to a modal box opened during the run (the run's own messages) passes, so the
// user can dismiss it. So does the run's stop button: a click on it, and Space or Enter
// while it has the focus; Esc anywhere in its window presses it too.
class RunInputFilter : public QObject {
    Q_OBJECT
  public:
    explicit RunInputFilter(QAbstractButton *stopButton = nullptr, QObject *parent = nullptr)
        : QObject(parent), m_stop(stopButton)
    {
    }

    static bool isUserInput(int eventType);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool reachesStopButton(QObject *watched, QEvent *event) const;

    QPointer<QAbstractButton> m_stop;
};

} // namespace trajetix::gui
