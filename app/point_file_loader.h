// Reads one point file at a time on a worker thread, into a table of its own allocated once with
// the loader, so that the window keeps drawing (and a running rotation keeps turning its own
// table) while a big file is read. The window takes the table on its own thread once Finished
// has come; the core reader knows nothing of threads, only a cancel flag and a progress callback.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"

class QThread;

class TPointFileLoader : public QObject {
  Q_OBJECT

 public:
  using TReader = std::function<lumivex::TOpenResult(const std::string& path,
                                                     std::span<lumivex::TPoint3D> table,
                                                     const lumivex::TOpenControl& control)>;

  explicit TPointFileLoader(QObject* parent = nullptr);
  // Cancels a read that still runs and waits for it.
  ~TPointFileLoader() override;

  // What reads the file on the worker; tests replace it to make a read slow or fail.
  TReader Reader;

  // Starts reading `path` (bytes); false, and nothing started, while a read runs.
  bool Start(const std::string& path);
  bool IsRunning() const { return thread_ != nullptr; }
  // Asks the running read to stop; it then ends soon, as Cancelled.
  void Cancel() { cancel_ = true; }
  bool WasCancelled() const { return cancel_; }
  // The share of the read done so far, 0 to 1.
  double Progress() const;

  // After Finished: the read's result, and the table it filled (MaxPoints entries, of which
  // Result().PointsStored are the file's when it was Loaded). The caller may swap the table with
  // one of the same size; the next read fills whatever table is here then.
  const lumivex::TOpenResult& Result() const { return result_; }
  std::vector<lumivex::TPoint3D>& Table() { return table_; }

 signals:
  // On the loader's thread, once the read has ended and the worker is gone.
  void Finished();

 private:
  void WorkerEnded();

  std::vector<lumivex::TPoint3D> table_;
  lumivex::TOpenResult result_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  QThread* thread_ = nullptr;
};
