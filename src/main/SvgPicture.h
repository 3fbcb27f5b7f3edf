#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace trajetix::gui {

// A picture drawn from an SVG file, stretched to the widget's box at any scale.
class SvgPicture : public QWidget {
    Q_OBJECT
    // The SVG file, a resource path such as ":/pictures/logo.svg".
    Q_PROPERTY(QString source READ source WRITE setSource)
  public:
    explicit SvgPicture(QWidget *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &fileName);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_source;
    QSvgRenderer *m_renderer;
};

} // namespace trajetix::gui
