#include "main/RunSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trajetix::gui {

namespace {

// The end the handler writes to; -1 while no run listens.
std::atomic_int writeEnd{-1};
static_assert(std::atomic_int::is_always_lock_free, "read from a signal handler");

extern "C" void onRunSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // Nothing to do when it fails: the pair is full of signals already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

RunSignals::RunSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0) {
        // Without the pair the signals keep their usual effect; the run is not worth less.
        m_sockets[0] = m_sockets[1] = -1;
        return;
    }
    writeEnd.store(m_sockets[1]);
    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RunSignals::handOn);

    struct sigaction action {};
    action.sa_handler = onRunSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < caughtCount; ++i)
        ::sigaction(caught[i], &action, &m_previous[i]);
}

RunSignals::~RunSignals()
{
    if (m_sockets[0] < 0)
        return;
    for (std::size_t i = 0; i < caughtCount; ++i)
        ::sigaction(caught[i], &m_previous[i], nullptr);
    writeEnd.store(-1);
    handOn();
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void RunSignals::handOn()
{
    unsigned char number = 0;
    while (::read(m_sockets[0], &number, 1) == 1) {
        if (m_onSignal)
            m_onSignal(number);
    }
}

} // namespace trajetix::gui
