#include "point_file_loader.h"

#include <QThread>
#include <algorithm>

#include "files/table_request.h"

TPointFileLoader::TPointFileLoader(TReader reader, unsigned stackSize, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), stackSize_(stackSize) {}

TPointFileLoader::~TPointFileLoader() {
  if (thread_ == nullptr) return;
  cancel_ = true;
  thread_->wait();
  delete thread_;
}

bool TPointFileLoader::Start(const std::string& path, std::uint32_t pointLimit,
                             std::uint64_t streamBytes) {
  if (thread_ != nullptr) return false;
  cancel_ = false;
  done_ = 0;
  total_ = 0;
  readWaiting_ = false;
  read_ = TRead();
  thread_ = QThread::create([this, path, pointLimit, streamBytes] {
    lumivex::TOpenControl control;
    control.Cancel = &cancel_;
    control.Progress = [this](std::uint64_t done, std::uint64_t total) {
      total_ = total;
      done_ = done;
    };
    control.PointLimit = pointLimit;
    control.StreamBytes = streamBytes;
    control.MakeTable = [this](std::uint32_t points, bool intensities) {
      return lumivex::MakeTables(read_.Tables, points, intensities);
    };
    control.TrimTable = [this](std::uint32_t points) { lumivex::TrimTables(read_.Tables, points); };
    // Everything the worker writes is read only after the thread has ended (wait below).
    read_.Result = reader_(path, lumivex::TPointTable(std::span<lumivex::TPoint3D>()), control);
  });
  thread_->setStackSize(stackSize_);
  // Queued: finished comes from the worker, the read is handed over on this object's thread.
  connect(thread_, &QThread::finished, this, &TPointFileLoader::WorkerEnded, Qt::QueuedConnection);
  thread_->start();
  // A worker that has already ended did start; one that neither runs nor has ended never will.
  if (thread_->isRunning() || thread_->isFinished()) return true;
  delete thread_;
  thread_ = nullptr;
  return false;
}

double TPointFileLoader::Progress() const {
  const std::uint64_t total = total_;
  if (total == 0) return 0.0;
  return std::min(1.0, static_cast<double>(done_) / static_cast<double>(total));
}

std::optional<TPointFileLoader::TRead> TPointFileLoader::TakeRead() {
  if (!readWaiting_) return std::nullopt;
  readWaiting_ = false;
  return std::move(read_);
}

void TPointFileLoader::WorkerEnded() {
  if (thread_ == nullptr) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  readWaiting_ = true;
  emit Finished();
}
