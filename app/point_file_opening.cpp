#include "point_file_opening.h"

#include <QWidget>
#include <cerrno>
#include <utility>

#include "files/read_calls.h"
#include "messages.h"
#include "shown_path.h"

namespace {

// An opening that ended before any read: no tables, only its outcome.
TPointFileLoader::TRead EndedUnread(lumivex::TOpenOutcome outcome, int error) {
  TPointFileLoader::TRead read;
  read.Result.Outcome = outcome;
  read.Result.Error = error;
  return read;
}

}  // namespace

TPointFileOpening::TPointFileOpening(QWidget* window, std::unique_ptr<TPointFileLoader> loader)
    : loader_(std::move(loader)), busy_(window) {
  connect(&busy_, &TBusyWindow::CancelAsked, this, &TPointFileOpening::Cancel);
  connect(loader_.get(), &TPointFileLoader::Finished, this, &TPointFileOpening::LoaderFinished);
}

// The members then go in the order that ends the opening: the dialog goes, the window takes input
// again, and the loader cancels its read and waits for the worker.
TPointFileOpening::~TPointFileOpening() = default;

void TPointFileOpening::Open(const std::string& path, std::uint32_t pointLimit) {
  if (path.empty()) return;
  Start(path, pointLimit, 0);
}

void TPointFileOpening::OpenStandardInput(std::uint32_t pointLimit, std::uint64_t streamBytes) {
  Start(StandardInputPath, pointLimit, streamBytes);
}

void TPointFileOpening::Start(const std::string& path, std::uint32_t pointLimit,
                              std::uint64_t streamBytes) {
  if (IsRunning()) return;
  path_ = path;
  if (pointLimit == 0) {
    // Refused before reading: even the smallest table would not fit beside the one shown.
    Ended(EndedUnread(lumivex::TOpenOutcome::NoMemory, ENOMEM));
    return;
  }
  if (!loader_->Start(path, pointLimit, streamBytes)) {
    // No file call failed: the system would not give a thread. The message names the file as an
    // open that failed for no reason it could tell.
    Ended(EndedUnread(lumivex::TOpenOutcome::CannotOpen, 0));
    return;
  }
  if (path == StandardInputPath) {
    // How much the pipe still holds is not known until it ends.
    busy_.Begin({QStringLiteral("DlgOuverture"), StandardInputOpeningText(), nullptr});
    return;
  }
  busy_.Begin({QStringLiteral("DlgOuverture"),
               QStringLiteral("Ouverture du fichier \"") + ShownName(path) + QStringLiteral("\"…"),
               [this] { return loader_->Progress(); }});
}

void TPointFileOpening::Cancel() {
  loader_->Cancel();
  if (!waiting_) return;
  waiting_.reset();
  busy_.Finish();
}

void TPointFileOpening::HoldHandOver(bool hold) {
  held_ = hold;
  if (!held_ && waiting_)
    QMetaObject::invokeMethod(this, &TPointFileOpening::HandOverWaitingEnd, Qt::QueuedConnection);
}

void TPointFileOpening::LoaderFinished() {
  std::optional<TPointFileLoader::TRead> read = loader_->TakeRead();
  if (!read) {
    busy_.Finish();
    return;
  }
  Ended(std::move(*read));
}

void TPointFileOpening::Ended(TPointFileLoader::TRead read) {
  if (held_) {
    // Until the window shows, the read's end is the window's business only once it can be seen.
    waiting_ = std::move(read);
    return;
  }
  busy_.Finish();
  HandOver(read.Result, read.Tables);
}

void TPointFileOpening::HandOverWaitingEnd() {
  // Held again, or cancelled, since the hand-over was let go.
  if (held_ || !waiting_) return;
  TPointFileLoader::TRead read = std::move(*waiting_);
  waiting_.reset();
  busy_.Finish();
  // The tables, and whatever the window gives back in them, go when `read` does.
  HandOver(read.Result, read.Tables);
}

void TPointFileOpening::HandOver(const lumivex::TOpenResult& result,
                                 lumivex::TPointTables& tables) {
  // A cancel asked for counts even when the read had just ended: the user said no.
  if (loader_->WasCancelled() || result.Outcome == lumivex::TOpenOutcome::Cancelled) return;
  // Copied: a handler may start the next opening.
  const std::string path = path_;
  if (result.Outcome != lumivex::TOpenOutcome::Loaded && path == StandardInputPath) {
    emit Failed(result, StandardInputFailureMessage(result));
    return;
  }
  if (result.Outcome != lumivex::TOpenOutcome::Loaded) {
    emit Failed(result, OpenPointFileFailureMessage(result, ShownName(path),
                                                    lumivex::NamesNoFile(result.Error)));
    return;
  }
  emit Opened(path, result, tables);
}
