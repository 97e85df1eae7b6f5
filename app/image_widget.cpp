#include "image_widget.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int WheelNotch = 120;  // angle delta of one notch, in eighths of a degree
}

lumivex::TCanvas CanvasOver(QImage& image) {
  // bits() makes the pixels this image's own, should they still be shared with a copy.
  auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
  const auto stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
  return lumivex::TCanvas(pixels, image.width(), image.height(), static_cast<std::int32_t>(stride));
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
  // paintEvent paints every pixel, the bitmap and what lies past it: nothing behind needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

lumivex::TCanvas& TImage::Canvas() {
  if (!canvas_) {
    // An empty widget still gets a one-pixel bitmap, so the canvas always has pixels to point at.
    image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    image_.fill(Qt::white);
    canvas_.emplace(CanvasOver(image_));
  }
  return *canvas_;
}

void TImage::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  painter.drawImage(0, 0, image_);
  // Past the bitmap, once the window was enlarged: the background, never what was there before.
  const QRegion rest = QRegion(rect()).subtracted(QRegion(image_.rect()));
  for (const QRect& part : rest) painter.fillRect(part, palette().window());
}

void TImage::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if ((delta > 0 && wheelRemainder_ < 0) || (delta < 0 && wheelRemainder_ > 0)) wheelRemainder_ = 0;
  wheelRemainder_ += delta;
  const bool scale = event->modifiers().testFlag(Qt::ControlModifier);
  while (wheelRemainder_ >= WheelNotch) {
    wheelRemainder_ -= WheelNotch;
    if (scale)
      emit MouseWheelScaleUp();
    else
      emit MouseWheelUp();
  }
  while (wheelRemainder_ <= -WheelNotch) {
    wheelRemainder_ += WheelNotch;
    if (scale)
      emit MouseWheelScaleDown();
    else
      emit MouseWheelDown();
  }
  event->accept();
}

void TImage::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit DragStarted(event->position().toPoint());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons().testFlag(Qt::LeftButton))
    emit DragMoved(event->position().toPoint(), event->modifiers());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    emit DragEnded(event->position().toPoint(), event->modifiers());
}

void TImage::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the event's position means nothing: the menu opens over the middle.
  emit ContextMenuRequested(event->reason() == QContextMenuEvent::Keyboard
                                ? mapToGlobal(rect().center())
                                : event->globalPos());
  event->accept();
}

void TImage::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  keyboardFocus_ =
      event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  if (parentWidget() != nullptr) parentWidget()->update();
}

void TImage::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Another window taking the focus for a while (a message box) leaves the mark as it was.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  keyboardFocus_ = false;
  if (parentWidget() != nullptr) parentWidget()->update();
}
