#include "main/QtAddressFileDialog.h"

#include <QFileDialog>

namespace trajetix::gui {

void QtAddressFileDialog::configure(QFileDialog &dialog, const Request &request)
{
    // Qt's own dialog matches file patterns without regard to case, a platform dialog
    // may not: the bracket pattern matches .csv in any case everywhere. The pattern
    // stays hidden; the filter shows only its name.
    dialog.setNameFilter(QStringLiteral("Arquivos CSV (*.[cC][sS][vV])"));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !request.nativeLook);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(request.initialFolder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

AddressFileDialog::Outcome QtAddressFileDialog::choose(QWidget *owner, const Request &request,
                                                       QStringList &fileNames)
{
    QFileDialog dialog(owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return Outcome::Cancelled;
    fileNames = dialog.selectedFiles();
    return fileNames.isEmpty() ? Outcome::Failed : Outcome::Confirmed;
}

} // namespace trajetix::gui
