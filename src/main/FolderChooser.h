#pragma once

#include <QString>

class QWidget;

namespace trajetix::gui {

// The folder chooser of the destination.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    // Shows the chooser with title as its heading. Returns the chosen folder's path
    // (the root as "/", others without a trailing separator), or an empty text when
    // cancelled or when no file-system path was obtained.
    virtual QString choose(QWidget *owner, const QString &title, bool nativeLook) = 0;
};

} // namespace trajetix::gui
