// A long random run over every control of the real window. After each action the window must
// show the state it holds: the point count and the zoom in their fields, saturation and
// luminance on their grid, the option groups usable, at most one automatic rotation with its
// panel the only lime one, and, now and then, a picture equal to what the core draws alone.
//
// The run is drawn from a fixed seed; LUMIVEX_STRESS_SEED replaces it and LUMIVEX_STRESS_ACTIONS
// the number of actions. A failure names the seed, the action and the actions before it. Real
// timer ticks, which come by the clock, are the one part a seed does not replay exactly.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cerrno>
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
#include <sstream>
#include <string>
#include <vector>

#include "scene/scene_state.h"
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
  };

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
    for (const char* name : TimerNames)
      QObject::connect(Control<QTimer>(name), &QTimer::timeout, [this] { ++realTicks; });
    model.Zoom = window->Scene().Zoom;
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
    expectedShapeKind = kind;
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
    const TModelFile kind = files.at(m.FileName);
    detail = std::string("loads ") + Describe(kind);
    ++loads[kind];
    const QString name = QString::fromLatin1(m.FileName);
    Click(m.ButtonName);
    model.Running = NoRotation;
    expectedShapeKind = lumivex::skPoints;
    expectLoadOptions = true;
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

  void TurnWheel(int angleDelta) {
    TImage* image = Img();
    const QPointF inside(image->width() / 2.0, image->height() / 2.0);
    QWheelEvent event(inside, image->mapToGlobal(inside), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(image, &event);
  }

  void ZoomIn() { model.Zoom += 1.0; }
  void ZoomOut() {
    if (model.Zoom > 1.0) model.Zoom -= 1.0;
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
    if (Field("EdZoom").toStdString() != lumivex::FormatFixed(scene.Zoom, 2))
      problems << "EdZoom \"" << Field("EdZoom").toStdString() << "\" for zoom " << scene.Zoom
               << "; ";
    if (scene.Zoom != model.Zoom || scene.Zoom < 1.0 || scene.Zoom != std::floor(scene.Zoom))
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
    if (expectLoadOptions &&
        (Control<QCheckBox>("CkRGB")->isChecked() || !Control<QRadioButton>("RdP")->isChecked()))
      problems << "a load left RGB on or the one-point tracer off; ";
  }

  void CheckTable(std::ostringstream& problems) const {
    const lumivex::TScene& scene = window->Scene();
    if (scene.PointCount > lumivex::MaxPoints) problems << "more points than the table holds; ";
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
    const auto* angles = Control<QComboBox>("CbAngle");
    options.AngleIndex = angles->findText(angles->currentText(), Qt::MatchExactly);
    const int different = DifferingPixels(Picture(), RenderWithCore(window->Scene(), options));
    if (different != 0)
      problems << "the picture differs from the core's in " << different << " pixels; ";
  }

  std::string Problems(long index) const {
    std::ostringstream problems;
    CheckRotations(problems);
    CheckFields(problems);
    CheckOptions(problems);
    CheckTable(problems);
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

  TModelState model;
  QStringList expectedMessages;
  std::optional<std::uint32_t> expectedPointCount;
  std::optional<lumivex::TShapeKind> expectedShapeKind;
  bool expectLoadOptions = false;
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
  std::cout << std::endl;
  RecordProperty("actions", static_cast<int>(index));
  RecordProperty("seed", std::to_string(seed));
}

}  // namespace
