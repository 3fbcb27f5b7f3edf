#pragma once

#include <QObject>

#include <csignal>
#include <cstddef>
#include <functional>

class QSocketNotifier;

namespace trajetix::gui {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl-C in the terminal) while a run
// is in progress: instead of ending the program under the run, each one becomes a call of
// the given function in the event loop, which the run keeps turning. The handler itself
// only writes the signal's number to a socket pair. The dispositions in force before come
// back when this ends, so at rest the signals keep their usual effect; a second signal of
// the same kind during the run has that effect at once, for a run that cannot stop.
class RunSignals : public QObject {
    Q_OBJECT
  public:
    explicit RunSignals(std::function<void(int)> onSignal, QObject *parent = nullptr);
    // A signal that came in but was not handed on yet is handed on here.
    ~RunSignals() override;

    RunSignals(const RunSignals &) = delete;
    RunSignals &operator=(const RunSignals &) = delete;

    static constexpr std::size_t caughtCount = 3;
    static constexpr int caught[caughtCount] = {SIGTERM, SIGINT, SIGHUP};

  private:
    void handOn();

    std::function<void(int)> m_onSignal;
    int m_sockets[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[caughtCount] = {};
};

} // namespace trajetix::gui
