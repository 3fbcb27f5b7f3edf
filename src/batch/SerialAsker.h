#pragma once

#include <QString>

#include <deque>

#include "batch/LineAsker.h"
#include "batch/RouteService.h"

namespace trajetix {

// One line at a time on the run's own thread: a line is asked when its answer is taken.
class SerialAsker : public LineAsker {
  public:
    SerialAsker(RouteService &service, const QString &key, const QString &mode);

    qint64 capacity() const override { return 1; }
    qint64 pending() const override { return qint64(m_lines.size()); }
    void submit(QString line) override { m_lines.push_back(std::move(line)); }
    LineAnswer take() override;
    qint64 dropWaiting() override;

  private:
    RouteService &m_service;
    const QString m_key;
    const QString m_mode;
    std::deque<QString> m_lines;
};

} // namespace trajetix
