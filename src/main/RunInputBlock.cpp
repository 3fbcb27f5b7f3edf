/*
 * Keeps the input filter installed on the application for exactly as long as this object lives.
 */
#include "main/RunInputBlock.h"

#include <QCoreApplication>

namespace trajetix::gui {

RunInputBlock::RunInputBlock(QAbstractButton *stopButton) : m_filter(stopButton)
{
    qApp->installEventFilter(&m_filter);
}

RunInputBlock::~RunInputBlock()
{
    qApp->removeEventFilter(&m_filter);
}

} // namespace trajetix::gui
