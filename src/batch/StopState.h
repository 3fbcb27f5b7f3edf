#pragma once

#include <atomic>

namespace trajetix {

// Whether a run is to stop: asked from outside (a flag another thread or a signal handler
// sets) or by the user in one of the run's own boxes. Either way the run finishes the lines
// in work, asks no further line and writes every row.
class StopState {
  public:
    void setFlag(const std::atomic_bool *flag) { m_flag = flag; }
    // The user chose to stop.
    void request() { m_requested = true; }
    // For a new run: only the outside flag counts.
    void reset() { m_requested = false; }
    bool requested() const { return m_requested || (m_flag && m_flag->load()); }

  private:
    const std::atomic_bool *m_flag = nullptr;
    bool m_requested = false;
};

} // namespace trajetix
