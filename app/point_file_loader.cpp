#include "point_file_loader.h"

#include <QThread>

TPointFileLoader::TPointFileLoader(QObject* parent)
    : QObject(parent),
      Reader([](const std::string& path, std::span<lumivex::TPoint3D> table,
                const lumivex::TOpenControl& control) {
        return lumivex::ReadPointFile(path, table, control);
      }),
      table_(lumivex::MaxPoints) {}

TPointFileLoader::~TPointFileLoader() {
  if (thread_ == nullptr) return;
  cancel_ = true;
  thread_->wait();
  delete thread_;
}

bool TPointFileLoader::Start(const std::string& path) {
  if (thread_ != nullptr) return false;
  cancel_ = false;
  done_ = 0;
  total_ = 0;
  result_ = lumivex::TOpenResult();
  thread_ = QThread::create([this, path] {
    lumivex::TOpenControl control;
    control.Cancel = &cancel_;
    control.Progress = [this](std::uint64_t done, std::uint64_t total) {
      total_ = total;
      done_ = done;
    };
    // Everything the worker writes is read only after the thread has ended (wait below).
    result_ = Reader(path, std::span<lumivex::TPoint3D>(table_), control);
  });
  // Queued: finished comes from the worker, the table is handed over on this object's thread.
  connect(thread_, &QThread::finished, this, &TPointFileLoader::WorkerEnded, Qt::QueuedConnection);
  thread_->start();
  return true;
}

double TPointFileLoader::Progress() const {
  const std::uint64_t total = total_;
  if (total == 0) return 0.0;
  return std::min(1.0, static_cast<double>(done_) / static_cast<double>(total));
}

void TPointFileLoader::WorkerEnded() {
  if (thread_ == nullptr) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  emit Finished();
}
