#include "main/MessageBoxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "i18n/MessageSink.h"
#include "main/CentredMessageBox.h"

namespace trajetix::gui {

void setPlainInformativeText(QMessageBox &box, const QString &text)
{
    box.setInformativeText(text);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label)
        return;
    // A path or a service's reason is shown as it is, never taken for markup.
    label->setTextFormat(Qt::PlainText);
    // The box takes its width from its message; each line below it keeps a line of its
    // own where the screen has room, so that a path is not broken in two.
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(line) + 1);
    const QScreen *screen =
        box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() / 2 : 640;
    label->setMinimumWidth(qMin(widest, room));
}

QMessageBox *makeMessageBox(QWidget *owner, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    auto *box = new CentredMessageBox(owner);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(icon);
    box->setWindowTitle(title);
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

QMessageBox *makeFailedRequestBox(QWidget *owner, const QString &text, const QString &stopCaption)
{
    QMessageBox *box = makeMessageBox(owner, QMessageBox::Critical,
                                      trajetix::messageKindTitle(trajetix::MessageKind::Error), text);
    box->addButton(stopCaption, QMessageBox::RejectRole);
    return box;
}

} // namespace trajetix::gui
