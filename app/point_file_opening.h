// One opening of a point file at a time, for one window. The file is read on the loader's worker
// while the window is kept busy (TBusyWindow: no input, drawing goes on, a progress dialog with
// "Annuler" past half a second; the window's close cancels the opening). The window hears of the
// end by Opened (the points, to swap in) or by Failed (the message to show); a cancelled opening
// ends without a word, whatever the read came back with. The opening keeps no table between two
// openings: each read makes its own, sized for its file, and what the window gives back for it
// is freed.
//
// While the hand-over is held (a window not yet showing its start picture), an opening that has
// ended waits, still running and keeping the window busy, until the hand-over is let go.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "busy_window.h"
#include "point_file_loader.h"
#include "pointfiles/point_files.h"

class QWidget;

class TPointFileOpening : public QObject {
  Q_OBJECT

 public:
  // `window` takes no input while an opening runs and is the parent of the dialog; `loader`
  // reads the file of every opening.
  TPointFileOpening(QWidget* window, std::unique_ptr<TPointFileLoader> loader);
  // Ends a running opening on the spot: the read is cancelled and its worker waited for, the
  // dialog goes and the window takes input again. Nothing is signalled.
  ~TPointFileOpening() override;

  // Opens the point file at `path` (bytes, as the file system spells it), storing at most
  // `pointLimit` of its points (files/memory_limit.h's TablePointLimit). Does nothing while an
  // opening runs or for an empty path. A limit of 0 (no room for even one point beside the table
  // shown) and a worker that cannot be started fail the opening at once, before anything is
  // read (the first as NoMemory): before this returns, unless the hand-over is held.
  void Open(const std::string& path, std::uint32_t pointLimit);
  // The same for standard input, named by StandardInputPath to the loader's reader: its copy in
  // memory may hold `streamBytes` (the room of ReadMemoryRoom), the table the rest. Its dialog
  // shows a busy bar, and its failures name standard input.
  void OpenStandardInput(std::uint32_t pointLimit, std::uint64_t streamBytes);
  // From the start of an opening until its end has been handed over (or dropped by a cancel).
  bool IsRunning() const { return loader_->IsRunning() || waiting_.has_value(); }
  // What "Annuler" does: the running read stops soon, and nothing is handed over; an end that
  // waits for the hand-over is dropped at once.
  void Cancel();
  // Held, the end of an opening (its points or its failure) waits; let go, a waiting end is
  // handed over from the event loop, as any end is.
  void HoldHandOver(bool hold);

 signals:
  // The file at `path` was read. `tables` hold its Result.PointsStored points (and
  // intensities) first, made for this file; swap them into the scene. They are the opening's
  // own, freed after the call with whatever the window swapped into them.
  void Opened(const std::string& path, const lumivex::TOpenResult& result,
              lumivex::TPointTables& tables);
  // The file could not be read; `message` says why, naming the file as the title would.
  void Failed(const lumivex::TOpenResult& result, const QString& message);

 private:
  void LoaderFinished();
  // The end of the opening: handed over at once, or kept while the hand-over is held.
  void Ended(TPointFileLoader::TRead read);
  void HandOverWaitingEnd();
  void HandOver(const lumivex::TOpenResult& result, lumivex::TPointTables& tables);

  std::unique_ptr<TPointFileLoader> loader_;
  TBusyWindow busy_;
  void Start(const std::string& path, std::uint32_t pointLimit, std::uint64_t streamBytes);

  std::string path_;  // of the running or last opening
  bool held_ = false;
  std::optional<TPointFileLoader::TRead> waiting_;  // an end not handed over yet
};
