/*
 * Paints an SVG file over the whole widget through a renderer that setSource reloads.
 */
#include "main/SvgPicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace trajetix::gui {

SvgPicture::SvgPicture(QWidget *parent) : QWidget(parent), m_renderer(new QSvgRenderer(this)) {}

void SvgPicture::setSource(const QString &fileName)
{
    m_source = fileName;
    m_renderer->load(fileName);
    // Set again after each load, so the picture fills the widget whatever its shape.
    m_renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    update();
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_renderer->render(&painter, QRectF(rect()));
}

} // namespace trajetix::gui
