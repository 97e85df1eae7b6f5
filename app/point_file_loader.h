// Reads one point file at a time on a worker thread, so that the window keeps drawing (and a
// running rotation keeps turning its own table) while a big file is read. The worker makes the
// tables for the file once the read has counted its points (their memory is taken there, not on
// the window's thread) and hands them back, with the result, once it is gone: no one can look at
// either while the worker may write them. The core reader knows nothing of threads, only a
// cancel flag, a progress callback and a table request.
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

// What the loader's reader is given as the path of standard input.
inline const std::string StandardInputPath = "-";

class TPointFileLoader : public QObject {
  Q_OBJECT

 public:
  using TReader = std::function<lumivex::TOpenResult(
      const std::string& path, lumivex::TPointTable table, const lumivex::TOpenControl& control)>;
  // What a read that has ended gives back.
  struct TRead {
    lumivex::TOpenResult Result;
    // The tables made for the file, min(N, the point limit) entries each (none when the read
    // ended before it asked for them or no memory could be had); when Loaded, their first
    // Result.PointsStored entries are the file's points (and intensities, with
    // Result.Fields.Intensity), and ScreenPoints are as many for the renderer.
    lumivex::TPointTables Tables;
  };

  // `reader` reads the file on the worker (tests give a slow or failing one). `stackSize` is the
  // worker's stack in bytes, 0 for the system's default; one that the system refuses makes every
  // Start fail, which is how tests reach that path.
  explicit TPointFileLoader(TReader reader = lumivex::ReadPointFile, unsigned stackSize = 0,
                            QObject* parent = nullptr);
  // Cancels a read that still runs and waits for its worker.
  ~TPointFileLoader() override;

  // Starts reading `path` (bytes) into tables made for it, storing at most `pointLimit` points (1
  // or more): a file of more is sampled evenly down to them. False when a read already runs or
  // when the worker could not be started: nothing runs then and no Finished will come.
  // `streamBytes` goes to the read's control (StreamBytes): the room of a stream's copy.
  [[nodiscard]] bool Start(const std::string& path, std::uint32_t pointLimit,
                           std::uint64_t streamBytes = 0);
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
