/*
 * Shows an escaped error as a modal Critical box titled "Trajetix"; the unique_ptr deletes the box
 * once exec returns.
 */
#include "main/QtEscapedErrorBox.h"

#include <memory>

#include "main/MessageBoxes.h"

namespace trajetix::gui {

void QtEscapedErrorBox::showEscapedError(QWidget *owner, const QString &text)
{
    std::unique_ptr<QMessageBox> box(
        makeMessageBox(owner, QMessageBox::Critical, QStringLiteral("Trajetix"), text));
    box->exec();
}

} // namespace trajetix::gui
