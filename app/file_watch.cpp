#include "file_watch.h"

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <utility>

TFileWatch::TFileWatch(std::unique_ptr<TPointFileLoader> loader, TPointLimit pointLimit,
                       QObject* parent)
    : QObject(parent), loader_(std::move(loader)), pointLimit_(std::move(pointLimit)) {
  delay_.setSingleShot(true);
  delay_.setInterval(ChangeDelay);
  connect(&delay_, &QTimer::timeout, this, &TFileWatch::DelayEnded);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TFileWatch::FileChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::FolderChanged);
  connect(loader_.get(), &TPointFileLoader::Finished, this, &TFileWatch::LoaderFinished);
}

// The loader goes with its worker waited for; a cancel first makes that short.
TFileWatch::~TFileWatch() { loader_->Cancel(); }

void TFileWatch::Start(const std::string& path) {
  Stop();
  watching_ = true;
  path_ = path;
  const QString file = QFile::decodeName(QByteArray::fromStdString(path));
  // A name that does not come back as the same bytes would watch another file, or none.
  const bool nameable = QFile::encodeName(file).toStdString() == path;
  file_ = nameable ? file : QString();
  folder_ = nameable ? QFileInfo(file).absolutePath() : QString();
  seen_ = SignatureNow();
  WatchPathsAgain();
  delay_.start();
}

void TFileWatch::Stop() {
  ++watchNumber_;
  watching_ = false;
  readAgain_ = false;
  delay_.stop();
  loader_->Cancel();
  const QStringList watched = watcher_.files() + watcher_.directories();
  if (!watched.isEmpty()) watcher_.removePaths(watched);
}

void TFileWatch::ReadSoon() {
  if (watching_) Changed();
}

TFileWatch::TSignature TFileWatch::SignatureNow() const {
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) return {};
  return {true,
          static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
          static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

void TFileWatch::FileChanged() {
  if (!watching_) return;
  WatchPathsAgain();
  seen_ = SignatureNow();
  Changed();
}

void TFileWatch::FolderChanged() {
  if (!watching_) return;
  WatchPathsAgain();
  // Another file of the folder (a temporary one a writer renames later, say) is no change.
  const TSignature now = SignatureNow();
  if (now == seen_) return;
  seen_ = now;
  Changed();
}

void TFileWatch::Changed() {
  // Left running: a file that keeps changing is still read every ChangeDelay.
  if (!delay_.isActive()) delay_.start();
}

void TFileWatch::WatchPathsAgain() {
  if (file_.isEmpty()) return;
  // The watcher may still follow the file that had the name before: it is put on the name anew.
  if (watcher_.files().contains(file_)) watcher_.removePath(file_);
  // Neither is there while the file or its folder is gone; the folder's signal brings it back.
  if (QFileInfo::exists(file_)) watcher_.addPath(file_);
  if (!watcher_.directories().contains(folder_) && QFileInfo::exists(folder_))
    watcher_.addPath(folder_);
}

void TFileWatch::DelayEnded() {
  if (!watching_) return;
  if (loader_->IsRunning()) {
    readAgain_ = true;
    return;
  }
  StartRead();
}

void TFileWatch::StartRead() {
  readNumber_ = watchNumber_;
  const std::uint32_t limit = pointLimit_ ? pointLimit_() : 0;
  lumivex::TOpenResult refused;
  if (limit == 0) {
    // No room for even one point beside the table shown.
    refused.Outcome = lumivex::TOpenOutcome::NoMemory;
    refused.Error = ENOMEM;
  } else if (loader_->Start(path_, limit)) {
    return;
  } else {
    // The system would not give a thread: no call on the file failed.
    refused.Outcome = lumivex::TOpenOutcome::CannotOpen;
  }
  emit Incomplete(refused);
}

void TFileWatch::GiveBackFreedMemory() {
#if defined(__GLIBC__)
  // Each read's tables come from its worker's heap, and the allocator keeps what they held once
  // freed: read after read, a watch that lasts would hold more and more of them.
  ::malloc_trim(0);
#endif
}

void TFileWatch::LoaderFinished() {
  {
    std::optional<TPointFileLoader::TRead> read = loader_->TakeRead();
    // A read of a watch that has ended, or one cancelled, is nobody's.
    const bool current = watching_ && readNumber_ == watchNumber_ && !loader_->WasCancelled();
    if (read && current) {
      if (read->Result.Outcome == lumivex::TOpenOutcome::Loaded)
        emit Read(read->Result, read->Tables);
      else
        emit Incomplete(read->Result);
    }
    // The tables, and what the owner swapped into them, go here, before the next read makes its
    // own.
  }
  GiveBackFreedMemory();
  if (!watching_ || !readAgain_) return;
  readAgain_ = false;
  StartRead();
}
