// Point files of TWdMain: opening one (from the command line, a drop or Ctrl+O) on a worker
// thread and swapping it in, and saving the current points as any format (Ctrl+Shift+S).

#include <unistd.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <utility>

#include "file_dialog.h"
#include "files/safe_writer.h"
#include "last_folder.h"
#include "lumivex3d_main.h"
#include "messages.h"
#include "pointfiles/point_stream.h"
#include "save_dialog.h"
#include "save_size.h"
#include "scene/fit.h"
#include "settings.h"
#include "shapes/picture_scene.h"
#include "shown_path.h"

namespace {

const QString FileNameSeparator = QStringLiteral(" - ");  // the start caption, " - ", the name
const QString StandardInputName = QStringLiteral("(entrée standard)");

// What the window's openings read: standard input by its name, any other path as a file.
lumivex::TOpenResult ReadPointSource(const std::string& path, lumivex::TPointTable table,
                                     const lumivex::TOpenControl& control) {
  if (path == StandardInputPath) return lumivex::ReadPointStream(STDIN_FILENO, table, control);
  return lumivex::ReadPointFile(path, table, control);
}

// The filters of the save-as dialog and the formats they stand for, in the same order. The
// dialog opens on the first, which shows every point file of the folder; a name typed without
// extension gets O3D's, as "Sauve Data" writes.
constexpr std::array<TSaveFilter, 8> SaveFilters = {{
    {"Fichiers de points (*.o3d *.O3D *.obj *.xyz *.txt *.csv *.ply *.pcd)", "o3d"},
    {"Points O3D (*.o3d)", "o3d"},
    {"Points OBJ (*.obj)", "obj"},
    {"Points XYZ (*.xyz)", "xyz"},
    {"Points texte (*.txt)", "txt"},
    {"Points CSV (*.csv)", "csv"},
    {"Points PLY (*.ply)", "ply"},
    {"Points PCD (*.pcd)", "pcd"},
}};
constexpr std::array<lumivex::TPointFormat, SaveFilters.size()> SaveFormats = {
    lumivex::TPointFormat::O3d, lumivex::TPointFormat::O3d, lumivex::TPointFormat::Obj,
    lumivex::TPointFormat::Xyz, lumivex::TPointFormat::Txt, lumivex::TPointFormat::Csv,
    lumivex::TPointFormat::Ply, lumivex::TPointFormat::Pcd};

// The file of a drop of exactly one local file, as the bytes its URL spells after percent
// decoding (a name need not be valid text); empty for any other drop. A decoded NUL names no
// file: the system would stop the name there and read another file than the one shown.
std::string DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  const QUrl& url = urls.first();
  if (!url.host().isEmpty()) return {};
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (path.contains('\0')) return {};
  return path.toStdString();
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpPointFiles() {
  startCaption_ = windowTitle();
  AskOpenPath = [this] { return AskOpenPathInDialog(); };
  AskSavePath = [this] { return AskSavePathInDialog(); };

  AcOuvrir = new QAction(QStringLiteral("Ouvrir un fichier de points…"), this);
  AcOuvrir->setObjectName(QStringLiteral("AcOuvrir"));
  AcOuvrir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  AcOuvrir->setToolTip(
      QStringLiteral("Ouvre un fichier de points O3D, OBJ, XYZ, CSV, TXT, PLY ou PCD (Ctrl+O)"));
  connect(AcOuvrir, &QAction::triggered, this, &TWdMain::ChooseAndOpenPointFile);
  addAction(AcOuvrir);

  AcSauverSous = new QAction(QStringLiteral("Enregistrer les points sous…"), this);
  AcSauverSous->setObjectName(QStringLiteral("AcSauverSous"));
  AcSauverSous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  AcSauverSous->setToolTip(QStringLiteral(
      "Enregistre les points affichés dans le format de l'extension choisie (Ctrl+Maj+S)"));
  connect(AcSauverSous, &QAction::triggered, this, &TWdMain::SavePointsAs);
  addAction(AcSauverSous);

  setAcceptDrops(true);

  MakePointFileOpening(ReadPointSource);
  pointSaving_ = std::make_unique<TPointFileSaving>(this);
  connect(pointSaving_.get(), &TPointFileSaving::Ended, this, &TWdMain::SaveEnded);
}

// ---- The ways in ------------------------------------------------------------------------------

void TWdMain::ChooseAndOpenPointFile() {
  const QString path = AskOpenPath();
  if (path.isEmpty()) return;
  RememberFolderOf(path);
  OpenPointFile(QFile::encodeName(path).toStdString());
}

QString TWdMain::AskOpenPathInDialog() {
  return AskOpenFileName(
      this, QStringLiteral("Ouvrir un fichier de points"), LastUsedFolder(),
      QStringLiteral("Fichiers de points (*.o3d *.O3D *.obj *.xyz *.txt *.csv *.ply *.pcd);;"
                     "Tous les fichiers (*)"));
}

void TWdMain::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData()).empty()) return;
  event->acceptProposedAction();
}

// Over any control the drag goes on meeting the same answer.
void TWdMain::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData()).empty()) return;
  event->acceptProposedAction();
}

void TWdMain::dropEvent(QDropEvent* event) {
  const std::string path = DroppedFile(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  OpenPointFile(path);
}

// ---- Opening ----------------------------------------------------------------------------------

void TWdMain::MakePointFileOpening(TPointFileLoader::TReader reader) {
  pointOpening_ = std::make_unique<TPointFileOpening>(
      this, std::make_unique<TPointFileLoader>(std::move(reader)));
  pointOpening_->HoldHandOver(!startDrawn_);
  connect(pointOpening_.get(), &TPointFileOpening::Opened, this, &TWdMain::SwapInOpenedPoints);
  connect(pointOpening_.get(), &TPointFileOpening::Failed, this,
          [this](const lumivex::TOpenResult& result, const QString& message) {
            // Standard input's lack of memory says it in its text already.
            const QString reason = OpenPointFileFailureReason(result);
            ShowMessage({message, reason == message ? QString() : reason});
          });
}

void TWdMain::SetPointFileReader(TPointFileLoader::TReader reader) {
  if (IsOpening()) return;
  if (!IsWatching()) MakeFileWatch(reader);
  MakePointFileOpening(std::move(reader));
}

void TWdMain::OpenPointFile(const std::string& path) {
  // A save on a worker reads the table that the opening would swap out.
  if (IsSaving()) return;
  if (IsOpening()) return;
  // The user's opening ends the watch, and a watched read under way with it.
  EndWatch();
  watchAfterOpening_.clear();
  pointOpening_->Open(path, OpeningPointLimit());
}

void TWdMain::OpenStandardInput() {
  if (IsSaving() || IsOpening()) return;
  const std::uint64_t room = lumivex::ReadMemoryRoom(lumivex::AvailableMemory(MemorySources),
                                                     lumivex::BytesPerPoint, scene_.Points.size());
  pointOpening_->OpenStandardInput(OpeningPointLimit(), room);
}

std::uint32_t TWdMain::OpeningPointLimit() const {
  const std::uint32_t wanted = maxPointsAsked_ ? *maxPointsAsked_ : ReadMaxPoints();
  // Every entry of the table shown stays until the swap, used or not.
  return lumivex::TablePointLimit(lumivex::AvailableMemory(MemorySources), lumivex::BytesPerPoint,
                                  scene_.Points.size(), wanted);
}

void TWdMain::CancelOpening() { pointOpening_->Cancel(); }

void TWdMain::SwapInOpenedPoints(const std::string& path, const lumivex::TOpenResult& result,
                                 lumivex::TPointTables& tables) {
  const bool standardInput = path == StandardInputPath;
  // As a model load: the rotation stops and the old picture goes; the points come in their own
  // colours, or coloured by their height. The tables were made for the file, the renderer's
  // scratch space with them: the swap allocates nothing, and the old tables go with the opening.
  ReplaceShape([&] {
    // The core's swap, which a picture written without the window makes too.
    lumivex::SwapInReadPoints(scene_, result, tables, AngleIndex());
    ShowZoom();
    ShowPointCount();
    const QString name = standardInput ? StandardInputName : ShownName(path);
    setWindowTitle(startCaption_ + FileNameSeparator + name);
    SetShapeName(name);
    SetColourMode(lumivex::OpeningColourMode(scene_.Fields));
    ui.CkRGB->setChecked(true);
    ui.RdP->setChecked(true);
  });
  KeepFileFacts(standardInput ? StandardInputName.toStdString() : ShownPath(path).toStdString(),
                result);
  if (standardInput) {
    // What came down the pipe is gone: there is nothing to read again.
    RecordReload(nullptr);
    if (result.Sampled)
      ShowMessage(SampledStandardInputMessage(result.PointsInFile, result.PointsStored));
    return;
  }
  RememberFolderOf(ShownPath(path));
  RecordReload([this, path] { OpenPointFile(path); });
  KeepOpenedFile(path);
  if (result.Sampled)
    ShowMessage(SampledFileMessage(ShownName(path), result.PointsInFile, result.PointsStored));
}

void TWdMain::SetPointTablesForTest(lumivex::TPointTables tables, std::uint32_t count) {
  ReplaceShape([&] {
    std::swap(scene_.Points, tables.Points);
    std::swap(scene_.Intensities, tables.Intensities);
    // The renderer's scratch table follows, as it will for an opened file of that size.
    if (scene_.ScreenPoints.size() < scene_.Points.size())
      scene_.ScreenPoints.resize(scene_.Points.size());
    scene_.PointCount =
        static_cast<std::uint32_t>(std::min<std::size_t>(count, scene_.Points.size()));
    lumivex::ResetTableFacts(scene_);
    scene_.ShapeKind = lumivex::skPoints;
    ShowPointCount();
  });
}

void TWdMain::ShowStartCaption() { setWindowTitle(startCaption_); }

// ---- Saving as --------------------------------------------------------------------------------

TWdMain::TSaveChoice TWdMain::AskSavePathInDialog() {
  const TSaveDialogChoice chosen = AskSaveFileName(
      this, QStringLiteral("Enregistrer les points sous"), LastUsedFolder(), SaveFilters);
  return {chosen.Path, SaveFormats[chosen.Filter]};
}

void TWdMain::SavePointsAs() {
  if (IsSaving()) return;
  const TSaveChoice choice = AskSavePath();
  if (choice.Path.isEmpty()) return;
  RememberFolderOf(choice.Path);
  // After the dialog, behind which a rotation may have gone on: the points as shown now.
  SettleTurns();
  const std::string path = QFile::encodeName(choice.Path).toStdString();
  const lumivex::TPointFormat format = lumivex::SaveFormatFor(path, choice.Format);
  const std::span<const lumivex::TPoint3D> points = PointsInUse();
  // In the set's own coordinates: what the fit of an opened file took away goes back.
  const lumivex::TCentreTaken centre = scene_.CentreTaken;
  const bool colours = scene_.Fields.Colours;
  const auto content = [points, format, centre, colours](lumivex::TByteSink& sink) {
    return lumivex::WritePointFile(sink, points, format, centre, colours);
  };
  const auto report =
      [this, shown = choice.Path, count = static_cast<std::uint32_t>(points.size())](
          const lumivex::TSafeWriteResult& result) { ReportPointsSave(shown, count, result); };
  if (SavesOnAWorker()) {
    SaveOnAWorker(path, content, EstimatedSaveSize(points, format, centre, colours), report);
    return;
  }
  report(lumivex::WriteFileSafely(path, content, *SaveOperations));
}

void TWdMain::ReportPointsSave(const QString& path, std::uint32_t points,
                               const lumivex::TSafeWriteResult& result) {
  if (result.Written()) {
    ShowMessage(PointsSavedMessage(path, points));
  } else {
    ShowMessage({SaveErrorMessage(), FailureReason(result.Error, TFailureKind::Saving)});
  }
}

// ---- Saving on a worker -----------------------------------------------------------------------

std::span<const lumivex::TPoint3D> TWdMain::PointsInUse() const {
  return {scene_.Points.data(), std::min<std::size_t>(scene_.PointCount, scene_.Points.size())};
}

bool TWdMain::SavesOnAWorker() const {
  return scene_.PointCount > lumivex::MaxPoints && !IsOpening();
}

void TWdMain::SaveOnAWorker(const std::string& path, const TPointFileSaving::TContent& content,
                            std::uint64_t expectedBytes, TSaveReport report) {
  // The worker reads the table until its end: nothing may turn it meanwhile.
  if (dragging_) FinishDrag(dragLast_, Qt::NoModifier);
  SettleTurns();
  PauseAutoRotation();
  if (pointSaving_->Start(path, content, expectedBytes, *SaveOperations)) {
    saveReport_ = std::move(report);
    return;
  }
  ResumeAutoRotation();
  lumivex::TSafeWriteResult result;
  try {
    result = lumivex::WriteFileSafely(path, content, *SaveOperations);
  } catch (const std::bad_alloc&) {
    result = {lumivex::TSafeWriteOutcome::Failed, ENOMEM};
  }
  report(result);
}

void TWdMain::SaveEnded(const lumivex::TSafeWriteResult& result, bool cancelled) {
  ResumeAutoRotation();
  // A watched read came while the table was being written.
  if (std::exchange(watchReadAfterSave_, false)) fileWatch_->ReadSoon();
  const TSaveReport report = std::move(saveReport_);
  saveReport_ = nullptr;
  // The user said no and the file stayed as it was: nothing to tell. A cancel that came once
  // the file was written is told as the save it was.
  if ((cancelled && !result.Written()) || !report) return;
  report(result);
}
