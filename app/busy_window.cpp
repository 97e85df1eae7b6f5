#include "busy_window.h"

#include <QProgressDialog>
#include <QWidget>

namespace {

constexpr int ProgressDialogDelay = 500;  // ms: shorter work shows no dialog
constexpr int ProgressTick = 50;          // ms between two updates of the dialog
constexpr int ProgressSteps = 1000;

}  // namespace

TBusyWindow::TBusyWindow(QWidget* window) : window_(window), blocker_(window) {
  dialogDelay_.setSingleShot(true);
  dialogDelay_.setInterval(ProgressDialogDelay);
  connect(&dialogDelay_, &QTimer::timeout, this, &TBusyWindow::ShowProgress);
  progressTick_.setInterval(ProgressTick);
  connect(&progressTick_, &QTimer::timeout, this, &TBusyWindow::UpdateProgress);
}

TBusyWindow::~TBusyWindow() { delete dialog_; }

void TBusyWindow::Begin(TProgress progress) {
  if (IsBusy()) return;
  progress_ = std::move(progress);
  blocker_.SetBlocking(true);
  dialogDelay_.start();
}

void TBusyWindow::ShowProgress() {
  if (!IsBusy() || dialog_ != nullptr) return;
  dialog_ =
      new QProgressDialog(progress_.Label, QStringLiteral("Annuler"), 0, ProgressSteps, window_);
  dialog_->setObjectName(progress_.DialogName);
  dialog_->setWindowTitle(QStringLiteral("Lumivex 3D"));
  // Not modal: the blocker already keeps input away from the window, and a window behind a
  // modal dialog never hears of its close box, which Qt drops before any widget sees it.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(0);
  if (!progress_.Done) dialog_->setRange(0, 0);
  connect(dialog_, &QProgressDialog::canceled, this, &TBusyWindow::CancelAsked);
  dialog_->show();
  UpdateProgress();
  progressTick_.start();
}

void TBusyWindow::UpdateProgress() {
  if (dialog_ == nullptr || !progress_.Done) return;
  dialog_->setValue(static_cast<int>(progress_.Done() * ProgressSteps));
}

void TBusyWindow::Finish() {
  dialogDelay_.stop();
  progressTick_.stop();
  if (dialog_ != nullptr) {
    dialog_->hide();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  blocker_.SetBlocking(false);
}
