/*
 * Draws a one-line progress bar by overriding ProgressState's setters: setting the overall maximum
 * starts the clock and draws, each overall position redraws at most every 100 ms, and a position
 * below Minimum clears the line. Rate and time left count only the lines since the first position.
 */
#include "cli/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace trajetix::cli {

namespace {

constexpr qint64 RedrawEveryMs = 100;

QString duration(qint64 seconds)
{
    // For example 3725 s gives "1:02:05" and 125 s gives "2:05".
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int terminalWidth(std::FILE *out)
{
    struct winsize size {};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE *out, bool enabled) : m_out(out), m_enabled(enabled) {}

bool TerminalProgress::setMaximum(Bar bar, int maximum)
{
    const bool accepted = ProgressState::setMaximum(bar, maximum);
    if (accepted && bar == Bar::General) {
        m_started.start();
        m_doneAtStart = -1;
        draw(true);
    }
    return accepted;
}

void TerminalProgress::setPosition(Bar bar, int position)
{
    ProgressState::setPosition(bar, position);
    if (bar != Bar::General)
        return;
    // A run's first position is 2 (after its first line); a resumed run first places the
    // bar past the rows it keeps.
    if (m_doneAtStart < 0 && position >= Minimum)
        m_doneAtStart = position > 2 ? position - 1 : 0;
    if (position < Minimum)
        clear(); // the run is over
    else
        draw(position > maximum(Bar::General));
}

void TerminalProgress::clear()
{
    if (!m_enabled || !m_drawn)
        return;
    std::fputs("\r\033[K", m_out);
    std::fflush(m_out);
    m_drawn = false;
}

void TerminalProgress::draw(bool force)
{
    if (!m_enabled || !m_started.isValid())
        return;
    const qint64 now = m_started.elapsed();
    if (!force && m_lastDraw >= 0 && now - m_lastDraw < RedrawEveryMs)
        return;
    m_lastDraw = now;

    // After the k-th line the overall bar stands at k + 1.
    const qint64 total = maximum(Bar::General);
    const qint64 done = qBound(qint64(0), qint64(position(Bar::General)) - 1, total);
    QString figures = QStringLiteral(" %1/%2").arg(done).arg(total);
    const qint64 doneNow = done - qMax(qint64(0), m_doneAtStart);
    if (doneNow > 0 && now > 0) {
        const double rate = double(doneNow) * 1000.0 / double(now);
        figures += QStringLiteral("  %1 lines/s").arg(rate, 0, 'f', rate < 10 ? 1 : 0);
        figures += QStringLiteral("  %1 left").arg(duration(qint64(double(total - done) / rate + 0.5)));
    }
    // The bar takes what the figures and brackets leave, kept to 10 to 50 columns: 80 columns with
    // 30 of figures give 47.
    const int barWidth = qBound(10, terminalWidth(m_out) - int(figures.size()) - 3, 50);
    // Integer division rounds down: 99 of 100 on a 50-wide bar fills 49.
    const int filled = total > 0 ? int(done * barWidth / total) : 0;
    const QString line = QStringLiteral("\r[") + QString(filled, u'#') + QString(barWidth - filled, u'.') +
                         u']' + figures + QStringLiteral("\033[K");
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fflush(m_out);
    m_drawn = true;
}

} // namespace trajetix::cli
