#include "stepper_pictures.h"

#include <QPainter>

namespace {
constexpr int BarMargin = 2;     // white left between the bar's ends and the edge
constexpr int BarThickness = 3;  // odd, so the bar sits on the middle row
const QColor SignGreen(0, 128, 0);
}  // namespace

QPixmap MakeStepperPicture(TStepperSign sign) {
  QPixmap picture(StepperPictureSize, StepperPictureSize);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  const int middle = (StepperPictureSize - BarThickness) / 2;
  const int length = StepperPictureSize - 2 * BarMargin;
  painter.fillRect(BarMargin, middle, length, BarThickness, SignGreen);
  if (sign == TStepperSign::Plus)
    painter.fillRect(middle, BarMargin, BarThickness, length, SignGreen);
  return picture;
}
