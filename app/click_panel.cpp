/*
 * Turns a label into a button-like control: a left press and release, a key press and Click() all
 * end in the same clicked() signal. The background colour is kept only in the palette, where
 * Colour() reads it back. The checked flag changes neither painting nor clicking.
 */
#include "click_panel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "render/canvas.h"

TClickPanel::TClickPanel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  // A click leaves the focus where it was, as the buttons do; Tab still reaches the panel.
  setFocusPolicy(Qt::TabFocus);
}

void TClickPanel::SetColour(lumivex::TColour colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(lumivex::ColourToPixel(colour)));
  setPalette(pal);
}

lumivex::TColour TClickPanel::Colour() const {
  return lumivex::PixelToColour(palette().color(QPalette::Active, QPalette::Window).rgb());
}

void TClickPanel::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // The event's state says which flags changed, not their new values, so `checked` is set here on
  // unchecking too.
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void TClickPanel::Click() { emit clicked(); }

void TClickPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TClickPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  event->accept();
  if (wasPressed && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()))
    emit clicked();
}

void TClickPanel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  // Enter on the numeric keypad arrives with KeypadModifier, so that one is let through.
  if (!presses || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  // A held key clicks once; its repeats are swallowed.
  if (!event->isAutoRepeat()) emit clicked();
}

void TClickPanel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // Inside the bevel, in the caption's colour, so it shows on cream and on lime alike.
  QPainter painter(this);
  QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
  painter.setPen(pen);
  // A 1-pixel pen draws one pixel beyond the rectangle's width and height: 100 wide becomes 97,
  // covering pixels 1 to 98.
  painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
}
