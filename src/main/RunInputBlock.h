#pragma once

#include "main/RunInputFilter.h"

class QAbstractButton;

namespace trajetix::gui {

// Installs a RunInputFilter on the application for as long as it lives.
class RunInputBlock {
  public:
    explicit RunInputBlock(QAbstractButton *stopButton = nullptr);
    ~RunInputBlock();
    RunInputBlock(const RunInputBlock &) = delete;
    RunInputBlock &operator=(const RunInputBlock &) = delete;

  private:
    RunInputFilter m_filter;
};

} // namespace trajetix::gui
