/*
 * Shows messages as modal boxes over m_owner, built by the shared box helpers, run by exec and
 * deleted when it returns.
 */
#include "main/QtMessageSink.h"

#include <QMessageBox>

#include <memory>

#include "main/MessageBoxes.h"

namespace trajetix::gui {

namespace {

QMessageBox::Icon iconOf(trajetix::MessageKind kind)
{
    switch (kind) {
    case trajetix::MessageKind::Warning:
        return QMessageBox::Warning;
    case trajetix::MessageKind::Error:
        return QMessageBox::Critical;
    case trajetix::MessageKind::Information:
        // Information, and any kind not listed, falls to the Information icon.
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void QtMessageSink::showMessage(trajetix::MessageKind kind, const QString &text)
{
    // A plain message is a detailed one with empty details.
    showMessageWithDetails(kind, text, QString());
}

void QtMessageSink::showMessageWithDetails(trajetix::MessageKind kind, const QString &text,
                                           const QString &details)
{
    std::unique_ptr<QMessageBox> box(
        makeMessageBox(m_owner, iconOf(kind), trajetix::messageKindTitle(kind), text));
    setPlainInformativeText(*box, details);
    box->exec();
}

bool QtMessageSink::showFailedRequest(const QString &text)
{
    std::unique_ptr<QMessageBox> box(makeFailedRequestBox(m_owner, text, m_stopCaption()));
    box->exec();
    // True only when the Stop button was clicked; OK, Enter, Esc and the close box all give false.
    return box->buttonRole(box->clickedButton()) == QMessageBox::RejectRole;
}

} // namespace trajetix::gui
