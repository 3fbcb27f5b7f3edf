#pragma once

#include "main/FolderChooser.h"

namespace trajetix::gui {

// The destination's folder chooser drawn by Qt (or by the platform, where the look allows
// it).
class QtFolderChooser : public FolderChooser {
  public:
    QString choose(QWidget *owner, const QString &title, bool nativeLook) override;
};

} // namespace trajetix::gui
