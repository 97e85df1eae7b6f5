// TAngleList: the scene angle list, a plain QComboBox. It has a class of its own only so that
// assistive tools can be given its name: on this platform Qt names every combo box by its value.
#pragma once

#include <QComboBox>

class TAngleList : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};
