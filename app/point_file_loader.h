// Reads one point file at a time on a worker thread, so that the window keeps drawing (and a
// running rotation keeps turning its own table) while a big file is read. The table to fill is
// handed in at the start and handed back, with the result, once the worker is gone: no one can
// look at either while the worker may write them. The core reader knows nothing of threads,
// only a cancel flag and a progress callback.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"

class QThread;

class TPointFileLoader : public QObject {
  Q_OBJECT

 public:
  using TReader = std::function<lumivex::TOpenResult(
      const std::string& path, lumivex::TPointTable table, const lumivex::TOpenControl& control)>;
  // What a read that has ended gives back.
  struct TRead {
    lumivex::TOpenResult Result;
    // The tables given to Start; when Loaded, their first Result.PointsStored entries are the
    // file's points (and intensities, with Result.Fields.Intensity).
    lumivex::TPointTables Tables;
  };

  // `reader` reads the file on the worker (tests give a slow or failing one). `stackSize` is the
  // worker's stack in bytes, 0 for the system's default; one that the system refuses makes every
  // Start fail, which is how tests reach that path.
  explicit TPointFileLoader(TReader reader = lumivex::ReadPointFile, unsigned stackSize = 0,
                            QObject* parent = nullptr);
  // Cancels a read that still runs and waits for its worker.
  ~TPointFileLoader() override;

  // Starts reading `path` (bytes) into `tables`, which the loader then holds until TakeRead.
  // False when a read already runs or when the worker could not be started: nothing runs then,
  // no Finished will come, and `tables` stay with the caller.
  [[nodiscard]] bool Start(const std::string& path, lumivex::TPointTables& tables);
  bool IsRunning() const { return thread_ != nullptr; }
  // Asks the running read to stop; it then ends soon, as Cancelled.
  void Cancel() { cancel_ = true; }
  // Whether a cancel was asked for during the last read, even one that came too late to stop it.
  bool WasCancelled() const { return cancel_; }
  // The share of the read done so far, 0 to 1.
  double Progress() const;

  // Once per read, after Finished: its result and its table, moved out. Empty while a read runs,
  // before the first one and once taken.
  std::optional<TRead> TakeRead();

 signals:
  // On the loader's thread, once the read has ended and the worker is gone.
  void Finished();

 private:
  void WorkerEnded();

  const TReader reader_;
  const unsigned stackSize_;
  TRead read_;
  bool readWaiting_ = false;  // read_ holds an ended read not yet taken
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  QThread* thread_ = nullptr;
};
