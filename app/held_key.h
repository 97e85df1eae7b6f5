// Whether the key that is being dispatched is one the keyboard repeats because it is held: a
// command cannot tell that from its action, which a repeated key triggers as a pressed one. The
// answer is yes from the repeated key's event until the event loop runs again, so that nothing
// after it (a click, a press) is ever taken for a held key.
#pragma once

#include <QObject>

class THeldKeyWatch : public QObject {
  Q_OBJECT

 public:
  // Watches every key of the application from now until it is destroyed.
  explicit THeldKeyWatch(QObject* parent = nullptr);
  ~THeldKeyWatch() override;

  bool Repeating() const { return repeating_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool repeating_ = false;
};
