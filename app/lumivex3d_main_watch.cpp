// The watched file of TWdMain: « Suivre le fichier », the command line's --watch, and the new
// points of each good read taken in where the set stands.
#include <QAction>
#include <utility>

#include "files/watched_points.h"
#include "lumivex3d_main.h"
#include "shown_path.h"

namespace {

const QString IncompleteMark = QStringLiteral(" (lecture incomplète)");

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpWatch() {
  // Triggered, not toggled: the watch's own start and end check the entry without choosing it.
  AcSuivre =
      AddPictureAction(TMenuGroup::Files, QStringLiteral("AcSuivre"), TKeyScope::Window,
                       QStringLiteral("Suivre le fichier"),
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, &TWdMain::ChooseWatch);
  AcSuivre->setCheckable(true);
  AcSuivre->setEnabled(false);
  MakeFileWatch(lumivex::ReadPointFile);
}

void TWdMain::MakeFileWatch(TPointFileLoader::TReader reader) {
  fileWatch_ = std::make_unique<TFileWatch>(std::make_unique<TPointFileLoader>(std::move(reader)),
                                            [this] { return OpeningPointLimit(); });
  connect(fileWatch_.get(), &TFileWatch::Read, this, &TWdMain::SwapInWatchedPoints);
  connect(fileWatch_.get(), &TFileWatch::Incomplete, this,
          [this](const lumivex::TOpenResult&) { ShowWatchedTitle(true); });
}

// ---- Starting and ending ----------------------------------------------------------------------

void TWdMain::WatchPointFile(const std::string& path) {
  OpenPointFile(path);
  // An opening refused at once (no room, no thread) has already said so.
  if (IsOpening()) watchAfterOpening_ = path;
}

void TWdMain::ChooseWatch() {
  if (AcSuivre->isChecked() && !openedFile_.empty())
    StartWatch(openedFile_);
  else
    EndWatch();
}

void TWdMain::StartWatch(const std::string& path) {
  EndWatch();
  watchedTitle_ = windowTitle();
  fileWatch_->Start(path);
  AcSuivre->setChecked(true);
}

void TWdMain::EndWatch() {
  watchReadAfterSave_ = false;
  AcSuivre->setChecked(false);
  if (!fileWatch_->IsWatching()) return;
  fileWatch_->Stop();
  // What the title said of the last read was the watch's to say.
  setWindowTitle(watchedTitle_);
}

void TWdMain::KeepOpenedFile(const std::string& path) {
  openedFile_ = path;
  AcSuivre->setEnabled(true);
  if (watchAfterOpening_ != path) return;
  watchAfterOpening_.clear();
  StartWatch(path);
}

void TWdMain::ForgetOpenedFile() {
  EndWatch();
  openedFile_.clear();
  AcSuivre->setEnabled(false);
}

// ---- A read ------------------------------------------------------------------------------------

void TWdMain::SwapInWatchedPoints(const lumivex::TOpenResult& result,
                                  lumivex::TPointTables& tables) {
  // A save on a worker reads the table until its end: the file is read again after it.
  if (IsSaving()) {
    watchReadAfterSave_ = true;
    return;
  }
  lumivex::TakeInWatchedRead(scene_, tables, result.PointsStored, result.Fields);
  // New points in the old ones' places: what was picked is gone, and the facts are the new read's.
  ForgetPick();
  KeepFileFacts(ShownPath(openedFile_).toStdString(), result);
  const lumivex::TColourMode mode = lumivex::WatchedColourMode(scene_.Fields, colourMode_);
  // A mode the new points chose for themselves is shaded as they stand.
  if (mode != colourMode_) shadedAt_ = scene_.TotalRotation;
  colourMode_ = mode;
  lumivex::ShadeWatchedPoints(scene_, colourMode_, shadedAt_);
  ShowColourModes();
  ShowPointCount();
  ShowWatchedTitle(false);
  DrawScene();
}

void TWdMain::ShowWatchedTitle(bool incomplete) {
  setWindowTitle(incomplete ? watchedTitle_ + IncompleteMark : watchedTitle_);
}
