// One watched point file: read again in the background each time it changes, for as long as the
// watch lasts, so that a script or a simulation that rewrites it is followed as it goes.
//
// The file and its folder are both watched: a file renamed over the watched one, removed or made
// anew shows only in its folder, and the watcher that followed the old file is put back on the
// name after every signal. A change starts a ChangeDelay timer, or leaves it running: a file
// rewritten faster than that is still read every ChangeDelay, and never needs to stand still.
// When the timer fires the file is read on the loader's worker; a change that comes while a read
// runs makes one more read follow it, so what is handed over is never more than one read behind
// the last write.
//
// A watched read is no opening: it blocks nothing and shows nothing. Its end comes by Read (the
// points, to take in) or by Incomplete (a read that failed, a file caught while it was being
// written, a file gone); the owner decides what to show. Stop cancels a read under way and
// nothing more comes from the watch until the next Start.
//
// The watcher names files as text: a path that is no valid text in the locale's encoding cannot
// be watched, and such a file is then read only at the start of its watch.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "point_file_loader.h"
#include "pointfiles/point_files.h"

class TFileWatch : public QObject {
  Q_OBJECT

 public:
  // ms from a change to the read it starts.
  static constexpr int ChangeDelay = 200;
  // The most points a read may store, asked at the start of each read (1 or more; 0 fails the
  // read as NoMemory without reading).
  using TPointLimit = std::function<std::uint32_t()>;

  TFileWatch(std::unique_ptr<TPointFileLoader> loader, TPointLimit pointLimit,
             QObject* parent = nullptr);
  // Cancels a read under way and waits for its worker.
  ~TFileWatch() override;

  // Watches the file at `path` (bytes, as the file system spells it), ending the watch of any
  // other first. The file is read once ChangeDelay from now whether it changes or not: what was
  // written since it was opened is not missed.
  void Start(const std::string& path);
  // Ends the watch: a read under way is cancelled and its end dropped.
  void Stop();
  bool IsWatching() const { return watching_; }
  const std::string& Path() const { return path_; }
  // A read under way, cancelled or not.
  bool IsReading() const { return loader_->IsRunning(); }
  // Reads the file again after ChangeDelay, as a change would (for an owner that could not take
  // in the last read). Nothing when not watching.
  void ReadSoon();

 signals:
  // A good read. `tables` hold its Result.PointsStored points (and intensities) first, made for
  // it: swap them into the scene; what is swapped into them is freed after the call.
  void Read(const lumivex::TOpenResult& result, lumivex::TPointTables& tables);
  // A read that did not load: the points shown are not the file's last.
  void Incomplete(const lumivex::TOpenResult& result);

 private:
  // What tells a file by its name: whether it is there, which file it is, how long and when it
  // last changed. The folder's signals come for every file in it; only those that change this
  // are changes of the watched one.
  struct TSignature {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const TSignature&) const = default;
  };
  TSignature SignatureNow() const;

  void FileChanged();
  void FolderChanged();
  void Changed();
  // Qt forgets a file that was removed or renamed, and one renamed over it is a file it never saw.
  void WatchPathsAgain();
  void DelayEnded();
  void StartRead();
  void LoaderFinished();
  void GiveBackFreedMemory();

  std::unique_ptr<TPointFileLoader> loader_;
  TPointLimit pointLimit_;
  QFileSystemWatcher watcher_;
  QTimer delay_;
  std::string path_;
  QString file_;    // path_ as the watcher names it
  QString folder_;  // the folder it is in
  bool watching_ = false;
  bool readAgain_ = false;  // a change came while a read ran
  // Each watch's number; a read belongs to the watch that started it.
  std::uint64_t watchNumber_ = 0;
  std::uint64_t readNumber_ = 0;
  TSignature seen_;
};
