// TImage: the picture of the window. It owns one 32-bit bitmap, made at the widget's size at the
// first request for its canvas and made anew, white, at the widget's size whenever the widget is
// resized after that (BitmapResized then tells whoever draws, who draws the picture again). The
// core draws straight into the bitmap's pixels through the canvas; whoever draws calls update()
// to have it shown.
//
// Wheel turns arrive as angle deltas that a fine-grained device splits into many small events;
// they are added up and reported as one MouseWheelUp or MouseWheelDown per whole notch of 120
// (MouseWheelScaleUp or MouseWheelScaleDown with Ctrl held), with the pointer's place in the
// widget's pixels. A turn the other way drops what was left of a notch in the first direction, so
// that a person who turns back gets the step back at once.
//
// It takes the focus by a click or by Tab, so that keys meant for the picture reach it.
//
// A drag is one of two kinds, chosen at its press and kept until its button is released: the
// left button alone turns (DragStarted, DragMoved, DragEnded), the middle button or the left one
// with Ctrl held moves the picture (PanStarted, PanMoved, PanEnded). Each reports the position in
// the widget's pixels; a press of another button during a drag is no new drag. A context-menu
// request (right button, Menu key) reports where the menu belongs on the screen.
//
// Marks asked for through Marks are painted over the bitmap at each paint, never into it: what
// is exported, copied or saved is the drawing alone.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "render/canvas.h"

// A canvas over the pixels of `image`, a 32-bit image (Format_RGB32) that must outlive it and
// must not be copied-on-write while the canvas draws: the one place a QImage's rows are handed
// to the core.
lumivex::TCanvas CanvasOver(QImage& image);

// What the widget paints over the bitmap, in its pixels: a small cross on each point, a line
// from the first to the second, and the label's lines (joined by "\n") beside the last point.
struct TPictureMarks {
  QList<QPoint> Points;  // none, one or two
  QString Label;         // nothing painted when empty
};

class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  // The canvas over the bitmap; the first call makes the bitmap, white, at the current size.
  // The same canvas (with its pen) serves every later call.
  lumivex::TCanvas& Canvas();

  // The bitmap itself, null before the first Canvas() call. It is no picture of one moment: the
  // core goes on drawing into these pixels, and a QImage assigned from it shares them and changes
  // with them. Take copy() to keep what it shows now.
  const QImage& Image() const { return image_; }

  // What the picture shows, in words, for assistive tools; asked each time they read it.
  std::function<QString()> Describe;
  // The marks over the picture, asked at each paint so that they follow their points; none
  // while it is not set.
  std::function<TPictureMarks()> Marks;

  // Whether the focus came by Tab or Shift+Tab and is still here: the window then marks the
  // picture's frame (the picture's own pixels stay exactly the drawing).
  bool HasKeyboardFocus() const { return keyboardFocus_; }

 signals:
  void MouseWheelUp(QPoint position);
  void MouseWheelDown(QPoint position);
  void MouseWheelScaleUp(QPoint position);
  void MouseWheelScaleDown(QPoint position);
  void DragStarted(QPoint position);
  void DragMoved(QPoint position, Qt::KeyboardModifiers modifiers);
  void DragEnded(QPoint position, Qt::KeyboardModifiers modifiers);
  void PanStarted(QPoint position);
  void PanMoved(QPoint position);
  void PanEnded(QPoint position);
  // The bitmap was made anew at the widget's new size, white: the picture must be drawn again.
  void BitmapResized();
  void ContextMenuRequested(QPoint globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void MakeBitmap();
  void PaintMarks(QPainter& painter, const TPictureMarks& marks);
  QImage image_;
  std::optional<lumivex::TCanvas> canvas_;
  // The button of the drag under way, Qt::NoButton when none; panning_ tells its kind.
  Qt::MouseButton dragButton_ = Qt::NoButton;
  bool panning_ = false;
  int wheelRemainder_ = 0;  // angle delta not yet worth a notch, in eighths of a degree
  bool keyboardFocus_ = false;
};
