#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "batch/LineAsker.h"
#include "batch/RouteService.h"

namespace trajetix {

// Asks the route service about lines ahead of the one being written. `jobs` worker
// threads each own a route service (so each keeps its own connection alive) and take
// the submitted lines in their order; the answers are taken back strictly in that
// order, whatever order they arrived in. At most capacity() lines are submitted and
// not yet taken, so memory does not grow with the file.
//
// One thread (the run's) submits and takes; the services are used only by their workers.
class LookAheadAsker : public LineAsker {
  public:
    LookAheadAsker(int jobs, const RouteServiceFactory &factory, const QString &key, const QString &mode);
    // Drops the lines not yet started and waits for the requests in work.
    ~LookAheadAsker() override;
    LookAheadAsker(const LookAheadAsker &) = delete;
    LookAheadAsker &operator=(const LookAheadAsker &) = delete;

    // The workers made: fewer than asked when the factory made no service for some.
    int jobs() const { return int(m_workers.size()); }
    qint64 capacity() const override { return qint64(m_slots.size()); }
    qint64 pending() const override { return m_submitted - m_taken; }
    void submit(QString line) override;
    // Waits for the answer to the oldest line not yet taken.
    LineAnswer take() override;
    qint64 dropWaiting() override;

  private:
    struct Item {
        qint64 sequence;
        QString line;
    };
    void work(RouteService &service);

    const QString m_key;
    const QString m_mode;
    std::vector<std::unique_ptr<RouteService>> m_services;
    std::vector<std::thread> m_workers;

    std::mutex m_mutex;
    std::condition_variable m_workArrived;
    std::condition_variable m_answerArrived;
    std::deque<Item> m_queue;                       // submitted, not started
    std::vector<std::optional<LineAnswer>> m_slots; // by sequence modulo capacity
    bool m_closing = false;

    // Touched by the submitting thread only.
    qint64 m_submitted = 0;
    qint64 m_taken = 0;
};

} // namespace trajetix
