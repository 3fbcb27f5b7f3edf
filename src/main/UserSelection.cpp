/*
 * Compares each activation of the list with the last recorded index, so only a real change by the
 * user emits changed.
 */
#include "main/UserSelection.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace trajetix::gui {

UserSelection::UserSelection(QComboBox *list) : QObject(list), m_list(list), m_last(list->currentIndex())
{
    connect(list, &QComboBox::activated, this, &UserSelection::onActivated);
}

void UserSelection::select(int index)
{
    {
        const QSignalBlocker blocker(m_list);
        // An out-of-range index, such as 5 on a three-entry list, becomes -1 and clears the
        // selection.
        m_list->setCurrentIndex(index >= 0 && index < m_list->count() ? index : -1);
    }
    sync();
}

void UserSelection::sync()
{
    m_last = m_list->currentIndex();
}

void UserSelection::onActivated(int index)
{
    if (index == m_last)
        return;
    m_last = index;
    emit changed();
}

} // namespace trajetix::gui
