#include "input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
  }
}

}  // namespace

TInputBlocker::TInputBlocker(QWidget* window) : window_(window) {}

TInputBlocker::~TInputBlocker() { SetBlocking(false); }

void TInputBlocker::SetBlocking(bool blocking) {
  if (blocking == blocking_) return;
  blocking_ = blocking;
  // The application's filter sees each event before any widget, shortcut or action does.
  if (blocking)
    QCoreApplication::instance()->installEventFilter(this);
  else
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_) return false;
  // A shortcut is tried only when the focused control does not claim its key; claimed, the key
  // comes as a key press, which is dropped below.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (!IsInput(event->type())) return false;
  event->ignore();
  return true;
}
