// One save of a big table at a time, for one window: the file is written on a worker through the
// safe writer (WriteFileSafely) while the window is kept busy (TBusyWindow: no input, drawing
// goes on, a progress dialog with "Annuler" past half a second). "Annuler" makes the sink refuse
// every further write, so that the safe writer leaves the old file as it leaves it after any
// failed write. The content reads the table on the worker: nothing may change the table until
// Ended.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "busy_window.h"
#include "files/byte_sink.h"
#include "files/safe_writer.h"

class QThread;
class QWidget;

class TPointFileSaving : public QObject {
  Q_OBJECT

 public:
  // Writes the whole content into the sink; false once the sink refused a write. It may be
  // called more than once in one save (see WriteFileSafely) and must give the same bytes.
  using TContent = std::function<bool(lumivex::TByteSink&)>;

  // `window` takes no input while a save runs and is the parent of the dialog. `stackSize` is
  // the worker's stack in bytes, 0 for the system's default; one that the system refuses makes
  // every Start fail, which is how tests reach that path.
  explicit TPointFileSaving(QWidget* window, unsigned stackSize = 0);
  // Cancels a save that still runs and waits for its worker; nothing is signalled.
  ~TPointFileSaving() override;

  // Starts writing `content` to the file `path` (bytes, as the file system spells it), whose
  // name the dialog shows, through `files` (which must outlive the save); `expectedBytes` is
  // what the progress is measured against. False when a save already runs or no worker could be
  // started: nothing runs then, and no Ended comes.
  [[nodiscard]] bool Start(const std::string& path, TContent content, std::uint64_t expectedBytes,
                           lumivex::TFileOperations& files = lumivex::SystemFileOperations());
  bool IsRunning() const { return thread_ != nullptr; }
  // What "Annuler" does: the sink refuses the next write, and the save ends soon.
  void Cancel() { cancel_ = true; }
  // The share written so far, 0 to 1.
  double Progress() const;

 signals:
  // On the window's thread, once the worker is gone and the window is given back: the safe
  // writer's result, and whether a cancel was asked for (a cancel that came once everything was
  // written leaves the save written).
  void Ended(const lumivex::TSafeWriteResult& result, bool cancelled);

 private:
  void WorkerEnded();

  const unsigned stackSize_;
  TBusyWindow busy_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> written_{0};
  std::uint64_t expected_ = 0;
  lumivex::TSafeWriteResult result_;  // written by the worker, read once it has ended
  QThread* thread_ = nullptr;
};
