#include "click_panel.h"

#include <QMouseEvent>

#include "render/canvas.h"

TClickPanel::TClickPanel(QWidget* parent) : QLabel(parent) { setAutoFillBackground(true); }

void TClickPanel::SetColour(lumivex::TColour colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(lumivex::ColourToPixel(colour)));
  setPalette(pal);
}

lumivex::TColour TClickPanel::Colour() const {
  return lumivex::PixelToColour(palette().color(QPalette::Active, QPalette::Window).rgb());
}

void TClickPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TClickPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  event->accept();
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}
