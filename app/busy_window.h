// One window kept busy by work on a worker thread (an opening, a save of a big table): from the
// start of the work to its end the window takes no input but goes on drawing; past half a second
// a progress dialog tells how far the work is and offers "Annuler". The dialog is not modal, so
// that the window's close box still reaches the window, whose close cancels the work.
//
// It knows nothing of the work itself: the owner says when the work starts and ends, tells it how
// to read the progress, and hears of "Annuler" by CancelAsked.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

#include "input_blocker.h"

class QProgressDialog;
class QWidget;

class TBusyWindow : public QObject {
  Q_OBJECT

 public:
  // `window` takes no input while busy and is the parent of the dialog.
  explicit TBusyWindow(QWidget* window);
  // The dialog goes and the window takes input again.
  ~TBusyWindow() override;

  // What the dialog shows: its object name (for tests and assistive tools), its text, and the
  // share of the work done so far, 0 to 1, read on the window's thread at each update; without
  // it, a busy bar (work whose total is not known).
  struct TProgress {
    QString DialogName;
    QString Label;
    std::function<double()> Done;
  };
  // The window takes no input from now on; the dialog comes half a second later unless Finish
  // came first. A second Begin before Finish changes nothing.
  void Begin(TProgress progress);
  // The dialog goes (also before it came) and the window takes input again.
  void Finish();
  bool IsBusy() const { return blocker_.IsBlocking(); }

 signals:
  // "Annuler" of the dialog was pressed.
  void CancelAsked();

 private:
  void ShowProgress();
  void UpdateProgress();

  QWidget* window_;
  TInputBlocker blocker_;
  QTimer dialogDelay_;
  QTimer progressTick_;
  QPointer<QProgressDialog> dialog_;
  TProgress progress_;
};
