#pragma once

#include <QLabel>

namespace trajetix::gui {

// A label that acts as a link: hand cursor, a click (or Enter/Space once it has the
// keyboard focus, so keyboard users reach it too) raises clicked(). It is as wide as its
// text, so a click beside the text is no click on the link.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(QWidget *parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    bool m_pressed = false;
};

} // namespace trajetix::gui
