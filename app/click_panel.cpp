#include "click_panel.h"

#include <QMouseEvent>

TClickPanel::TClickPanel(QWidget* parent) : QLabel(parent) { setAutoFillBackground(true); }

void TClickPanel::SetColour(lumivex::TColour colour) {
  const QColor qcolour(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                       static_cast<int>((colour >> 16) & 0xFFu));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, qcolour);
  setPalette(pal);
}

lumivex::TColour TClickPanel::Colour() const {
  const QColor c = palette().color(QPalette::Active, QPalette::Window);
  return lumivex::RgbToColour({static_cast<std::uint8_t>(c.red()),
                               static_cast<std::uint8_t>(c.green()),
                               static_cast<std::uint8_t>(c.blue())});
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
