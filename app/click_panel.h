// TClickPanel: a captioned panel that can be clicked and whose background colour the program
// sets; the automatic-rotation panels show by their colour which rotation runs.
//
// It is also a control of its own for the keyboard and assistive tools: Tab reaches it (a dotted
// frame marks the focus), Space, Return and Enter click it, and it reports itself as checked
// while the program says its rotation runs.
#pragma once

#include <QLabel>

#include "scene/colour.h"

class TClickPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TClickPanel(QWidget* parent = nullptr);

  // Background colour in the system's convention (red in the low byte), in every palette group,
  // so that a disabled panel keeps showing it.
  void SetColour(lumivex::TColour colour);
  lumivex::TColour Colour() const;

  // Whether what the panel starts is running; only what assistive tools read.
  void SetChecked(bool checked);
  bool IsChecked() const { return checked_; }

  // What a click does: emits clicked().
  void Click();

 signals:
  // A left press and release both inside the panel, as a button does.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
  bool checked_ = false;
};
