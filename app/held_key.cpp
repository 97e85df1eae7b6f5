#include "held_key.h"

#include <QCoreApplication>
#include <QKeyEvent>

THeldKeyWatch::THeldKeyWatch(QObject* parent) : QObject(parent) {
  // The application's filter sees the shortcut's key before the shortcut is tried.
  QCoreApplication::instance()->installEventFilter(this);
}

THeldKeyWatch::~THeldKeyWatch() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

bool THeldKeyWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const bool repeated = static_cast<QKeyEvent*>(event)->isAutoRepeat();
  // A shortcut's action runs within the dispatch of its key: the answer lasts that long.
  if (repeated && !repeating_)
    QMetaObject::invokeMethod(
        this, [this] { repeating_ = false; }, Qt::QueuedConnection);
  repeating_ = repeated;
  return false;
}
