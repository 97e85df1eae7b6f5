// Opening point files (by call, drop and Ctrl+O) and saving the points as any format, through the
// real window; the core's readers and writers have their own byte-exact tests.
#include "pointfiles/point_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWheelEvent>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "files/byte_sink.h"
#include "files/memory_limit.h"
#include "files/sampling.h"
#include "last_folder.h"
#include "messages.h"
#include "qt_french.h"
#include "scene/fit.h"
#include "window_fixture.h"

namespace {

using lumivex::TPoint3D;

const QString StartCaption = QStringLiteral(" Lumivex 3D - v1.3.2");

// Everything an opening that fails or is cancelled must leave as it was.
struct TWindowState {
  std::vector<TPoint3D> Table;
  double Zoom = 0;
  QString EdPts, EdZoom, Title;
  QImage Picture;
  int Timer = -1;
  bool Rgb = false, OnePoint = false, GroupsEnabled = false;
};

class StringSink : public lumivex::TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    Bytes.append(bytes);
    return true;
  }
  std::string Bytes;
};

class PointFilesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    realOpenPath = window->AskOpenPath;
    // Window shortcuts reach only the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  std::string FilePath(const QString& name) const {
    return QFile::encodeName(appDir.filePath(name)).toStdString();
  }
  std::string WriteFile(const QString& name, const QByteArray& content) const {
    WriteAppFile(name, content);
    return FilePath(name);
  }

  void OpenAndWait(const std::string& path) {
    window->OpenPointFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
    QCoreApplication::processEvents();
  }

  TWindowState State() const {
    TWindowState s;
    const lumivex::TScene& scene = window->Scene();
    s.Table.assign(scene.Points.begin(), scene.Points.begin() + scene.PointCount);
    s.Zoom = scene.Zoom;
    s.EdPts = Text("EdPts");
    s.EdZoom = Text("EdZoom");
    s.Title = window->windowTitle();
    s.Picture = Picture().copy();
    s.Timer = RunningTimer();
    s.Rgb = Control<QCheckBox>("CkRGB")->isChecked();
    s.OnePoint = Control<QRadioButton>("RdP")->isChecked();
    s.GroupsEnabled = Control<QWidget>("GrRotations")->isEnabled();
    return s;
  }

  void ExpectUnchanged(const TWindowState& before, const char* label) const {
    const TWindowState now = State();
    EXPECT_EQ(now.Table.size(), before.Table.size()) << label;
    EXPECT_TRUE(std::equal(now.Table.begin(), now.Table.end(), before.Table.begin(),
                           before.Table.end(),
                           [](const TPoint3D& a, const TPoint3D& b) {
                             return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Hue == b.Hue;
                           }))
        << label;
    EXPECT_EQ(now.Zoom, before.Zoom) << label;
    EXPECT_EQ(now.EdPts, before.EdPts) << label;
    EXPECT_EQ(now.EdZoom, before.EdZoom) << label;
    EXPECT_EQ(now.Title, before.Title) << label;
    EXPECT_EQ(DifferingPixels(now.Picture, before.Picture), 0) << label;
    EXPECT_EQ(now.Timer, before.Timer) << label;
    EXPECT_EQ(now.Rgb, before.Rgb) << label;
    EXPECT_EQ(now.OnePoint, before.OnePoint) << label;
    EXPECT_EQ(now.GroupsEnabled, before.GroupsEnabled) << label;
  }

  // A reader that waits for `release` (or a cancel) before it reads as the window would.
  void UseHeldReader() {
    window->SetPointFileReader([this](const std::string& path, lumivex::TPointTable table,
                                      const lumivex::TOpenControl& control) {
      while (!release && !control.Cancel->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (control.Cancel->load()) {
        lumivex::TOpenResult cancelled;
        cancelled.Outcome = lumivex::TOpenOutcome::Cancelled;
        return cancelled;
      }
      return lumivex::ReadPointFile(path, table, control);
    });
  }

  // Waits for the progress dialog, presses its "Annuler" and waits for the opening to end.
  void CancelInTheDialog() {
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = VisibleProgress()) != nullptr; }, 3000));
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
    QCoreApplication::processEvents();
  }

  QProgressDialog* VisibleProgress() const {
    for (QProgressDialog* d : window->findChildren<QProgressDialog*>())
      if (d->isVisible()) return d;
    return nullptr;
  }

  std::atomic<bool> release{false};
  std::function<QString()> realOpenPath;
};

TEST_F(PointFilesTest, Open_SwapsInTheFileCentredAndFittedAndDrawnAsAModelLoadDrawsIt) {
  const std::string path = WriteFile("scan.xyz", "x y z\n10 20 30\n12 24 34\n# end\n14 22 32\n");
  Control<QToolButton>("SpX90")->click();  // the start curve's turns are not the file's
  ASSERT_FALSE(window->Scene().TotalRotation.IsIdentity());
  window->PaAutoXMoinsClick();
  OpenAndWait(path);
  EXPECT_TRUE(window->Scene().TotalRotation.IsIdentity());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

  // The bounding box runs from (10, 20, 30) to (14, 24, 34): its middle (12, 22, 32) is the origin.
  const lumivex::TScene& scene = window->Scene();
  ASSERT_EQ(scene.PointCount, 3u);
  const double expected[3][3] = {{-2, -2, -2}, {0, 2, 2}, {2, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scene.Points[i].X, expected[i][0]) << i;
    EXPECT_EQ(scene.Points[i].Y, expected[i][1]) << i;
    EXPECT_EQ(scene.Points[i].Z, expected[i][2]) << i;
    EXPECT_EQ(scene.Points[i].Hue, i) << i;
  }
  const double zoom = lumivex::FitZoom(std::span(scene.Points.data(), 3), 0.0, 317, 299);
  EXPECT_EQ(scene.Zoom, zoom);
  EXPECT_EQ(Text("EdZoom"), QString::fromStdString(lumivex::FormatFixed(zoom, 2)));
  EXPECT_EQ(Text("EdPts"), "3");
  EXPECT_EQ(window->windowTitle(), StartCaption + QStringLiteral(" - scan.xyz"));
  // A file without colours comes coloured by its height.
  EXPECT_TRUE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("RdP")->isChecked());
  EXPECT_EQ(window->ColourMode(), lumivex::TColourMode::Height);
  const std::uint8_t shades[3] = {0, 255, 128};  // z -2, 2 and 0 over [-2, 2]
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.Points[i].Shade, shades[i]) << i;
  ExpectIdle();
  EXPECT_TRUE(Control<QWidget>("GrRotations")->isEnabled());
  lumivex::TDrawOptions byHeight;
  byHeight.Tracer = lumivex::tmOnePoint;
  byHeight.Colours = lumivex::TColourMode::Height;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, byHeight)), 0);
  EXPECT_EQ(LastUsedFolder(), appDir.path());

  // A shape, or a model, brings the start caption back.
  Control<QToolButton>("SpObj2")->click();
  EXPECT_EQ(window->windowTitle(), StartCaption);
  OpenAndWait(path);
  WriteAppFile("Maya.O3D", "v 1 2 3\n");
  Control<QToolButton>("SpObjet10")->click();
  EXPECT_EQ(window->windowTitle(), StartCaption);
}

// The entries of each of the scene's tables, in the order Points, ScreenPoints, Intensities.
std::array<std::size_t, 3> TableSizes(const lumivex::TScene& scene) {
  return {scene.Points.size(), scene.ScreenPoints.size(), scene.Intensities.size()};
}
constexpr std::array<std::size_t, 3> ShapeTables = {lumivex::MaxPoints, lumivex::MaxPoints,
                                                    lumivex::MaxPoints};

TEST_F(PointFilesTest, Open_MakesTablesForTheFileAndAShapeOrModelGivesThemBack) {
  const std::string two = WriteFile("two.xyz", "1 2 3\n4 5 6\n");
  const std::string withIntensities = WriteFile("three.xyz", "1 2 3 9\n4 5 6 8\n7 8 9 7\n");
  WriteAppFile("Maya.O3D", "v 1 2 3\n");
  const lumivex::TScene& scene = window->Scene();
  EXPECT_EQ(TableSizes(scene), ShapeTables);
  // Each shape that follows another keeps the tables it has.
  const TPoint3D* made = scene.Points.data();
  Control<QToolButton>("SpObj3")->click();
  EXPECT_EQ(scene.Points.data(), made);

  struct TThen {
    const char* Button;
    const char* Count;
  };
  const TThen thens[] = {{"SpObj2", "12567"}, {"SpObjet7", "800"}, {"SpObjet10", "1"}};
  for (const TThen& then : thens) {
    SCOPED_TRACE(then.Button);
    OpenAndWait(two);
    EXPECT_EQ(scene.PointCount, 2u);
    EXPECT_EQ(TableSizes(scene), (std::array<std::size_t, 3>{2, 2, 0}));
    OpenAndWait(withIntensities);
    EXPECT_EQ(TableSizes(scene), (std::array<std::size_t, 3>{3, 3, 3}));
    EXPECT_TRUE(scene.Fields.Intensity);
    Control<QToolButton>(then.Button)->click();
    EXPECT_EQ(TableSizes(scene), ShapeTables);
    EXPECT_EQ(Text("EdPts"), then.Count);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// "i 0 0" for i = 0 .. count - 1: each point's X is its index in the file.
QByteArray IndexedLines(int count) {
  QByteArray content;
  for (int i = 0; i < count; ++i) content += QByteArray::number(i) + " 0 0\n";
  return content;
}

TEST_F(PointFilesTest, Open_AFileOfMoreThanTheShapesTableComesWhole) {
  OpenAndWait(WriteFile("big.xyz", IndexedLines(200000)));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  const lumivex::TScene& scene = window->Scene();
  EXPECT_EQ(scene.PointCount, 200000u);
  EXPECT_EQ(Text("EdPts"), "200000");
  EXPECT_EQ(TableSizes(scene), (std::array<std::size_t, 3>{200000, 200000, 0}));
  EXPECT_EQ(scene.Points[199999].X + scene.CentreTaken.X, 199999.0);
  // What the window shows is what the core draws of the whole table.
  lumivex::TDrawOptions options;
  options.Tracer = lumivex::tmOnePoint;
  options.Colours = window->ColourMode();
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, options)), 0);
}

// The command line's count: past it, the file is sampled evenly and said so, with its own counts;
// the model buttons keep their first 120,000 points and their warning whatever it says.
TEST_F(PointFilesTest, Open_PastTheCountAskedForIsSampledAndSaidSo) {
  window->SetMaxPoints(1000);
  OpenAndWait(WriteFile("big.xyz", IndexedLines(200000)));
  EXPECT_EQ(messages, QStringList{QStringLiteral(
                          "Le fichier \"big.xyz\" contient 200\u202F000 points : 1\u202F000 points "
                          "répartis sur tout le fichier sont affichés.")});
  const lumivex::TScene& scene = window->Scene();
  EXPECT_EQ(scene.PointCount, 1000u);
  EXPECT_EQ(Text("EdPts"), "1000");
  EXPECT_EQ(scene.Points.size(), 1000u);
  for (std::uint32_t k = 0; k < 1000; ++k) {
    ASSERT_EQ(scene.Points[k].X + scene.CentreTaken.X,
              static_cast<double>(lumivex::SampleIndex(k, 200000, 1000)))
        << k;
  }

  messages.clear();
  QByteArray model;
  for (int i = 0; i < 130000; ++i) model += "v 1 2 3\r\n";
  WriteAppFile("Maya.O3D", model);
  Control<QToolButton>("SpObjet10")->click();
  EXPECT_EQ(messages,
            QStringList{QStringLiteral("Avertissement : 120000 / 130000 ont été chargés...")});
  EXPECT_EQ(Text("EdPts"), "120000");
  EXPECT_EQ(scene.Points.size(), lumivex::MaxPoints);
}

TEST_F(PointFilesTest, Open_FitUsesTheAngleOfTheList) {
  Control<QComboBox>("CbAngle")->setCurrentIndex(5);  // 45 degrees
  OpenAndWait(WriteFile("line.obj", "v 0 0 -1\nv 0 0 1\n"));
  const lumivex::TScene& scene = window->Scene();
  EXPECT_EQ(scene.Zoom,
            lumivex::FitZoom(std::span(scene.Points.data(), 2), 0.7853981633974483, 317, 299));
  EXPECT_NE(scene.Zoom, 1.0);
}

TEST_F(PointFilesTest, Open_EveryFailureNamesTheFileAndChangesNothing) {
  ASSERT_TRUE(QDir(appDir.path()).mkdir("folder.xyz"));
  const std::string fifo = FilePath("pipe.xyz");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct TCase {
    std::string Path;
    QString Message;
  };
  const TCase cases[] = {
      {FilePath("absent.xyz"), "Fichier \"absent.xyz\" introuvable."},
      {FilePath("folder.xyz"), "Le fichier \"folder.xyz\" n'est pas un fichier ordinaire."},
      {fifo, "Le fichier \"pipe.xyz\" n'est pas un fichier ordinaire."},
      {WriteFile("cut.ply", "ply\nformat ascii 1.0\nelement vertex 2\n"),
       "Le fichier \"cut.ply\" n'est pas un fichier PLY valide : en-tête incomplet."},
      {WriteFile("short.ply",
                 "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
                 "property float z\nend_header\n1 2 3\n"),
       "Le fichier \"short.ply\" n'est pas un fichier PLY valide : données tronquées."},
      {WriteFile("old.pcd", "VERSION 0.5\nFIELDS x y z\n"),
       "Le fichier \"old.pcd\" n'est pas un fichier PCD valide : ligne VERSION invalide."},
      {WriteFile("short.pcd",
                 "VERSION .7\nFIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\nWIDTH 2\n"
                 "HEIGHT 1\nPOINTS 2\nDATA binary\n123456789012"),
       "Le fichier \"short.pcd\" n'est pas un fichier PCD valide : données tronquées."},
      {WriteFile("empty.csv", "x;y;z\n# nothing\n"),
       "Le fichier \"empty.csv\" ne contient aucun point."},
  };
  // Something other than the start, so that a change would show.
  Control<QToolButton>("SpObj3")->click();
  Control<QRadioButton>("Rd4P")->setChecked(true);
  for (const TCase& c : cases) {
    messages.clear();
    const TWindowState before = State();
    OpenAndWait(c.Path);
    EXPECT_EQ(messages, QStringList{c.Message}) << c.Path;
    ExpectUnchanged(before, c.Path.c_str());
  }
}

// The settings' MaxPoints, when the command line gives none; one out of its range is the default.
TEST_F(PointFilesTest, Open_TheSettingsCountHoldsUnlessTheCommandLineGivesOne) {
  const std::string path = WriteFile("scan.xyz", IndexedLines(2000));
  struct TCase {
    const char* Setting;  // nothing: no key
    std::uint32_t Stored;
  };
  const TCase cases[] = {
      {nullptr, 2000},      {"1500", 1500},       {"1", 1},        {"0", 2000},    {"-5", 2000},
      {"4294967295", 2000}, {"4294967296", 2000}, {"mille", 2000}, {" 700 ", 700},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Setting == nullptr ? "no key" : c.Setting);
    QSettings store(QStringLiteral("lumivex3d"), QStringLiteral("lumivex3d"));
    if (c.Setting == nullptr)
      store.remove(QStringLiteral("MaxPoints"));
    else
      store.setValue(QStringLiteral("MaxPoints"), QString::fromLatin1(c.Setting));
    store.sync();
    OpenAndWait(path);
    EXPECT_EQ(window->Scene().PointCount, c.Stored);
  }
  // The command line wins, below the settings' count and above it.
  QSettings(QStringLiteral("lumivex3d"), QStringLiteral("lumivex3d"))
      .setValue(QStringLiteral("MaxPoints"), QStringLiteral("1500"));
  for (const std::uint32_t asked : {100u, 5000u}) {
    window->SetMaxPoints(asked);
    OpenAndWait(path);
    EXPECT_EQ(window->Scene().PointCount, std::min(asked, 2000u)) << asked;
  }
  QSettings(QStringLiteral("lumivex3d"), QStringLiteral("lumivex3d"))
      .remove(QStringLiteral("MaxPoints"));
}

// The memory available to the process, half of it for the tables beside the one shown.
TEST_F(PointFilesTest, Open_TakesWhatHalfTheMemoryHoldsBesideTheTableShown) {
  const std::string path = WriteFile("scan.xyz", IndexedLines(200));
  const auto available = [this](std::uint64_t bytes) {
    window->MemorySources = {[bytes] { return bytes; }, {}, {}};
  };
  // The shown table is a shape's: room for 50 more points.
  available(2 * lumivex::BytesPerPoint * (lumivex::MaxPoints + 50));
  OpenAndWait(path);
  EXPECT_EQ(window->Scene().PointCount, 50u);
  EXPECT_EQ(messages, QStringList{QStringLiteral(
                          "Le fichier \"scan.xyz\" contient 200 points : 50 points répartis sur "
                          "tout le fichier sont affichés.")});
  // Beside the 50 entries shown now, the same memory holds the whole file.
  messages.clear();
  OpenAndWait(path);
  EXPECT_EQ(window->Scene().PointCount, 200u);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // The smallest of the sources counts.
  window->MemorySources = {[] { return std::uint64_t{1} << 40; },
                           [] { return 2 * lumivex::BytesPerPoint * (200 + 10); },
                           [] { return std::uint64_t{1} << 41; }};
  OpenAndWait(path);
  EXPECT_EQ(window->Scene().PointCount, 10u);
}

// No room for even one point beside the table shown: refused before reading, nothing changes.
TEST_F(PointFilesTest, Open_ThatCannotBeHeldIsRefusedBeforeReading) {
  std::atomic<int> reads{0};
  window->SetPointFileReader([&reads](const std::string& path, lumivex::TPointTable table,
                                      const lumivex::TOpenControl& control) {
    ++reads;
    return lumivex::ReadPointFile(path, table, control);
  });
  window->MemorySources = {[] { return 2 * lumivex::BytesPerPoint * lumivex::MaxPoints; }, {}, {}};
  const std::string path = WriteFile("huge.xyz", IndexedLines(10));
  const TWindowState before = State();
  OpenAndWait(path);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en ouverture du fichier \"huge.xyz\".")});
  EXPECT_EQ(reasons, QStringList{QStringLiteral("Mémoire insuffisante.")});
  EXPECT_EQ(reads, 0);
  ExpectUnchanged(before, "refused");
  EXPECT_EQ(window->windowTitle(), StartCaption);
  EXPECT_TRUE(Control<QWidget>("GrRotations")->isEnabled());

  // With room for one point more, it opens, sampled to that point.
  messages.clear();
  window->MemorySources = {
      [] { return 2 * lumivex::BytesPerPoint * (lumivex::MaxPoints + 1); }, {}, {}};
  OpenAndWait(path);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(window->Scene().PointCount, 1u);
}

// The tables could not be had once the file was counted: the same words, nothing changes.
TEST_F(PointFilesTest, Open_WhoseTablesCannotBeHadChangesNothing) {
  window->SetPointFileReader([](const std::string& path, lumivex::TPointTable table,
                                const lumivex::TOpenControl& control) {
    lumivex::TOpenControl refusing = control;
    refusing.MakeTable = [](std::uint32_t, bool) -> std::optional<lumivex::TPointTable> {
      return std::nullopt;
    };
    return lumivex::ReadPointFile(path, table, refusing);
  });
  const std::string path = WriteFile("scan.ply",
                                     "ply\nformat ascii 1.0\nelement vertex 1\n"
                                     "property float x\nproperty float y\n"
                                     "property float z\nend_header\n1 2 3\n");
  const TWindowState before = State();
  OpenAndWait(path);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en ouverture du fichier \"scan.ply\".")});
  EXPECT_EQ(reasons, QStringList{QStringLiteral("Mémoire insuffisante.")});
  ExpectUnchanged(before, "no memory");
}

TEST_F(PointFilesTest, Open_SlowReadTakesNoInputShowsProgressAndCancelGivesEverythingBack) {
  UseHeldReader();
  const std::string path = WriteFile("slow.xyz", "1 2 3\n4 5 6\n");
  const TWindowState before = State();
  window->OpenPointFile(path);
  ASSERT_TRUE(window->IsOpening());
  // No dialog at first; clicks, keys and shortcuts do nothing meanwhile.
  EXPECT_EQ(VisibleProgress(), nullptr);
  QTest::mouseClick(Control<QToolButton>("SpObj2"), Qt::LeftButton);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::mouseClick(Control<QWidget>("PaAutoXMoins"), Qt::LeftButton);
  EXPECT_TRUE(messages.isEmpty());
  QProgressDialog* progress = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = VisibleProgress()) != nullptr; }, 3000));
  QPushButton* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("Annuler"));
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(VisibleProgress(), nullptr);
  ExpectUnchanged(before, "cancelled");
  // The window takes input again.
  Control<QToolButton>("SpObj2")->click();
  EXPECT_EQ(Text("EdPts"), "12567");
}

TEST_F(PointFilesTest, Open_CancelAfterTheReadHasEndedStillGivesEverythingBack) {
  std::atomic<bool> readEnded{false};
  window->SetPointFileReader([&](const std::string& path, lumivex::TPointTable table,
                                 const lumivex::TOpenControl& control) {
    const lumivex::TOpenResult result = lumivex::ReadPointFile(path, table, control);
    readEnded = true;
    return result;
  });
  const std::string path = WriteFile("quick.xyz", "1 2 3\n4 5 6\n");
  const TWindowState before = State();
  window->OpenPointFile(path);
  // The read is over on the worker, the window has not yet heard of it.
  while (!readEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  window->CancelOpening();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty());
  ExpectUnchanged(before, "cancelled after the read");

  // A cancel with no opening under way leaves the next one alone.
  window->CancelOpening();
  OpenAndWait(path);
  EXPECT_EQ(window->Scene().PointCount, 2u);
}

// One "Annuler" is about that opening only: the flag it raised must not cancel the next one.
TEST_F(PointFilesTest, Open_AfterACancelTheNextOpeningLoads) {
  UseHeldReader();
  const std::string path = WriteFile("again.xyz", "1 2 3\n4 5 6\n");
  window->OpenPointFile(path);
  ASSERT_NO_FATAL_FAILURE(CancelInTheDialog());
  ASSERT_EQ(window->Scene().PointCount, 6284u);

  release = true;
  OpenAndWait(path);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(window->Scene().PointCount, 2u);
  EXPECT_EQ(window->windowTitle(), StartCaption + QStringLiteral(" - again.xyz"));
}

// The user said no while the worker was finishing: a read that still came back Loaded is
// dropped all the same.
TEST_F(PointFilesTest, Open_ACancelThatCrossesTheEndOfTheReadKeepsTheOldTable) {
  window->SetPointFileReader([this](const std::string& path, lumivex::TPointTable table,
                                    const lumivex::TOpenControl& control) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lumivex::TOpenControl deaf;  // reads to the end whatever the flag says
    deaf.Progress = control.Progress;
    return lumivex::ReadPointFile(path, table, deaf);
  });
  const std::string path = WriteFile("late.xyz", "1 2 3\n4 5 6\n");
  const TWindowState before = State();
  window->OpenPointFile(path);
  QProgressDialog* progress = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = VisibleProgress()) != nullptr; }, 3000));
  QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  ExpectUnchanged(before, "cancelled at the end");
}

TEST_F(PointFilesTest, Open_TheWheelDoesNotReachThePictureDuringAnOpening) {
  auto turn = [&](int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF inside(100, 100);
    QWheelEvent event(inside, Img()->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Img(), &event);
  };
  UseHeldReader();
  const double zoom = window->Scene().Zoom;
  window->OpenPointFile(WriteFile("wheel.xyz", "1 2 3\n4 5 6\n"));
  ASSERT_TRUE(window->IsOpening());
  // The plain wheel steps the zoom, Ctrl + wheel scales it: neither may come through.
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    turn(120, modifiers);
    turn(-240, modifiers);
  }
  EXPECT_EQ(window->Scene().Zoom, zoom);
  EXPECT_EQ(Text("EdZoom"), "200.00");
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  // The same turn reaches it once the opening is over, so the one above was really dropped.
  const double opened = window->Scene().Zoom;
  turn(120, Qt::NoModifier);
  EXPECT_EQ(window->Scene().Zoom, opened + 1);
}

TEST_F(PointFilesTest, Open_RotationGoesOnThroughAFailureAndTheReadAndStopsAtTheSwap) {
  window->PaAutoZPlusClick();
  // A failure leaves it running.
  OpenAndWait(FilePath("absent.xyz"));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(RunningTimer(), 6);
  EXPECT_EQ(LimePanels(), 1u << 6);
  UseHeldReader();
  const double x0 = window->Scene().Points[1].X;
  window->OpenPointFile(WriteFile("turn.xyz", "1 2 3\n4 5 6\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Scene().Points[1].X != x0; }, 3000));
  EXPECT_EQ(RunningTimer(), 6);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  ExpectIdle();
  EXPECT_EQ(window->Scene().PointCount, 2u);
}

// Closing the window while the progress dialog shows: the user wants out, so the opening is
// cancelled (the reader is told) and the window closes at once.
TEST_F(PointFilesTest, Close_DuringAnOpeningCancelsItAndClosesTheWindow) {
  std::atomic<bool> readerSawCancel{false};
  window->SetPointFileReader(
      [&](const std::string&, lumivex::TPointTable, const lumivex::TOpenControl& control) {
        while (!control.Cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        readerSawCancel = true;
        lumivex::TOpenResult cancelled;
        cancelled.Outcome = lumivex::TOpenOutcome::Cancelled;
        return cancelled;
      });
  window->OpenPointFile(WriteFile("closed.xyz", "1 2 3\n4 5 6\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleProgress() != nullptr; }, 3000));
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return readerSawCancel.load(); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(VisibleProgress(), nullptr);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(PointFilesTest, Drop_OfOneLocalFileOpensItByTheBytesOfItsName) {
  // "café.xyz" in Latin-1: no valid UTF-8, so only the bytes name it.
  const std::string path = QFile::encodeName(appDir.path()).toStdString() + "/caf\xe9.xyz";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "1 1 1\n3 3 3\n", 12), 12);
  ::close(fd);

  const QByteArray encodedPath = QByteArray::fromStdString(path).toPercentEncoding("/");
  const QUrl url = QUrl::fromEncoded("file://" + encodedPath, QUrl::StrictMode);

  auto drop = [&](const QList<QUrl>& urls) { return Drop(urls, QPoint(300, 300)); };
  // Two files, or a file that is not local, are no opening: not even one named on another host
  // by a path that a local file has.
  const QUrl otherHost = QUrl::fromEncoded("file://otherhost" + encodedPath, QUrl::StrictMode);
  ASSERT_EQ(otherHost.host(), QStringLiteral("otherhost"));
  // A NUL in the name: the system would read the file its bytes before the NUL name, while the
  // title showed the name after it. That shorter name is a point file here, so opening it would
  // show.
  const std::string beforeNul = WriteFile(QStringLiteral("x"), "2 2 2\n5 5 5\n");
  const QUrl throughNul =
      QUrl::fromEncoded("file://" + QByteArray::fromStdString(beforeNul).toPercentEncoding("/") +
                            "%00/../../../etc/hostname.xyz",
                        QUrl::StrictMode);
  ASSERT_TRUE(throughNul.isValid() && throughNul.isLocalFile());
  const std::pair<const char*, QList<QUrl>> refused[] = {
      {"two files", {url, url}},
      {"https", {QUrl(QStringLiteral("https://example.org/a.xyz"))}},
      {"another host", {otherHost}},
      {"a NUL in the name", {throughNul}},
  };
  const QString title = window->windowTitle();
  for (const auto& [label, urls] : refused) {
    EXPECT_FALSE(drop(urls)) << label;
    EXPECT_FALSE(window->IsOpening()) << label;
    EXPECT_EQ(window->windowTitle(), title) << label;
  }

  EXPECT_TRUE(drop({url}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(window->Scene().PointCount, 2u);
  EXPECT_EQ(window->Scene().Points[1].X, 1.0);
  EXPECT_TRUE(window->windowTitle().startsWith(StartCaption + QStringLiteral(" - caf")));
  // QTemporaryDir removes by text names, which cannot spell this one.
  EXPECT_EQ(::unlink(path.c_str()), 0);
}

TEST_F(PointFilesTest, CtrlO_OpensWhatTheDialogGivesAndTheDialogIsQtsStartingInTheLastFolder) {
  const std::string path = WriteFile("keys.obj", "v 1 2 3\nv 3 2 1\n");
  QStringList asked;
  window->AskOpenPath = [&] {
    asked << QStringLiteral("open");
    return QFile::decodeName(QByteArray::fromStdString(path));
  };
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  EXPECT_EQ(window->Scene().PointCount, 2u);
  EXPECT_EQ(window->OpenAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(window->SaveAsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

  // The real dialog: its title, its filters and the folder last used.
  window->AskOpenPath = realOpenPath;
  QString title, folder;
  QStringList filters;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    title = dialog->windowTitle();
    folder = dialog->directory().absolutePath();
    filters = dialog->nameFilters();
    dialog->reject();
  });
  window->OpenAction()->trigger();
  EXPECT_EQ(title, QStringLiteral("Ouvrir un fichier de points"));
  EXPECT_EQ(folder, QDir(appDir.path()).absolutePath());
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Fichiers de points (*.o3d *.O3D *.obj *.xyz "
                                                 "*.txt *.csv *.ply *.pcd)"),
                                  QStringLiteral("Tous les fichiers (*)")}));
  EXPECT_FALSE(window->IsOpening());
}

TEST_F(PointFilesTest, SaveAs_WritesTheFormatOfTheExtensionElseOfTheFilter) {
  using lumivex::TPointFormat;
  window->SpRotXMoinsClick();  // the turned points are saved
  const lumivex::TScene& scene = window->Scene();
  const std::span<const TPoint3D> points(scene.Points.data(), scene.PointCount);
  struct TCase {
    const char* Name;
    TPointFormat Filter;
    TPointFormat Written;
  };
  const TCase cases[] = {
      {"a.ply", TPointFormat::O3d, TPointFormat::Ply},
      {"a.CSV", TPointFormat::O3d, TPointFormat::Csv},
      {"a.obj", TPointFormat::Ply, TPointFormat::Obj},
      {"a.xyz", TPointFormat::O3d, TPointFormat::Xyz},
      {"a.txt", TPointFormat::O3d, TPointFormat::Txt},
      {"a.o3d", TPointFormat::Ply, TPointFormat::O3d},
      {"plain", TPointFormat::Csv, TPointFormat::Csv},
      {"a.dat", TPointFormat::Ply, TPointFormat::Ply},
      {"a.pcd", TPointFormat::O3d, TPointFormat::Pcd},
      {"pcd", TPointFormat::Pcd, TPointFormat::Pcd},
  };
  for (const TCase& c : cases) {
    messages.clear();
    const QString path = appDir.filePath(QString::fromLatin1(c.Name));
    window->AskSavePath = [&] { return TWdMain::TSaveChoice{path, c.Filter}; };
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    StringSink expected;
    ASSERT_TRUE(lumivex::WritePointFile(expected, points, c.Written));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name;
    EXPECT_TRUE(file.readAll().toStdString() == expected.Bytes) << c.Name;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Points sauvés dans le fichier : \"") + path +
                                    QStringLiteral("\"\n\r6\u202F284 points sauvegardés.")})
        << c.Name;
  }
  // .o3d is exactly what "Sauve Data" writes.
  window->SpSauveClick();
  QFile saved(appDir.filePath("Objet.O3D")), savedAs(appDir.filePath("a.o3d"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && savedAs.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), savedAs.readAll());

  messages.clear();
  window->AskSavePath = [&] {
    return TWdMain::TSaveChoice{appDir.filePath("no/such/folder.xyz"), TPointFormat::Xyz};
  };
  window->SaveAsAction()->trigger();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en sauvegarde des données.")});
  window->AskSavePath = [] { return TWdMain::TSaveChoice{}; };  // the dialog cancelled
  messages.clear();
  window->SaveAsAction()->trigger();
  EXPECT_TRUE(messages.isEmpty());
}

// A scan in real-world coordinates opens centred, and saves as it came: the centre that the
// opening took away goes back on; a shape made afterwards is saved as it stands.
TEST_F(PointFilesTest, SaveAs_WritesAnOpenedFileInItsOwnCoordinatesAndAShapeAsItIs) {
  const QByteArray lines =
      "651000.500000 6862000.250000 10.000000\n651010.500000 6862004.250000 14.000000\n"
      "651002.000000 6862001.000000 11.500000\n";
  OpenAndWait(WriteFile("terrain.xyz", lines));
  ASSERT_EQ(window->Scene().PointCount, 3u);
  EXPECT_EQ(window->Scene().Points[0].X, -5.0);  // shown centred
  const auto saveAs = [&](const char* name) {
    const QString path = appDir.filePath(QString::fromLatin1(name));
    window->AskSavePath = [path] { return TWdMain::TSaveChoice{path, lumivex::TPointFormat::Xyz}; };
    window->SavePointsAs();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
  };
  EXPECT_EQ(saveAs("again.xyz"), lines);

  window->SpObj2Click();
  const lumivex::TScene& scene = window->Scene();
  StringSink expected;
  ASSERT_TRUE(lumivex::WritePointFile(
      expected, std::span<const TPoint3D>(scene.Points.data(), scene.PointCount),
      lumivex::TPointFormat::Xyz));
  EXPECT_TRUE(saveAs("knot.xyz").toStdString() == expected.Bytes);
}

TEST_F(PointFilesTest, SaveAs_RemembersTheFolderItWroteIntoForTheNextDialog) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  RememberFolderOf(elsewhere.filePath(QStringLiteral("before.xyz")));
  ASSERT_TRUE(QDir(appDir.path()).mkdir(QStringLiteral("saved")));
  const QString folder = appDir.filePath(QStringLiteral("saved"));
  window->AskSavePath = [&] {
    return TWdMain::TSaveChoice{folder + QStringLiteral("/points.xyz"), lumivex::TPointFormat::Xyz};
  };
  window->SaveAsAction()->trigger();
  ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/points.xyz")));
  EXPECT_EQ(LastUsedFolder(), folder);

  // The next dialog, Qt's own, starts there.
  window->AskOpenPath = realOpenPath;
  QString opened;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened = dialog->directory().absolutePath();
    dialog->reject();
  });
  window->OpenAction()->trigger();
  EXPECT_EQ(opened, QDir(folder).absolutePath());
}

// A name typed without extension into a real save dialog: the dialog itself gives it the chosen
// filter's extension, so its own question about replacing a file sees the name that is written.
TEST_F(PointFilesTest, SaveDialogs_ANameWithoutExtensionGetsTheFiltersOneBeforeTheReplaceQuestion) {
  struct TCase {
    const char* Action;
    const char* Filter;  // chosen in the dialog's list, as the user would
    const char* Suffix;  // the one the dialog gives a name without extension
  };
  const TCase cases[] = {
      {"AcEnregistrerImage", "Images PNG (*.png)", "png"},
      {"AcEnregistrerImage", "Images JPEG (*.jpg *.jpeg)", "jpg"},
      {"AcEnregistrerImage", "Images BMP (*.bmp)", "bmp"},
      {"AcSauverSous", "Points O3D (*.o3d)", "o3d"},
      {"AcSauverSous", "Points OBJ (*.obj)", "obj"},
      {"AcSauverSous", "Points XYZ (*.xyz)", "xyz"},
      {"AcSauverSous", "Points texte (*.txt)", "txt"},
      {"AcSauverSous", "Points CSV (*.csv)", "csv"},
      {"AcSauverSous", "Points PLY (*.ply)", "ply"},
      {"AcSauverSous", "Points PCD (*.pcd)", "pcd"},
  };
  RememberFolderOf(appDir.filePath(QStringLiteral("start")));
  for (const TCase& c : cases) {
    const QString suffix = QString::fromLatin1(c.Suffix);
    const QString precious = appDir.filePath(QStringLiteral("precious.") + suffix);
    const QString fresh = appDir.filePath(QStringLiteral("fresh.") + suffix);
    WriteAppFile(QFileInfo(precious).fileName(), "keep me");
    QString defaultSuffix;
    QStringList questions;
    bool stillOpenAfterNo = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (list == nullptr || name == nullptr) return dialog->reject();
      // Down the list from its first filter, as the keyboard picks one.
      list->setFocus();
      while (list->currentIndex() < list->findText(QString::fromLatin1(c.Filter)))
        QTest::keyClick(list, Qt::Key_Down);
      defaultSuffix = dialog->defaultSuffix();
      // Typed with the focus in the name field, as the dialog then follows the name in its list
      // of files; accepted as by its "Enregistrer", without the completer's list in between.
      const auto typeAndAccept = [&](const QString& typed) {
        dialog->activateWindow();
        (void)QTest::qWaitForWindowActive(dialog);
        name->setFocus();
        name->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
      };
      // Each question is a modal box of its own, answered "Non" from the event loop it runs.
      QTimer answer;
      answer.setInterval(10);
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->button(QMessageBox::No) == nullptr) return;
        questions << box->text();
        box->button(QMessageBox::No)->click();
      });
      answer.start();
      typeAndAccept(QStringLiteral("precious"));
      stillOpenAfterNo = dialog->isVisible();
      if (stillOpenAfterNo) typeAndAccept(QStringLiteral("fresh"));
      if (dialog->isVisible()) dialog->reject();
    });
    Control<QAction>(c.Action)->trigger();
    EXPECT_EQ(defaultSuffix, suffix) << c.Filter;
    EXPECT_EQ(questions.size(), 1) << c.Filter << ": " << questions.join('|').toStdString();
    EXPECT_TRUE(!questions.isEmpty() && questions.first().contains(QFileInfo(precious).fileName()))
        << c.Filter << ": asked " << questions.join('|').toStdString();
    EXPECT_TRUE(stillOpenAfterNo) << c.Filter;
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.Filter;
    EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << c.Filter;
    EXPECT_TRUE(QFileInfo::exists(fresh)) << c.Filter;
    EXPECT_FALSE(QFileInfo::exists(appDir.filePath(QStringLiteral("precious")))) << c.Filter;
    EXPECT_FALSE(QFileInfo::exists(appDir.filePath(QStringLiteral("fresh")))) << c.Filter;
  }
}

// Each fault of a PCD file has its own words, after the file's name as the PLY faults have.
TEST(OpenFailureMessage, NamesEachFaultOfAPcdFile) {
  using lumivex::TPcdFault;
  const std::pair<TPcdFault, const char*> cases[] = {
      {TPcdFault::BadVersion, "ligne VERSION invalide"},
      {TPcdFault::InconsistentFields, "lignes FIELDS, SIZE, TYPE et COUNT incohérentes"},
      {TPcdFault::MissingCoordinate, "champ x, y ou z absent"},
      {TPcdFault::BadData, "ligne DATA invalide"},
      {TPcdFault::BadPointCount, "nombre de points incohérent"},
      {TPcdFault::BadCompressed, "données compressées invalides"},
      {TPcdFault::TruncatedBody, "données tronquées"},
  };
  for (const auto& [fault, text] : cases) {
    lumivex::TOpenResult result;
    result.Outcome = lumivex::TOpenOutcome::InvalidPcd;
    result.PcdFault = fault;
    EXPECT_EQ(OpenPointFileFailureMessage(result, QStringLiteral("scan.pcd"), false),
              QStringLiteral("Le fichier \"scan.pcd\" n'est pas un fichier PCD valide : ") +
                  QString::fromUtf8(text) + QStringLiteral("."));
  }
}

TEST(QtFrench, TheToolkitsDialogsSpeakFrench) {
  QTranslator translator;
  ASSERT_TRUE(InstallQtFrench(translator)) << "qt6-translations-l10n gives qtbase_fr";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Ouvrir"));
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
