// Keeps the user's input away from one window while it is busy (an opening runs): clicks, keys,
// shortcuts, the wheel, drops and context menus meant for the window or any of its controls are
// dropped. Everything else goes on: painting, timers, the close box, and other windows such as
// the progress dialog with its cancel button.
#pragma once

#include <QObject>

class QWidget;

class TInputBlocker : public QObject {
  Q_OBJECT

 public:
  explicit TInputBlocker(QWidget* window);
  ~TInputBlocker() override;

  void SetBlocking(bool blocking);
  bool IsBlocking() const { return blocking_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool blocking_ = false;
};
