// TClickPanel: a captioned panel that can be clicked and whose background colour the program
// sets; the automatic-rotation panels show by their colour which rotation runs.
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

 signals:
  // A left press and release both inside the panel, as a button does.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};
