#pragma once

#include "main/LinkOpener.h"

namespace trajetix::gui {

// Opens links through the desktop's default handlers (QDesktopServices).
class DesktopLinkOpener : public LinkOpener {
  public:
    void open(const QUrl &target) override;
};

} // namespace trajetix::gui
