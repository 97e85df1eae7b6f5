// A long random run over every control of the real window and the ways in by hand: point files
// opened by call and by drop (now and then cancelled, at once or by the progress dialog's
// "Annuler"), drags on the picture, Ctrl + wheel, "Ajuster à la fenêtre", "Recharger", the
// entries of « Couleurs », the picture exported and copied, the points saved as. After each
// action the window must show the state it holds: the point count and the zoom in their fields,
// saturation and luminance on their grid, the option groups usable, at most one automatic
// rotation with its panel the only lime one, the colour mode last chosen checked alone among
// the entries that the points can take, the title naming the file shown, the last folder where
// the last file went, no opening left running, and, now and then, a picture equal to what the
// core draws alone.
//
// An opening reads on a worker: each action that starts one waits for its end before the checks,
// so that they always meet a settled window.
//
// The run is drawn from a fixed seed; LUMIVEX_STRESS_SEED replaces it and LUMIVEX_STRESS_ACTIONS
// the number of actions. A failure names the seed, the action and the actions before it. Real
// timer ticks, which come by the clock, are the one part a seed does not replay exactly.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/safe_writer.h"
#include "last_folder.h"
#include "pointfiles/point_files.h"
#include "render/background.h"
#include "scene/colour_modes.h"
#include "scene/count_text.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/scene_state.h"
#include "scene/view_rules.h"
#include "test_files.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using lumivex::stress::CountVertexLines;

constexpr std::uint32_t DefaultSeed = 20261222;
constexpr long DefaultActionCount = 20000;

// Positions in the order of SetTimers; -1 for none.
constexpr int NoRotation = -1;
constexpr int CombinedRotation = 0;
constexpr int RotationCount = static_cast<int>(TWdMain::AutoRotationCount);

constexpr int NormalVertices = 2000;
constexpr int LargeVertices = 130000;  // more than the table holds
constexpr std::size_t RandomFileSize = 48 * 1024;

// How often the picture is compared with the core's drawing, in actions.
constexpr long PictureCheckInterval = 50;
// Longer than one rotation interval, so that a running timer ticks at least once.
constexpr int TickWait = 120;
// Longer than a frame of the screen, so that a drag's gathered moves are turned in between.
constexpr int FrameWait = 20;
// ms: an opening of these small files that takes longer has hung.
constexpr int OpeningTimeout = 20000;
// ms: the progress dialog shows after half a second.
constexpr int ProgressDialogTimeout = 3000;

std::uint32_t StressSeed() {
  bool ok = false;
  const uint value = qEnvironmentVariableIntValue("LUMIVEX_STRESS_SEED", &ok);
  return ok ? static_cast<std::uint32_t>(value) : DefaultSeed;
}

long StressActionCount() {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue("LUMIVEX_STRESS_ACTIONS", &ok);
  return ok && value > 0 ? value : DefaultActionCount;
}

// What a model button finds under its file name.
enum class TModelFile { Normal, Large, RandomBytes, Missing, Directory, Unopenable };

const char* Describe(TModelFile kind) {
  switch (kind) {
    case TModelFile::Normal: return "a normal model";
    case TModelFile::Large: return "a model larger than the table";
    case TModelFile::RandomBytes: return "random bytes";
    case TModelFile::Missing: return "nothing";
    case TModelFile::Directory: return "a directory";
    case TModelFile::Unopenable: return "a file that cannot be opened";
  }
  return "?";
}

struct TModel {
  const char* ButtonName;
  const char* FileName;
  double Zoom;
};
constexpr TModel Models[] = {{"SpObjet10", "Maya.O3D", 250.0}, {"SpObj11", "C3PO.O3D", 11.0}};

// A point file an opening can pick, and what opening it gives: its points, or its message.
struct TPointFile {
  std::string Path;  // bytes, as the window is given it
  QString Name;
  std::uint32_t Points = 0;
  QString Failure;
};

// A point set per format, each of its own size, so that a file opened in place of another shows.
struct TShelfPoints {
  const char* Name;
  lumivex::TPointFormat Format;
  int Points;
};
constexpr TShelfPoints ShelfPoints[] = {
    {"helix.o3d", lumivex::TPointFormat::O3d, 300}, {"helix.obj", lumivex::TPointFormat::Obj, 400},
    {"helix.xyz", lumivex::TPointFormat::Xyz, 500}, {"helix.txt", lumivex::TPointFormat::Txt, 600},
    {"helix.csv", lumivex::TPointFormat::Csv, 700}, {"helix.ply", lumivex::TPointFormat::Ply, 800}};

constexpr lumivex::TPointFormat SaveFilters[] = {
    lumivex::TPointFormat::O3d, lumivex::TPointFormat::Obj, lumivex::TPointFormat::Xyz,
    lumivex::TPointFormat::Txt, lumivex::TPointFormat::Csv, lumivex::TPointFormat::Ply};

// The entries of the picture's « Couleurs » submenu and the modes they choose.
constexpr std::pair<const char*, lumivex::TColourMode> ColourEntries[] = {
    {"AcTeintes", lumivex::TColourMode::Hues},
    {"AcCouleursFichier", lumivex::TColourMode::FileColours},
    {"AcSelonHauteur", lumivex::TColourMode::Height},
    {"AcSelonIntensite", lumivex::TColourMode::Intensity}};

// Two of the sets come as scans do, with colours and intensities (given by the test's reader),
// so that every entry of « Couleurs » is chosen now and then.
bool GivesColours(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name == "helix.txt" || name == "helix.ply";
}

void PaintColours(lumivex::TOpenResult& result, lumivex::TPointTable table) {
  for (std::uint32_t i = 0; i < result.PointsStored; ++i) {
    lumivex::TPoint3D& p = table.Points[i];
    p.Red = static_cast<std::uint8_t>(i);
    p.Green = static_cast<std::uint8_t>(3 * i);
    p.Blue = static_cast<std::uint8_t>(255 - i);
    if (i < table.Intensities.size()) table.Intensities[i] = static_cast<float>(i % 97);
  }
  result.Fields = {true, !table.Intensities.empty()};
}

QString NoPointMessage(const QString& name) {
  return QStringLiteral("Le fichier \"") + name + QStringLiteral("\" ne contient aucun point.");
}

bool SamePoints(const lumivex::TPoint3D& a, const lumivex::TPoint3D& b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Hue == b.Hue;
}

QString SavedText(std::uint32_t lines) {
  return QStringLiteral(
             "Données 3D (x,y,z) sauvées dans le fichier : \"Objet.O3D\"\n\r"
             "Le fichier propriétaire (.03D) est du type \"Texte\".\n\r"
             "Format ligne : \"v x y z\" sans la couleur.\n\r") +
         QString::number(lines) + QStringLiteral(" lignes sauvegardées.");
}

class Stress : public WindowTest {
 protected:
  struct TAction {
    std::string Name;
    int Weight;
    std::function<void()> Run;
  };

  // What the window must show after the action, beyond the invariants that always hold.
  struct TModelState {
    int Running = NoRotation;
    bool PointsFieldBlank = false;  // after a file that could not be opened
    double Zoom = 0.0;
    std::int32_t Saturation = 100;
    std::int32_t Luminance = 50;
    QString Title;
    QString LastFolder;
    lumivex::TColourMode Colours = lumivex::TColourMode::Hues;
  };

  // The table before an action that may have to give it back.
  using TTable = std::vector<lumivex::TPoint3D>;

  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    seed = StressSeed();
    random.seed(seed);
    MakeShelf();
    window->FileOpener = [this](const std::string& path) {
      if (unopenable.count(fs::path(path).filename().string()) == 0)
        return lumivex::OpenForReading(path);
      errno = EACCES;
      return -1;
    };
    window->ShowMessage = [this](const TMessage& message) { CaptureMessage(message.Text); };
    // Held only for a cancel by the progress dialog, which shows after half a second.
    window->SetPointFileReader([this](const std::string& path, lumivex::TPointTable given,
                                      const lumivex::TOpenControl& control) {
      while (holdReads && !control.Cancel->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The table the read makes is the one to paint; a coloured set gets room for intensities.
      std::optional<lumivex::TPointTable> made;
      lumivex::TOpenControl painting = control;
      painting.MakeTable = [&](std::uint32_t points, bool intensities) {
        made = control.MakeTable(points, intensities || GivesColours(path));
        return made;
      };
      lumivex::TOpenResult result = lumivex::ReadPointFile(path, given, painting);
      if (result.Outcome == lumivex::TOpenOutcome::Loaded && GivesColours(path) && made)
        PaintColours(result, *made);
      return result;
    });
    for (const char* name : TimerNames)
      QObject::connect(Control<QTimer>(name), &QTimer::timeout, [this] { ++realTicks; });
    MakePointShelf();
    model.Zoom = window->Scene().Zoom;
    startCaption = window->windowTitle();
    model.Title = startCaption;
    model.LastFolder = LastUsedFolder();
    // The window starts with the hypotrochoid, which "Recharger" makes again.
    reloadExpectation = [this](const TTable&) { AfterNewShape(lumivex::skPoints); };
    MakeActions();
  }

  std::uint32_t Draw(std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); }

  // A real message box runs a nested event loop: let queued events, and now and then a due tick
  // of a running rotation, through behind it.
  void CaptureMessage(const QString& text) {
    messages << text;
    const std::uint32_t chance = Draw(16);
    if (chance == 0) {
      RunEventLoop();
    } else if (chance < 4) {
      QCoreApplication::processEvents();
    }
  }

  bool AnyRotationRuns() const {
    for (const char* name : TimerNames)
      if (Control<QTimer>(name)->isActive()) return true;
    return false;
  }

  // Waiting is only worth its time while a rotation can tick.
  void RunEventLoop() {
    if (AnyRotationRuns())
      QTest::qWait(TickWait);
    else
      QCoreApplication::processEvents();
  }

  // The three source files; the model names are hard links to them, so changing what a model
  // button finds costs no copy.
  void MakeShelf() {
    ASSERT_TRUE(shelf.isValid());
    const std::pair<TModelFile, std::string> contents[] = {
        {TModelFile::Normal, lumivex::stress::HelixModel(NormalVertices)},
        {TModelFile::Large, lumivex::stress::CountingModel(LargeVertices)},
        {TModelFile::RandomBytes, lumivex::stress::RandomBytes(RandomFileSize, seed)}};
    for (const auto& [kind, content] : contents) {
      QFile file(shelf.filePath(QString::fromLatin1(Describe(kind))));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(content.data(), static_cast<qint64>(content.size())),
                static_cast<qint64>(content.size()));
      if (kind == TModelFile::RandomBytes) randomVertexLines = CountVertexLines(content);
    }
    for (const TModel& m : Models) PutModelFile(m.FileName, TModelFile::Normal);
  }

  // The point files to open, in folders of their own: the set of each format, and files that
  // fail. Save-as adds its files in another folder.
  void MakePointShelf() {
    ASSERT_TRUE(QDir(shelf.path()).mkdir(QStringLiteral("points")));
    ASSERT_TRUE(QDir(shelf.path()).mkdir(QStringLiteral("saved")));
    ASSERT_TRUE(QDir(shelf.path()).mkdir(QStringLiteral("pictures")));
    pointFolder = shelf.filePath(QStringLiteral("points"));
    savedFolder = shelf.filePath(QStringLiteral("saved"));
    pictureFolder = shelf.filePath(QStringLiteral("pictures"));
    for (const TShelfPoints& set : ShelfPoints) {
      std::vector<lumivex::TPoint3D> points(static_cast<std::size_t>(set.Points));
      for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = 0.05 * static_cast<double>(i);
        points[i] = {40.0 * std::cos(t) + 7.0, 25.0 * std::sin(t) - 3.0, 0.5 * t - 11.0, 0};
      }
      const std::string path = PointPath(pointFolder, set.Name);
      ASSERT_TRUE(lumivex::WriteFileSafely(path,
                                           [&](lumivex::TByteSink& sink) {
                                             return lumivex::WritePointFile(sink, points,
                                                                            set.Format);
                                           })
                      .Written())
          << set.Name;
      pointFiles.push_back(
          {path, QString::fromLatin1(set.Name), static_cast<std::uint32_t>(set.Points), QString()});
    }
    const std::pair<const char*, QByteArray> failing[] = {
        {"empty.csv", "x;y;z\n# nothing\n"},
        {"cut.ply", "ply\nformat ascii 1.0\nelement vertex 2\n"}};
    for (const auto& [name, content] : failing) {
      QFile file(QDir(pointFolder).filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(content), content.size());
    }
    pointFiles.push_back({PointPath(pointFolder, "empty.csv"), QStringLiteral("empty.csv"), 0,
                          NoPointMessage(QStringLiteral("empty.csv"))});
    pointFiles.push_back({PointPath(pointFolder, "cut.ply"), QStringLiteral("cut.ply"), 0,
                          QStringLiteral("Le fichier \"cut.ply\" n'est pas un fichier PLY "
                                         "valide : en-tête incomplet.")});
    pointFiles.push_back({PointPath(pointFolder, "absent.xyz"), QStringLiteral("absent.xyz"), 0,
                          QStringLiteral("Fichier \"absent.xyz\" introuvable.")});
  }

  static std::string PointPath(const QString& folder, const char* name) {
    return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(name))).toStdString();
  }

  fs::path AppPath(const char* name) const { return fs::path(appDir.path().toStdString()) / name; }

  void PutModelFile(const char* name, TModelFile kind) {
    const fs::path target = AppPath(name);
    fs::remove_all(target);
    unopenable.erase(name);
    files[name] = kind;
    switch (kind) {
      case TModelFile::Missing: return;
      case TModelFile::Directory: fs::create_directory(target); return;
      case TModelFile::Unopenable:
        unopenable.insert(name);
        kind = TModelFile::Normal;  // a real file, refused by the opener
        break;
      default: break;
    }
    fs::create_hard_link(shelf.filePath(QString::fromLatin1(Describe(kind))).toStdString(), target);
  }

  // ---- The actions and what each leads the window to show -------------------------------

  void Add(std::string name, int weight, std::function<void()> run) {
    actions.push_back({std::move(name), weight, std::move(run)});
    totalWeight += weight;
  }

  void Click(const char* button) { Control<QToolButton>(button)->click(); }

  void MakeActions() {
    constexpr int Common = 12;  // most controls are drawn equally often
    AddShapeActions(Common);
    AddModelActions(Common);
    AddZoomActions(Common);
    AddColourActions(Common);
    AddRotationActions(Common);
    AddAutoRotationActions(Common);
    AddOptionActions(Common);
    AddPictureActions(Common);
    AddPointFileActions(Common);
    Add("SpSauve", Common, [this] { Save(); });
    Add("process events", Common, [] { QCoreApplication::processEvents(); });
    // Rare, as each waits a whole rotation interval when one runs.
    Add("run the event loop past a tick", 2, [this] { RunEventLoop(); });
  }

  void AddShapeActions(int weight) {
    for (const char* button : {"SpObj1", "SpObj2", "SpObj3", "SpObj4", "SpObjet5", "SpObj6"}) {
      Add(button, weight, [this, button] {
        Click(button);
        AfterNewShape(lumivex::skPoints);
      });
    }
    Add("SpObjet7", weight, [this] {
      Click("SpObjet7");
      AfterNewShape(lumivex::skCubes);
    });
  }

  void AfterNewShape(lumivex::TShapeKind kind) {
    model.Running = NoRotation;
    model.PointsFieldBlank = false;
    model.Zoom = window->Scene().Zoom;  // each shape's own zoom; checked for its form only
    model.Title = startCaption;
    model.Colours = lumivex::TColourMode::Hues;
    expectedShapeKind = kind;
    reloadExpectation = [this, kind](const TTable&) { AfterNewShape(kind); };
  }

  void AddModelActions(int weight) {
    for (const TModel& m : Models) {
      Add(m.ButtonName, weight, [this, &m] { LoadModelFile(m); });
      Add(std::string("change ") + m.FileName, weight, [this, &m] { ChangeModelFile(m); });
    }
  }

  // Large files are rare so that their 120000 points do not take up the run.
  void ChangeModelFile(const TModel& m) {
    const std::uint32_t pick = Draw(100);
    const TModelFile kind = pick < 5    ? TModelFile::Large
                            : pick < 40 ? TModelFile::Normal
                            : pick < 65 ? TModelFile::RandomBytes
                            : pick < 80 ? TModelFile::Missing
                            : pick < 90 ? TModelFile::Directory
                                        : TModelFile::Unopenable;
    PutModelFile(m.FileName, kind);
    detail = std::string(m.FileName) + " is " + Describe(kind);
  }

  void LoadModelFile(const TModel& m) {
    Click(m.ButtonName);
    ExpectModelLoad(m);
  }

  // What a load of the model's file gives, by a click or by "Recharger".
  void ExpectModelLoad(const TModel& m) {
    const TModelFile kind = files.at(m.FileName);
    detail = std::string("loads ") + Describe(kind);
    ++loads[kind];
    const QString name = QString::fromLatin1(m.FileName);
    model.Running = NoRotation;
    model.Title = startCaption;
    // Whether or not a file was there: the bracket of every filling chooses the hues first.
    model.Colours = lumivex::TColourMode::Hues;
    expectedShapeKind = lumivex::skPoints;
    expectLoadOptions = true;
    expectLoadRgb = false;
    // A load that found no file leaves the source of "Recharger" as it was.
    if (kind != TModelFile::Missing && kind != TModelFile::Directory)
      reloadExpectation = [this, &m](const TTable&) { ExpectModelLoad(m); };
    switch (kind) {
      case TModelFile::Missing:
      case TModelFile::Directory:
        expectedMessages = {QStringLiteral("Fichier \"") + name +
                            QStringLiteral("\" introuvable.")};
        return;
      case TModelFile::Unopenable:
        expectedMessages = {QStringLiteral("Erreur en ouverture du fichier \"") + name +
                            QStringLiteral("\".")};
        expectedPointCount = 0;
        model.PointsFieldBlank = true;
        model.Zoom = 1.0;
        return;
      case TModelFile::Normal: expectedPointCount = NormalVertices; break;
      case TModelFile::Large:
        expectedPointCount = lumivex::MaxPoints;
        expectedMessages = {
            QStringLiteral("Avertissement : 120000 / %1 ont été chargés...").arg(LargeVertices)};
        break;
      case TModelFile::RandomBytes:
        expectedPointCount = static_cast<std::uint32_t>(randomVertexLines);
        break;
    }
    model.PointsFieldBlank = false;
    model.Zoom = m.Zoom;
  }

  void Save() {
    const std::uint32_t count = window->Scene().PointCount;
    Click("SpSauve");
    expectedMessages = {SavedText(count)};
    QFile saved(appDir.filePath(QStringLiteral("Objet.O3D")));
    if (!saved.open(QIODevice::ReadOnly)) {
      extraProblem = "Objet.O3D cannot be read back";
      return;
    }
    const long lines = saved.readAll().count('\n');
    if (lines != static_cast<long>(count))
      extraProblem = "Objet.O3D holds " + std::to_string(lines) + " lines for " +
                     std::to_string(count) + " points";
  }

  void TurnWheel(int angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TImage* image = Img();
    const QPointF inside(image->width() / 2.0, image->height() / 2.0);
    QWheelEvent event(inside, image->mapToGlobal(inside), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(image, &event);
  }

  // A fitted zoom need not be whole: "-" acts above 1 only, and never goes below 0.01.
  void ZoomIn() { model.Zoom += 1.0; }
  void ZoomOut() {
    if (model.Zoom > 1.0) model.Zoom = std::max(model.Zoom - 1.0, 0.01);
  }

  void AddZoomActions(int weight) {
    Add("SpPlus", weight, [this] {
      Click("SpPlus");
      ZoomIn();
    });
    Add("SpMoins", weight, [this] {
      Click("SpMoins");
      ZoomOut();
    });
    Add("ImgMouseWheelUp", weight, [this] {
      window->ImgMouseWheelUp();
      ZoomIn();
    });
    Add("ImgMouseWheelDown", weight, [this] {
      window->ImgMouseWheelDown();
      ZoomOut();
    });
    Add("wheel notch up over Img", weight, [this] {
      TurnWheel(120);
      ZoomIn();
    });
    Add("wheel notch down over Img", weight, [this] {
      TurnWheel(-120);
      ZoomOut();
    });
    Add("Ctrl + wheel notch up over Img", weight, [this] {
      TurnWheel(120, Qt::ControlModifier);
      model.Zoom *= 1.1;
    });
    Add("Ctrl + wheel notch down over Img", weight, [this] {
      TurnWheel(-120, Qt::ControlModifier);
      model.Zoom = std::max(model.Zoom / 1.1, 0.01);
    });
  }

  void AddColourActions(int weight) {
    const auto up = [](std::int32_t& value) { value += value <= 95 ? 5 : 0; };
    const auto down = [](std::int32_t& value) { value -= value > 5 ? 5 : 0; };
    Add("SpSatPlus", weight, [this, up] {
      Click("SpSatPlus");
      up(model.Saturation);
    });
    Add("SpSatMoins", weight, [this, down] {
      Click("SpSatMoins");
      down(model.Saturation);
    });
    Add("SpLumPlus", weight, [this, up] {
      Click("SpLumPlus");
      up(model.Luminance);
    });
    Add("SpLumMoins", weight, [this, down] {
      Click("SpLumMoins");
      down(model.Luminance);
    });
    // The entries of « Couleurs », enabled or not: a disabled one chooses nothing.
    for (const auto& [name, mode] : ColourEntries) {
      Add(name, weight / 2, [this, name = name, mode = mode] {
        QAction* entry = Control<QAction>(name);
        const bool enabled = entry->isEnabled();
        detail = enabled ? "enabled" : "disabled";
        ++handActions[enabled ? "colour modes chosen" : "disabled colour entries"];
        entry->trigger();
        if (enabled) model.Colours = mode;
      });
    }
  }

  void AddRotationActions(int weight) {
    for (const char* button : {"SpRotXMoins", "SpRotXPlus", "SpRotYMoins", "SpRotYPlus",
                               "SpRotZMoins", "SpRotZplus", "SpX90", "SpY90", "SpZ90"}) {
      Add(button, weight, [this, button] {
        Click(button);
        model.Running = NoRotation;
      });
    }
  }

  void AddAutoRotationActions(int weight) {
    for (int position = 0; position < RotationCount; ++position) {
      const char* panel = PanelNames[static_cast<std::size_t>(position)];
      Add(panel, weight, [this, panel, position] {
        QTest::mouseClick(Control<TClickPanel>(panel), Qt::LeftButton);
        model.Running = model.Running == position ? NoRotation : position;
      });
    }
    // Ticks called straight, whether or not their timer runs; real ones come from the loop.
    const std::pair<const char*, void (TWdMain::*)()> ticks[] = {
        {"TiRotXYZTimer", &TWdMain::TiRotXYZTimer},
        {"TiRotXMoinsTimer", &TWdMain::TiRotXMoinsTimer},
        {"TiRotXPlusTimer", &TWdMain::TiRotXPlusTimer},
        {"TiRotYMoinsTimer", &TWdMain::TiRotYMoinsTimer},
        {"TiRotYPlusTimer", &TWdMain::TiRotYPlusTimer},
        {"TiRotZMoinsTimer", &TWdMain::TiRotZMoinsTimer},
        {"TiRotZPlusTimer", &TWdMain::TiRotZPlusTimer}};
    for (const auto& [name, tick] : ticks)
      Add(name, weight, [this, tick = tick] { (window.get()->*tick)(); });
  }

  void AddOptionActions(int weight) {
    for (const char* radio : {"RdP", "Rd4P", "RdR"})
      Add(radio, weight, [this, radio] { Control<QRadioButton>(radio)->click(); });
    for (const char* box : {"CkRGB", "CkTrace"})
      Add(box, weight, [this, box] { Control<QCheckBox>(box)->click(); });
    Add("CbAngle", weight, [this] {
      auto* angles = Control<QComboBox>("CbAngle");
      const int index = static_cast<int>(Draw(static_cast<std::uint32_t>(angles->count()) + 1)) - 1;
      detail = "index " + std::to_string(index);
      angles->setCurrentIndex(index);
    });
    // The list is editable: a typed text that is no item leaves no angle selected.
    Add("type into CbAngle", weight / 2, [this] {
      static const char* const texts[] = {"", "45", "33", "80", "-1", "0,5"};
      const char* text = texts[Draw(std::size(texts))];
      detail = std::string("\"") + text + "\"";
      Control<QComboBox>("CbAngle")->setEditText(QString::fromLatin1(text));
    });
  }

  // ---- The picture by hand -----------------------------------------------------------------

  void AddPictureActions(int weight) {
    Add("drag on Img", weight, [this] { DragOnPicture(); });
    Add("Ajuster à la fenêtre", weight, [this] { FitToWindow(); });
    Add("Recharger", weight, [this] { Reload(); });
    // Rarer: each encodes or compares a whole picture.
    Add("export the picture", weight / 4, [this] { ExportPicture(); });
    Add("copy the picture", weight / 4, [this] { CopyPicture(); });
  }

  void MouseOnPicture(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers) {
    TImage* image = Img();
    QMouseEvent event(type, QPointF(at), image->mapToGlobal(QPointF(at)), button, held, modifiers);
    QCoreApplication::sendEvent(image, &event);
  }

  // A press, a few moves (some with Shift) and the release. Moves that come faster than the
  // screen's frames are turned as one at the release: then the table is exactly the core's turn of
  // the whole motion.
  void DragOnPicture() {
    lumivex::TScene expected = window->Scene();
    lumivex::TDragMotion motion;
    TImage* image = Img();
    QPoint at(static_cast<int>(Draw(static_cast<std::uint32_t>(image->width()))),
              static_cast<int>(Draw(static_cast<std::uint32_t>(image->height()))));
    MouseOnPicture(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const std::uint32_t moves = Draw(6);
    const bool spansFrames = Draw(8) == 0;
    for (std::uint32_t k = 0; k < moves; ++k) {
      const bool shift = Draw(4) == 0;
      const QPoint step(static_cast<int>(Draw(81)) - 40, static_cast<int>(Draw(81)) - 40);
      lumivex::AddDragMove(motion, step.x(), step.y(), shift);
      at += step;
      MouseOnPicture(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton,
                     shift ? Qt::ShiftModifier : Qt::NoModifier);
      if (spansFrames) QTest::qWait(FrameWait);
    }
    MouseOnPicture(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    detail = std::to_string(moves) + " moves" + (spansFrames ? " over several frames" : "");
    model.Running = NoRotation;  // the press stops it
    ++handActions["drags"];
    if (image->cursor().shape() == Qt::ClosedHandCursor)
      extraProblem += "the closed hand outlives the drag; ";
    if (spansFrames) return;
    lumivex::TurnTableByDrag(expected, lumivex::DragTurn(motion));
    if (const ::testing::AssertionResult same = SameTable(window->Scene(), expected); !same)
      extraProblem += std::string("the drag turned the table otherwise than the core: ") +
                      same.message() + "; ";
  }

  int ShownAngleIndex() const {
    const auto* angles = Control<QComboBox>("CbAngle");
    return angles->findText(angles->currentText(), Qt::MatchExactly);
  }

  void FitToWindow() {
    lumivex::TScene expected = window->Scene();
    lumivex::CentreAndFit(expected, ShownAngleIndex());
    window->FitToWindow();
    ++handActions["fits"];
    model.Zoom = expected.Zoom;  // unchanged without points
    if (const ::testing::AssertionResult same = SameTable(window->Scene(), expected); !same)
      extraProblem += std::string("the fit centred the table otherwise than the core: ") +
                      same.message() + "; ";
  }

  void Reload() {
    const TTable before = TableNow();
    window->Reload();
    ++handActions["reloads"];
    // Copied: the expectation of a load records the next one.
    const std::function<void(const TTable&)> expectation = reloadExpectation;
    expectation(before);
  }

  void ExportPicture() {
    static const char* const names[] = {"picture.png", "picture.jpg", "picture.bmp", "picture",
                                        "missing/picture.png"};
    const QString chosen = QDir(pictureFolder).filePath(QString::fromLatin1(names[Draw(5)]));
    detail = chosen.toStdString();
    window->AskImagePath = [chosen] { return chosen; };
    if (!QFileInfo(chosen).dir().exists()) {
      window->ExportPicture();
      expectedMessages = {QStringLiteral("Erreur en enregistrement de l'image \"picture.png\".")};
      model.LastFolder = QDir::homePath();  // the folder kept is not there
      return;
    }
    // The name chosen is the one written, even without an extension.
    QFile::remove(chosen);
    window->ExportPicture();
    ++handActions["exports"];
    model.LastFolder = pictureFolder;
    QImageReader reader(chosen);
    // JPEG alone loses pixels.
    const bool lossy = reader.format() == "jpeg";
    const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
    if (read.size() != Picture().size())
      extraProblem += "the exported picture cannot be read back at the picture's size; ";
    else if (!lossy && DifferingPixels(read, Picture()) != 0)
      extraProblem += "the exported picture is not the one shown; ";
  }

  void CopyPicture() {
    QApplication::clipboard()->clear();
    window->CopyPicture();
    ++handActions["copies"];
    // In a text field the key copies the field's text instead.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QComboBox*>(focus) != nullptr) {
      detail = "in a text field";
      return;
    }
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    if (DifferingPixels(copied, Picture()) != 0)
      extraProblem += "the clipboard does not hold the picture shown; ";
  }

  // ---- Point files -------------------------------------------------------------------------

  void AddPointFileActions(int weight) {
    Add("OpenPointFile", weight, [this] { OpenPointFile(false, Draw(10) == 0); });
    Add("drop a point file", weight / 2, [this] { OpenPointFile(true); });
    Add("drop that is no opening", weight / 4, [this] { DropNoOpening(); });
    // A cancel through the dialog waits half a second for it to show: most cancel before.
    Add("open and cancel", 1, [this] {
      if (Draw(6) == 0)
        CancelThroughTheDialog();
      else
        OpenPointFile(false, true);
    });
    Add("save the points as", weight / 2, [this] { SavePointsAs(); });
  }

  TTable TableNow() const {
    const lumivex::TScene& scene = window->Scene();
    return TTable(scene.Points.begin(), scene.Points.begin() + scene.PointCount);
  }

  // The drag over the window and the drop, as a file manager sends them; true when all three
  // were accepted.
  bool Drop(const QList<QUrl>& urls) {
    return WindowTest::Drop(urls, QPoint(window->width() / 2, window->height() / 2));
  }

  QUrl UrlOf(const TPointFile& file) const {
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(file.Path)));
  }

  // Lets the opening's end through; false, with the problem noted, when it does not come.
  bool WaitForOpening() {
    QElapsedTimer waited;
    waited.start();
    while (window->IsOpening()) {
      if (waited.elapsed() > OpeningTimeout) {
        extraProblem += "the opening did not end; ";
        return false;
      }
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

  void OpenPointFile(bool byDrop, bool cancel = false) {
    const std::size_t index = Draw(static_cast<std::uint32_t>(pointFiles.size()));
    const TPointFile& file = pointFiles[index];
    detail = file.Name.toStdString();
    const TTable before = TableNow();
    if (byDrop) {
      if (!Drop({UrlOf(file)})) {
        extraProblem += "the drop of one local file was refused; ";
        return;
      }
    } else {
      window->OpenPointFile(file.Path);
    }
    if (!window->IsOpening()) {
      extraProblem += "no opening started; ";
      return;
    }
    if (cancel) {
      // Whether or not the read has ended by now, the cancel wins.
      window->CancelOpening();
      detail += ", cancelled at once";
    }
    if (!WaitForOpening()) return;
    if (cancel) {
      ++openings["cancelled at once"];
      ExpectNothingChanged(before);
      return;
    }
    ExpectOpening(index, before);
  }

  // What the end of an opening of the file gives, by a call, a drop or "Recharger".
  void ExpectOpening(std::size_t index, const TTable& before) {
    const TPointFile& file = pointFiles[index];
    if (!file.Failure.isEmpty()) {
      ++openings["failed"];
      expectedMessages = {file.Failure};
      ExpectNothingChanged(before);
      return;
    }
    ++openings["opened"];
    model.Running = NoRotation;
    model.PointsFieldBlank = false;
    model.Zoom = FittedZoom();
    model.Title = startCaption + QStringLiteral(" - ") + file.Name;
    model.LastFolder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file.Path))).path();
    expectedPointCount = file.Points;
    expectedShapeKind = lumivex::skPoints;
    expectLoadOptions = true;
    expectLoadRgb = true;  // an opened file comes in its colours, or coloured by its height
    model.Colours = lumivex::OpeningColourMode(window->Scene().Fields);
    reloadExpectation = [this, index](const TTable& previous) {
      if (WaitForOpening()) ExpectOpening(index, previous);
    };
  }

  // The zoom that fits the table, which must be centred, into the picture at the angle the list
  // shows.
  double FittedZoom() {
    const lumivex::TScene& scene = window->Scene();
    const std::span<const lumivex::TPoint3D> points(scene.Points.data(), scene.PointCount);
    for (double lumivex::TPoint3D::*axis :
         {&lumivex::TPoint3D::X, &lumivex::TPoint3D::Y, &lumivex::TPoint3D::Z}) {
      const auto [low, high] =
          std::minmax_element(points.begin(), points.end(),
                              [axis](const lumivex::TPoint3D& a, const lumivex::TPoint3D& b) {
                                return a.*axis < b.*axis;
                              });
      if (low == points.end()) break;
      const double middle = (*low).*axis / 2 + (*high).*axis / 2;
      if (std::abs(middle) > 1e-9 * (1.0 + std::abs((*high).*axis - (*low).*axis)))
        extraProblem += "the opened points are not centred; ";
    }
    const double angle =
        lumivex::AngleDegreesForIndex(ShownAngleIndex()) * lumivex::DegreesToRadians;
    return lumivex::FitZoom(points, angle, scene.CenterX, scene.CenterY);
  }

  // A cancelled or failed opening: everything as it was, the table too unless a rotation that
  // goes on through the opening has turned it.
  void ExpectNothingChanged(const TTable& before) {
    expectedPointCount = static_cast<std::uint32_t>(before.size());
    if (model.Running != NoRotation) return;
    if (!std::equal(before.begin(), before.end(), window->Scene().Points.begin(), SamePoints))
      extraProblem += "an opening that did not end in a swap changed the table; ";
  }

  void DropNoOpening() {
    const TPointFile& file = pointFiles[Draw(static_cast<std::uint32_t>(pointFiles.size()))];
    QUrl otherHost = UrlOf(file);
    otherHost.setHost(QStringLiteral("otherhost"));
    const std::pair<const char*, QList<QUrl>> drops[] = {
        {"two files", {UrlOf(file), UrlOf(pointFiles.front())}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/helix.xyz"))}},
        {"a file on another host", {otherHost}}};
    const auto& [what, urls] = drops[Draw(3)];
    detail = what;
    if (Drop(urls)) extraProblem += "the drop was accepted; ";
    if (window->IsOpening()) {
      extraProblem += "the drop started an opening; ";
      WaitForOpening();
    }
  }

  QProgressDialog* VisibleProgress() const {
    for (QProgressDialog* d : window->findChildren<QProgressDialog*>())
      if (d->isVisible()) return d;
    return nullptr;
  }

  // Held until the progress dialog shows; meanwhile a click on a button does nothing, and its
  // "Annuler" gives everything back.
  void CancelThroughTheDialog() {
    const TPointFile& file = pointFiles[Draw(static_cast<std::uint32_t>(pointFiles.size()))];
    detail = file.Name.toStdString() + ", cancelled through the dialog";
    const TTable before = TableNow();
    holdReads = true;
    window->OpenPointFile(file.Path);
    QProgressDialog* progress = nullptr;
    QElapsedTimer waited;
    waited.start();
    while ((progress = VisibleProgress()) == nullptr && waited.elapsed() < ProgressDialogTimeout)
      QTest::qWait(10);
    QPushButton* cancel = progress != nullptr ? progress->findChild<QPushButton*>() : nullptr;
    if (cancel == nullptr) {
      extraProblem += "no progress dialog with its cancel button showed; ";
      holdReads = false;
      WaitForOpening();
      return;
    }
    QTest::mouseClick(Control<QToolButton>("SpObj2"), Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    holdReads = false;
    if (!WaitForOpening()) return;
    ++openings["cancelled through the dialog"];
    ExpectNothingChanged(before);
    if (VisibleProgress() != nullptr) extraProblem += "the progress dialog outlives the opening; ";
  }

  void SavePointsAs() {
    static const char* const names[] = {"saved.o3d", "saved.obj", "saved.xyz", "saved.txt",
                                        "saved.csv", "saved.ply", "saved",     "missing/saved.xyz"};
    const char* name = names[Draw(static_cast<std::uint32_t>(std::size(names)))];
    const lumivex::TPointFormat filter =
        SaveFilters[Draw(static_cast<std::uint32_t>(std::size(SaveFilters)))];
    const QString path = QDir(savedFolder).filePath(QString::fromLatin1(name));
    detail = std::string(name) + " with filter " + std::to_string(static_cast<int>(filter));
    window->AskSavePath = [path, filter] { return TWdMain::TSaveChoice{path, filter}; };
    const std::uint32_t count = window->Scene().PointCount;
    window->SavePointsAs();
    ++handActions["saves as"];
    if (!QFileInfo(path).dir().exists()) {
      expectedMessages = {QStringLiteral("Erreur en sauvegarde des données.")};
      model.LastFolder = QDir::homePath();  // the folder kept is not there
      return;
    }
    expectedMessages = {
        QStringLiteral("Points sauvés dans le fichier : \"") + path + QStringLiteral("\"\n\r") +
        QString::fromStdString(lumivex::CountText(count)) + QStringLiteral(" points sauvegardés.")};
    model.LastFolder = savedFolder;
    // From now on the openings may pick what was saved: it must give the same number of points.
    const std::string bytes = QFile::encodeName(path).toStdString();
    auto saved = std::find_if(pointFiles.begin(), pointFiles.end(),
                              [&](const TPointFile& f) { return f.Path == bytes; });
    if (saved == pointFiles.end())
      saved = pointFiles.insert(pointFiles.end(), {bytes, QString::fromLatin1(name), 0, {}});
    saved->Points = count;
    saved->Failure = count == 0 ? NoPointMessage(saved->Name) : QString();
  }

  const TAction& DrawAction() {
    std::uint32_t pick = Draw(static_cast<std::uint32_t>(totalWeight));
    for (const TAction& action : actions) {
      if (pick < static_cast<std::uint32_t>(action.Weight)) return action;
      pick -= static_cast<std::uint32_t>(action.Weight);
    }
    return actions.back();
  }

  // ---- The checks -------------------------------------------------------------------------

  QString Field(const char* name) const { return Control<QLineEdit>(name)->text(); }

  void CheckRotations(std::ostringstream& problems) const {
    std::vector<int> running;
    std::vector<int> lime;
    for (int i = 0; i < RotationCount; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (Control<QTimer>(TimerNames[index])->isActive()) running.push_back(i);
      const lumivex::TColour colour = Control<TClickPanel>(PanelNames[index])->Colour();
      if (colour == lumivex::clLime)
        lime.push_back(i);
      else if (colour != lumivex::clCream)
        problems << PanelNames[index] << " is neither cream nor lime; ";
    }
    if (running.size() > 1) problems << running.size() << " rotation timers run; ";
    const int runs = running.empty() ? NoRotation : running.front();
    if (lime != (runs == NoRotation ? std::vector<int>{} : std::vector<int>{runs}))
      problems << "the lime panels are not those of the running timer; ";
    if (runs != model.Running)
      problems << "running rotation " << runs << ", expected " << model.Running << "; ";
  }

  void CheckFields(std::ostringstream& problems) const {
    const lumivex::TScene& scene = window->Scene();
    const QString points = model.PointsFieldBlank ? QString() : QString::number(scene.PointCount);
    if (Field("EdPts") != points)
      problems << "EdPts \"" << Field("EdPts").toStdString() << "\" for " << scene.PointCount
               << " points; ";
    if (Field("EdZoom").toStdString() != lumivex::FormatZoom(scene.Zoom))
      problems << "EdZoom \"" << Field("EdZoom").toStdString() << "\" for zoom " << scene.Zoom
               << "; ";
    if (scene.Zoom != model.Zoom || !(scene.Zoom >= 0.01))
      problems << "zoom " << scene.Zoom << ", expected " << model.Zoom << "; ";
    const std::pair<const char*, std::int32_t> values[] = {{"EdSat", scene.Saturation},
                                                           {"EdLum", scene.Luminance}};
    for (const auto& [field, value] : values) {
      if (value < 5 || value > 100 || value % 5 != 0)
        problems << field << " value " << value << " off the grid of 5 to 100; ";
      if (Field(field) != QString::number(value))
        problems << field << " shows \"" << Field(field).toStdString() << "\" for " << value
                 << "; ";
    }
    if (scene.Saturation != model.Saturation || scene.Luminance != model.Luminance)
      problems << "saturation " << scene.Saturation << " and luminance " << scene.Luminance
               << ", expected " << model.Saturation << " and " << model.Luminance << "; ";
  }

  void CheckOptions(std::ostringstream& problems) const {
    for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
      if (!Control<QWidget>(group)->isEnabled()) problems << group << " is disabled; ";
    int checkedRadios = 0;
    for (const char* radio : {"RdP", "Rd4P", "RdR"})
      checkedRadios += Control<QRadioButton>(radio)->isChecked() ? 1 : 0;
    if (checkedRadios != 1) problems << checkedRadios << " tracer buttons checked; ";
    if (expectLoadOptions && (Control<QCheckBox>("CkRGB")->isChecked() != expectLoadRgb ||
                              !Control<QRadioButton>("RdP")->isChecked()))
      problems << "a load left RGB " << (expectLoadRgb ? "off" : "on")
               << " or the one-point tracer off; ";
  }

  // The window's mode is the one last chosen, the entries show it checked alone, and each is
  // enabled when the points can take it.
  void CheckColours(std::ostringstream& problems) const {
    if (window->ColourMode() != model.Colours)
      problems << "colour mode " << static_cast<int>(window->ColourMode()) << ", expected "
               << static_cast<int>(model.Colours) << "; ";
    for (const auto& [name, mode] : ColourEntries) {
      const QAction* entry = Control<QAction>(name);
      if (entry->isChecked() != (mode == window->ColourMode()))
        problems << name << (entry->isChecked() ? " is checked; " : " is not checked; ");
      if (entry->isEnabled() != lumivex::ColourModeAvailable(window->Scene().Fields, mode))
        problems << name << (entry->isEnabled() ? " is enabled; " : " is disabled; ");
    }
  }

  void CheckTable(std::ostringstream& problems) const {
    const lumivex::TScene& scene = window->Scene();
    if (scene.PointCount > scene.Points.size() || scene.PointCount > scene.ScreenPoints.size())
      problems << "more points than the table holds; ";
    if (expectedPointCount && scene.PointCount != *expectedPointCount)
      problems << scene.PointCount << " points, expected " << *expectedPointCount << "; ";
    if (expectedShapeKind && scene.ShapeKind != *expectedShapeKind)
      problems << "shape kind " << scene.ShapeKind << ", expected " << *expectedShapeKind << "; ";
    if (messages != expectedMessages) {
      problems << "messages [" << messages.join(" | ").toStdString() << "], expected ["
               << expectedMessages.join(" | ").toStdString() << "]; ";
    }
  }

  // Without tracing the picture is wholly given by the scene and the options.
  void CheckPicture(std::ostringstream& problems) const {
    if (Control<QCheckBox>("CkTrace")->isChecked()) return;
    lumivex::TDrawOptions options;
    options.Rgb = Control<QCheckBox>("CkRGB")->isChecked();
    options.Tracer = window->GetTracerMode();
    options.AngleIndex = ShownAngleIndex();
    options.Colours = window->ColourMode();
    const int different = DifferingPixels(Picture(), RenderWithCore(window->Scene(), options));
    if (different != 0)
      problems << "the picture differs from the core's in " << different << " pixels; ";
  }

  // Every action that opens waits for the end: the window takes input again, and says what it
  // shows and where the last file went.
  void CheckFiles(std::ostringstream& problems) const {
    if (window->IsOpening()) problems << "an opening still runs; ";
    if (window->windowTitle() != model.Title)
      problems << "title \"" << window->windowTitle().toStdString() << "\", expected \""
               << model.Title.toStdString() << "\"; ";
    if (const QString folder = LastUsedFolder(); folder != model.LastFolder)
      problems << "last folder " << folder.toStdString() << ", expected "
               << model.LastFolder.toStdString() << "; ";
  }

  std::string Problems(long index) const {
    std::ostringstream problems;
    CheckRotations(problems);
    CheckFields(problems);
    CheckOptions(problems);
    CheckColours(problems);
    CheckTable(problems);
    CheckFiles(problems);
    if (index % PictureCheckInterval == 0) CheckPicture(problems);
    problems << extraProblem;
    return problems.str();
  }

  void ClearExpectations() {
    messages.clear();
    expectedMessages.clear();
    expectedPointCount.reset();
    expectedShapeKind.reset();
    expectLoadOptions = false;
    extraProblem.clear();
    detail.clear();
  }

  std::uint32_t seed = DefaultSeed;
  std::mt19937 random;
  std::vector<TAction> actions;
  int totalWeight = 0;

  QTemporaryDir shelf;
  std::map<std::string, TModelFile> files;
  std::set<std::string> unopenable;
  std::uint64_t randomVertexLines = 0;
  long realTicks = 0;
  std::map<TModelFile, long> loads;

  QString pointFolder, savedFolder, pictureFolder;
  std::vector<TPointFile> pointFiles;  // in the order they came, which the seed replays
  std::atomic<bool> holdReads{false};
  QString startCaption;
  // What "Recharger" gives: the source last recorded, given the table before it.
  std::function<void(const TTable&)> reloadExpectation;
  std::map<std::string, long> openings;
  std::map<std::string, long> handActions;

  TModelState model;
  QStringList expectedMessages;
  std::optional<std::uint32_t> expectedPointCount;
  std::optional<lumivex::TShapeKind> expectedShapeKind;
  bool expectLoadOptions = false;
  bool expectLoadRgb = false;  // with expectLoadOptions: RGB checked (an opening), or not (a model)
  std::string extraProblem;
  std::string detail;  // what the action drew, for the failure report
};

TEST_F(Stress, RandomActionsKeepTheWindowShowingItsState) {
  const long count = StressActionCount();
  std::deque<std::string> recent;  // the last actions, for the failure report
  QElapsedTimer clock;
  clock.start();
  long index = 0;
  for (; index < count; ++index) {
    ClearExpectations();
    const TAction& action = DrawAction();
    action.Run();
    const std::string name = detail.empty() ? action.Name : action.Name + " (" + detail + ")";
    const std::string problems = Problems(index);
    if (!problems.empty()) {
      std::ostringstream before;
      for (const std::string& r : recent) before << "\n    " << r;
      ADD_FAILURE() << "seed " << seed << " (LUMIVEX_STRESS_SEED repeats it), action " << index
                    << " \"" << name << "\": " << problems
                    << "\n  the actions before it:" << before.str();
      break;
    }
    recent.push_back(std::to_string(index) + " " + name);
    if (recent.size() > 12) recent.pop_front();
  }
  std::cout << "[ stress   ] seed " << seed << ": " << index << " actions in "
            << clock.elapsed() / 1000.0 << " s, " << realTicks << " real timer ticks; loads of";
  for (const auto& [kind, times] : loads)
    std::cout << " " << Describe(kind) << ": " << times << ",";
  std::cout << " openings";
  for (const auto& [outcome, times] : openings) std::cout << " " << outcome << ": " << times << ",";
  for (const auto& [what, times] : handActions) std::cout << " " << what << ": " << times << ",";
  std::cout << std::endl;
  RecordProperty("actions", static_cast<int>(index));
  RecordProperty("seed", std::to_string(seed));
}

}  // namespace
