#include "image_widget.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int WheelNotch = 120;  // angle delta of one notch, in eighths of a degree
constexpr int CrossHalf = 4;     // pixels from a picked point to the end of its cross's arms
constexpr int LabelGap = 8;      // pixels between a picked point and its label
constexpr int LabelPadding = 3;

// Black on white, so that a mark shows on the white background as on black or coloured points.
void DrawOutlined(QPainter& painter, const std::function<void()>& draw) {
  painter.setPen(QPen(Qt::white, 3));
  draw();
  painter.setPen(QPen(Qt::black, 1));
  draw();
}

// The label's box beside `point`, moved inside the widget where there is room.
QRect LabelBox(QPoint point, QSize text, QSize widget) {
  QRect box(point + QPoint(LabelGap, LabelGap),
            text.grownBy({LabelPadding, LabelPadding, LabelPadding, LabelPadding}));
  if (box.right() >= widget.width()) box.moveRight(point.x() - LabelGap);
  if (box.bottom() >= widget.height()) box.moveBottom(point.y() - LabelGap);
  if (box.left() < 0) box.moveLeft(0);
  if (box.top() < 0) box.moveTop(0);
  return box;
}
}  // namespace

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
  if (!canvas_) MakeBitmap();
  return *canvas_;
}

void TImage::MakeBitmap() {
  // An empty widget still gets a one-pixel bitmap, so the canvas always has pixels to point at.
  image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  image_.fill(Qt::white);
  canvas_.emplace(CanvasOver(image_));
}

void TImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first request nobody draws yet: the bitmap is made then, at the size of that time.
  if (!canvas_ || QSize(std::max(width(), 1), std::max(height(), 1)) == image_.size()) return;
  MakeBitmap();
  emit BitmapResized();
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
  if (Marks) PaintMarks(painter, Marks());
}

void TImage::PaintMarks(QPainter& painter, const TPictureMarks& marks) {
  if (marks.Points.isEmpty()) return;
  if (marks.Points.size() >= 2)
    DrawOutlined(painter, [&] { painter.drawLine(marks.Points[0], marks.Points[1]); });
  // The label before the crosses, so that it never hides the other point's cross.
  if (!marks.Label.isEmpty()) {
    const QRect text = painter.fontMetrics().boundingRect(QRect(), Qt::AlignLeft, marks.Label);
    const QRect box = LabelBox(marks.Points.last(), text.size(), size());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box.adjusted(LabelPadding, LabelPadding, -LabelPadding, -LabelPadding),
                     Qt::AlignLeft | Qt::AlignTop, marks.Label);
  }
  for (const QPoint& p : marks.Points) {
    DrawOutlined(painter, [&] {
      painter.drawLine(p - QPoint(CrossHalf, CrossHalf), p + QPoint(CrossHalf, CrossHalf));
      painter.drawLine(p + QPoint(-CrossHalf, CrossHalf), p + QPoint(CrossHalf, -CrossHalf));
    });
  }
}

void TImage::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if ((delta > 0 && wheelRemainder_ < 0) || (delta < 0 && wheelRemainder_ > 0)) wheelRemainder_ = 0;
  wheelRemainder_ += delta;
  const bool scale = event->modifiers().testFlag(Qt::ControlModifier);
  const QPoint at = event->position().toPoint();
  while (wheelRemainder_ >= WheelNotch) {
    wheelRemainder_ -= WheelNotch;
    if (scale)
      emit MouseWheelScaleUp(at);
    else
      emit MouseWheelUp(at);
  }
  while (wheelRemainder_ <= -WheelNotch) {
    wheelRemainder_ += WheelNotch;
    if (scale)
      emit MouseWheelScaleDown(at);
    else
      emit MouseWheelDown(at);
  }
  event->accept();
}

void TImage::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // A drag whose release went elsewhere (to a menu that took the pointer) is over.
  if (dragButton_ != Qt::NoButton && event->buttons().testFlag(dragButton_) &&
      event->button() != dragButton_)
    return;
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton ||
      (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier))) {
    dragButton_ = event->button();
    panning_ = true;
    emit PanStarted(at);
  } else if (event->button() == Qt::LeftButton) {
    dragButton_ = Qt::LeftButton;
    panning_ = false;
    emit DragStarted(at);
  }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (dragButton_ == Qt::NoButton || !event->buttons().testFlag(dragButton_)) return;
  if (panning_)
    emit PanMoved(event->position().toPoint());
  else
    emit DragMoved(event->position().toPoint(), event->modifiers());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (dragButton_ == Qt::NoButton || event->button() != dragButton_) return;
  dragButton_ = Qt::NoButton;
  if (panning_)
    emit PanEnded(event->position().toPoint());
  else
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
