// The pictures of the six stepper buttons: 15 x 15 green signs on white.
#pragma once

#include <QPixmap>

enum class TStepperSign { Minus, Plus };

inline constexpr int StepperPictureSize = 15;  // pixels, width and height

// A 15 x 15 white square with a green bar across its middle, and for Plus a second one upright.
QPixmap MakeStepperPicture(TStepperSign sign);
