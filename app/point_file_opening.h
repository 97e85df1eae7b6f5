// One opening of a point file at a time, for one window. The file is read on the loader's worker
// while the window takes no input but goes on drawing; past half a second a progress dialog
// tells how far the read is and offers "Annuler"; it is not modal, so that the window's close
// box still reaches the window, whose close cancels the opening. The window hears of the end by
// Opened (the points, to swap in) or by Failed (the message to show); a cancelled opening ends
// without a word, whatever the read came back with. The opening keeps no table between two
// openings: each read makes its own, sized for its file, and what the window gives back for it
// is freed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input_blocker.h"
#include "point_file_loader.h"
#include "pointfiles/point_files.h"

class QProgressDialog;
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
  // shown) and a worker that cannot be started fail the opening at once, before this returns and
  // before anything is read: the first as NoMemory.
  void Open(const std::string& path, std::uint32_t pointLimit);
  bool IsRunning() const { return loader_->IsRunning(); }
  // What "Annuler" does: the running read stops soon, and nothing is handed over.
  void Cancel() { loader_->Cancel(); }

 signals:
  // The file at `path` was read. `tables` hold its Result.PointsStored points (and
  // intensities) first, and are sized for the file (ScreenPoints too); swap them with the
  // scene's. They are the opening's own, valid during the call only: whatever they hold after it
  // is freed.
  void Opened(const std::string& path, const lumivex::TOpenResult& result,
              lumivex::TPointTables& tables);
  // The file could not be read; `message` says why, naming the file as the title would.
  void Failed(const lumivex::TOpenResult& result, const QString& message);

 private:
  void ShowProgress();
  void UpdateProgress();
  void LoaderFinished();
  void HandOver(const lumivex::TOpenResult& result, lumivex::TPointTables& tables);
  void GiveWindowBack();

  QWidget* window_;
  std::unique_ptr<TPointFileLoader> loader_;
  TInputBlocker blocker_;
  QTimer dialogDelay_;
  QTimer progressTick_;
  QPointer<QProgressDialog> dialog_;
  std::string path_;  // of the running or last opening
};
