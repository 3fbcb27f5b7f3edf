#pragma once

#include <QUrl>

namespace trajetix::gui {

// Hands a file, web or mailto address to the desktop's default handler. Whether that
// worked is not examined.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void open(const QUrl &target) = 0;
};

} // namespace trajetix::gui
