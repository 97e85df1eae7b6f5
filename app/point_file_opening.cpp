#include "point_file_opening.h"

#include <QProgressDialog>
#include <QWidget>
#include <cerrno>

#include "files/read_calls.h"
#include "messages.h"
#include "shown_path.h"

namespace {

constexpr int ProgressDialogDelay = 500;  // ms: shorter openings show no dialog
constexpr int ProgressTick = 50;          // ms between two updates of the dialog
constexpr int ProgressSteps = 1000;

}  // namespace

TPointFileOpening::TPointFileOpening(QWidget* window, std::unique_ptr<TPointFileLoader> loader)
    : window_(window), loader_(std::move(loader)), blocker_(window) {
  dialogDelay_.setSingleShot(true);
  dialogDelay_.setInterval(ProgressDialogDelay);
  connect(&dialogDelay_, &QTimer::timeout, this, &TPointFileOpening::ShowProgress);
  progressTick_.setInterval(ProgressTick);
  connect(&progressTick_, &QTimer::timeout, this, &TPointFileOpening::UpdateProgress);
  connect(loader_.get(), &TPointFileLoader::Finished, this, &TPointFileOpening::LoaderFinished);
}

// The members then go in the order that ends the opening: the blocker lets input through and
// the loader cancels its read and waits for the worker.
TPointFileOpening::~TPointFileOpening() { delete dialog_; }

void TPointFileOpening::Open(const std::string& path, std::uint32_t pointLimit) {
  if (IsRunning() || path.empty()) return;
  path_ = path;
  if (pointLimit == 0) {
    // Refused before reading: even the smallest table would not fit beside the one shown.
    lumivex::TOpenResult noRoom;
    noRoom.Outcome = lumivex::TOpenOutcome::NoMemory;
    noRoom.Error = ENOMEM;
    emit Failed(noRoom, OpenPointFileFailureMessage(noRoom, ShownName(path), false));
    return;
  }
  if (!loader_->Start(path, pointLimit)) {
    // No file call failed: the system would not give a thread.
    lumivex::TOpenResult noWorker;
    noWorker.Outcome = lumivex::TOpenOutcome::CannotOpen;
    emit Failed(noWorker, OpenErrorMessage(ShownName(path)));
    return;
  }
  blocker_.SetBlocking(true);
  dialogDelay_.start();
}

void TPointFileOpening::ShowProgress() {
  if (!IsRunning() || dialog_ != nullptr) return;
  dialog_ = new QProgressDialog(
      QStringLiteral("Ouverture du fichier \"") + ShownName(path_) + QStringLiteral("\"…"),
      QStringLiteral("Annuler"), 0, ProgressSteps, window_);
  dialog_->setObjectName(QStringLiteral("DlgOuverture"));
  dialog_->setWindowTitle(QStringLiteral("Lumivex 3D"));
  // Not modal: the blocker already keeps input away from the window, and a window behind a
  // modal dialog never hears of its close box, which Qt drops before any widget sees it.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(0);
  connect(dialog_, &QProgressDialog::canceled, loader_.get(), &TPointFileLoader::Cancel);
  dialog_->show();
  UpdateProgress();
  progressTick_.start();
}

void TPointFileOpening::UpdateProgress() {
  if (dialog_ == nullptr) return;
  dialog_->setValue(static_cast<int>(loader_->Progress() * ProgressSteps));
}

void TPointFileOpening::LoaderFinished() {
  GiveWindowBack();
  std::optional<TPointFileLoader::TRead> read = loader_->TakeRead();
  if (!read) return;
  // The tables, and whatever the window gives back in them, go when `read` does.
  HandOver(read->Result, read->Tables);
}

void TPointFileOpening::HandOver(const lumivex::TOpenResult& result,
                                 lumivex::TPointTables& tables) {
  // A cancel asked for counts even when the read had just ended: the user said no.
  if (loader_->WasCancelled() || result.Outcome == lumivex::TOpenOutcome::Cancelled) return;
  // Copied: a handler may start the next opening.
  const std::string path = path_;
  if (result.Outcome != lumivex::TOpenOutcome::Loaded) {
    emit Failed(result, OpenPointFileFailureMessage(result, ShownName(path),
                                                    lumivex::NamesNoFile(result.Error)));
    return;
  }
  emit Opened(path, result, tables);
}

void TPointFileOpening::GiveWindowBack() {
  dialogDelay_.stop();
  progressTick_.stop();
  if (dialog_ != nullptr) {
    dialog_->hide();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  blocker_.SetBlocking(false);
}
