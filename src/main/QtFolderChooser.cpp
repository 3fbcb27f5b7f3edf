#include "main/QtFolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace trajetix::gui {

QString QtFolderChooser::choose(QWidget *owner, const QString &title, bool nativeLook)
{
    // Modal to the window: handlers cannot run inside this one while it waits (the
    // window closing, a run starting). Read-only: no button that makes a folder.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly;
    if (!nativeLook)
        options |= QFileDialog::DontUseNativeDialog;
    const QString folder = QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), options);
    if (folder.isEmpty())
        return QString();
    // Only a folder of the file system counts: a path that names no folder here
    // (a remote location of the platform dialog) is as good as a cancel.
    const QString clean = QDir::cleanPath(folder);
    return QFileInfo(clean).isDir() ? clean : QString();
}

} // namespace trajetix::gui
