/*
 * Provides the process-wide real clock behind WaitClock: now and currentUtc read the system
 * clocks, and waitUntil sleeps the calling thread, in slices of at most 50 ms when a stop flag can
 * cut the wait short.
 */
#include "http/WaitClock.h"

#include <algorithm>
#include <thread>

namespace trajetix {

namespace {

class SystemWaitClock : public WaitClock {
  public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }

    QDateTime currentUtc() override { return QDateTime::currentDateTimeUtc(); }

    bool waitUntil(TimePoint until, const std::atomic_bool *stop) override
    {
        constexpr auto step = std::chrono::milliseconds(50);
        for (;;) {
            if (stop && stop->load())
                return false;
            const TimePoint current = now();
            if (current >= until)
                return true;
            // With no flag to watch, nothing can end the wait early, so one sleep to the deadline
            // is enough.
            if (!stop) {
                std::this_thread::sleep_until(until);
                return true;
            }
            // The slice is clamped to the time that remains, so the last one aims at until instead
            // of running a full 50 ms.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - current, step));
        }
    }
};

} // namespace

std::shared_ptr<WaitClock> systemWaitClock()
{
    static const std::shared_ptr<WaitClock> clock = std::make_shared<SystemWaitClock>();
    return clock;
}

} // namespace trajetix
