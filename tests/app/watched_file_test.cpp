// « Suivre le fichier » through the real window: each new version of the opened file is shown
// where the set stands, with the view as the user left it; a read that does not load marks the
// title; an opening by the user ends the watch.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "files/safe_writer.h"
#include "files/watched_points.h"
#include "held_writes.h"
#include "scene/rotation_matrix.h"
#include "window_fixture.h"

namespace {

using lumivex::TPoint3D;

const QString StartCaption = QStringLiteral(" Lumivex 3D - v1.3.2");
const QString Incomplete = QStringLiteral(" (lecture incomplète)");

// `count` points of a cloud off the origin, moved by `shift` along X; with colours, as bytes.
QByteArray Cloud(int count, double shift = 0.0, bool colours = false) {
  QByteArray text;
  for (int i = 0; i < count; ++i) {
    const double k = i;
    // QByteArray::number keeps six significant digits, so the text holds rounded values: for k = 1
    // and no shift, X is 40 + 20 sin(0.7) = 52.88435..., written as 52.8844.
    text += QByteArray::number(40.0 + 20.0 * std::sin(k * 0.7) + shift) + ' ' +
            QByteArray::number(-10.0 + 15.0 * std::cos(k * 0.3)) + ' ' +
            QByteArray::number(5.0 + 0.5 * k);
    // The red byte goes round from 0 to 255 with the line number; green and blue stay at 40 and
    // 200.
    if (colours) text += ' ' + QByteArray::number(i % 256) + " 40 200";
    text += '\n';
  }
  return text;
}

// The file's points as read, before anything is taken from them.
std::vector<TPoint3D> CloudPoints(int count, double shift = 0.0) {
  std::vector<TPoint3D> points;
  for (int i = 0; i < count; ++i) {
    const double k = i;
    // The numbers go through the same text as in Cloud() and back, so they carry the same rounding
    // as the file and can be compared exactly. The two formulas must stay alike.
    points.push_back({QByteArray::number(40.0 + 20.0 * std::sin(k * 0.7) + shift).toDouble(),
                      QByteArray::number(-10.0 + 15.0 * std::cos(k * 0.3)).toDouble(),
                      QByteArray::number(5.0 + 0.5 * k).toDouble(), i % lumivex::HueCycle});
  }
  return points;
}

class WatchedFileTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QAction* Suivre() const { return Control<QAction>("AcSuivre"); }
  std::string FilePath(const char* name = "points.xyz") const {
    return QFile::encodeName(appDir.filePath(QString::fromLatin1(name))).toStdString();
  }
  void Write(const QByteArray& content, const char* name = "points.xyz") const {
    WriteAppFile(QString::fromLatin1(name), content);
  }
  // Puts the content together under another name and moves it over the watched file, which is then
  // a different file under the same path.
  void WriteByRename(const QByteArray& content) const {
    // An ASSERT that fails in a helper returns from that helper alone; this wrapper, here and in
    // the tests, makes the caller stop as well.
    ASSERT_NO_FATAL_FAILURE(Write(content, "points.xyz.new"));
    ASSERT_EQ(std::rename(FilePath("points.xyz.new").c_str(), FilePath().c_str()), 0);
  }
  // Serves for openings that fail too: it waits for the end of the opening, not for its success,
  // then lets the events already queued run.
  void OpenAndWait(const std::string& path) {
    window->OpenPointFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
    QCoreApplication::processEvents();
  }
  // Opens the file and chooses « Suivre le fichier »; returns once its first read is in.
  void OpenAndWatch(const QByteArray& content) {
    ASSERT_NO_FATAL_FAILURE(Write(content));
    ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath()));
    ASSERT_TRUE(Suivre()->isEnabled());
    // Taken before the trigger. The file has not changed since the opening, so the count could not
    // tell that the watched read is in; the address does.
    const TPoint3D* opened = window->Scene().Points.data();
    Suivre()->trigger();
    ASSERT_TRUE(window->IsWatching());
    // Every read comes in tables of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Scene().Points.data() != opened; }, 5000));
  }
  // Returns at once if the count is already there, so a test must give each version it waits for a
  // count different from the one shown.
  bool WaitForCount(std::uint32_t count) const {
    return QTest::qWaitFor([&] { return window->Scene().PointCount == count; }, 5000);
  }
  bool ProgressShown() const {
    for (const QProgressDialog* d : window->findChildren<QProgressDialog*>())
      if (d->isVisible()) return true;
    return false;
  }
  // Waits for `release` before reading the watched file, and says whether it saw a cancel;
  // other files are read at once.
  void UseHeldReader() {
    // Stands in for the window's reader, which runs off the main thread while the test goes on,
    // hence the atomics it shares with the test. It counts the reads of the watched file, the
    // user's opening included, then polls every 2 ms until it is released or cancelled.
    window->SetPointFileReader([this](const std::string& path, lumivex::TPointTable table,
                                      const lumivex::TOpenControl& control) {
      if (path == FilePath()) {
        ++heldReads;
        while (!release) {
          if (control.Cancel->load()) {
            sawCancel = true;
            lumivex::TOpenResult cancelled;
            cancelled.Outcome = lumivex::TOpenOutcome::Cancelled;
            return cancelled;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      return lumivex::ReadPointFile(path, table, control);
    });
  }

  // True at first, so that the opening before the watch goes through. A test sets it to false just
  // before the read it wants to hold.
  std::atomic<bool> release{true};
  // A member: a save it holds may outlive a test that failed, until the window goes.
  THeldWrites held;
  std::atomic<bool> sawCancel{false};
  std::atomic<int> heldReads{0};
};

TEST_F(WatchedFileTest, TheEntryIsThereOnlyWhileTheTableHoldsAnOpenedFile) {
  EXPECT_EQ(Suivre()->text(), QStringLiteral("Suivre le fichier"));
  EXPECT_TRUE(Suivre()->isCheckable());
  EXPECT_FALSE(Suivre()->isEnabled());  // the start curve
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(10)));
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath()));
  EXPECT_TRUE(Suivre()->isEnabled());
  EXPECT_FALSE(Suivre()->isChecked());
  EXPECT_FALSE(window->IsWatching());
  // A shape button fills the table with something other than an opened file, so there is nothing
  // left to follow.
  Control<QToolButton>("SpObj2")->click();
  EXPECT_FALSE(Suivre()->isEnabled());
  // An opening that fails leaves the table, and the entry, as they were.
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath("missing.xyz")));
  EXPECT_FALSE(Suivre()->isEnabled());
}

// The same file read again is the same picture; a new version is shown where the set stands,
// and nothing of the view changes.
TEST_F(WatchedFileTest, EachNewVersionIsShownWhereTheSetStandsWithTheViewKept) {
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(60)));
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath()));
  // Rotation, zoom, colour and tracer settings are all moved before the watch starts, so that a
  // read that reset one of them would show below.
  Control<QToolButton>("SpRotXMoins")->click();
  Control<QToolButton>("SpY90")->click();
  Control<QToolButton>("SpPlus")->click();
  Control<QAction>("AcZoomAvant")->trigger();
  Control<QCheckBox>("CkRGB")->setChecked(false);
  Control<QRadioButton>("Rd4P")->setChecked(true);
  Control<QAction>("AcTeintes")->trigger();
  // A copy, not a reference: the scene in the window is about to change, and its centre, rotation,
  // zoom and pan are needed as they were.
  const lumivex::TScene before = window->Scene();
  const QImage picture = Picture().copy();
  const QString zoom = Text("EdZoom");
  const QString title = window->windowTitle();
  ASSERT_EQ(title, StartCaption + QStringLiteral(" - points.xyz"));

  const TPoint3D* opened = window->Scene().Points.data();
  Suivre()->trigger();
  EXPECT_TRUE(Suivre()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Scene().Points.data() != opened; }, 5000));
  EXPECT_EQ(DifferingPixels(Picture(), picture), 0);

  // Both the count and the place change. Had the set been centred afresh, the shift of 6 along X
  // would be lost; the comparison below shows that it is kept.
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(75, 6.0)));
  ASSERT_TRUE(WaitForCount(75));
  const lumivex::TScene& scene = window->Scene();
  std::vector<TPoint3D> expected = CloudPoints(75, 6.0);
  // The raw points get the centre taken at the opening and the rotation made since, not a centre
  // of their own. As text and preparation are the same as the window's, the coordinates are
  // compared for equality, without a tolerance.
  lumivex::PrepareWatchedPoints(expected, before.CentreTaken, before.TotalRotation);
  for (std::uint32_t i = 0; i < 75; ++i) {
    ASSERT_EQ(scene.Points[i].X, expected[i].X) << i;
    ASSERT_EQ(scene.Points[i].Y, expected[i].Y) << i;
    ASSERT_EQ(scene.Points[i].Z, expected[i].Z) << i;
  }
  EXPECT_EQ(Text("EdPts"), QStringLiteral("75"));
  EXPECT_EQ(scene.Zoom, before.Zoom);
  EXPECT_EQ(Text("EdZoom"), zoom);
  EXPECT_EQ(scene.TotalRotation, before.TotalRotation);
  EXPECT_EQ(scene.Pan, before.Pan);
  EXPECT_EQ(scene.View, before.View);
  EXPECT_FALSE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("Rd4P")->isChecked());
  EXPECT_EQ(window->ColourMode(), lumivex::TColourMode::Hues);
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  lumivex::TDrawOptions options;
  options.Rgb = false;
  options.Tracer = lumivex::tmFourPoints;
  // The picture is drawn a second time from the scene alone, with the options the user had set,
  // and must match to the pixel.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, options)), 0);
}

TEST_F(WatchedFileTest, ARunningRotationAndTheInputGoOnThroughAWatchedRead) {
  UseHeldReader();
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(30)));
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath()));
  // The opening itself was the first read through the held reader, so the watched one below is
  // number 2.
  ASSERT_EQ(heldReads, 1);
  window->PaAutoYPlusClick();
  const int running = RunningTimer();
  ASSERT_GE(running, 0);

  // Must come before the trigger, or the watched read could run to its end before the checks on
  // input and dialog.
  release = false;
  Suivre()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return heldReads == 2; }, 5000));
  // While the watched read runs, the window takes input and shows no dialog.
  const QString zoom = Text("EdZoom");
  QTest::mouseClick(Control<QToolButton>("SpPlus"), Qt::LeftButton);
  EXPECT_NE(Text("EdZoom"), zoom);
  // Leaves 700 ms for a dialog that comes up after a delay.
  QTest::qWait(700);
  EXPECT_FALSE(ProgressShown());
  release = true;

  ASSERT_NO_FATAL_FAILURE(WriteByRename(Cloud(44)));
  ASSERT_TRUE(WaitForCount(44));
  // The same timer is still running: the new points did not stop the rotation and start it again.
  EXPECT_EQ(RunningTimer(), running);
  EXPECT_TRUE(Control<QWidget>("GrRotations")->isEnabled());
}

TEST_F(WatchedFileTest, ARenameOverTheFileIsShownAsAWriteInPlaceIs) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(20)));
  ASSERT_NO_FATAL_FAILURE(WriteByRename(Cloud(21)));
  ASSERT_TRUE(WaitForCount(21));
  ASSERT_NO_FATAL_FAILURE(WriteByRename(Cloud(22)));
  ASSERT_TRUE(WaitForCount(22));
  QTest::qWait(300);
  // The file now at this path came by a rename. A watch still bound to the file it replaced would
  // miss this write in place.
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(23)));
  ASSERT_TRUE(WaitForCount(23));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WatchedFileTest, AReadThatDoesNotLoadMarksTheTitleAndKeepsThePointsUntilAGoodOne) {
  struct TCase {
    const char* Name;
    bool Remove;
    QByteArray Content;
  };
  const TCase cases[] = {
      {"the file gone", true, {}},
      {"no point in it", false, "nothing here\n"},
  };
  ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(12)));
  const QString title = window->windowTitle();
  // Goes up by one for each good version, 12, 13, then 14, so that the wait for the count cannot
  // be met by the points shown before.
  std::uint32_t count = 12;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint3D* shown = window->Scene().Points.data();
    if (c.Remove)
      ASSERT_EQ(std::remove(FilePath().c_str()), 0);
    else
      ASSERT_NO_FATAL_FAILURE(Write(c.Content));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == title + Incomplete; }, 5000));
    // The same address and count: the failed read did not touch the table, and the watch goes on.
    EXPECT_EQ(window->Scene().Points.data(), shown);
    EXPECT_EQ(window->Scene().PointCount, count);
    EXPECT_EQ(Text("EdPts"), QString::number(count));
    EXPECT_TRUE(window->IsWatching());

    QTest::qWait(300);
    ASSERT_NO_FATAL_FAILURE(Write(Cloud(static_cast<int>(++count))));
    ASSERT_TRUE(WaitForCount(count));
    // The good read takes the mark off again and leaves the title as it was.
    EXPECT_EQ(window->windowTitle(), title);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WatchedFileTest, ANewReadWithoutTheColoursShownIsShownByItsHeight) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(16, 0.0, true)));
  ASSERT_EQ(window->ColourMode(), lumivex::TColourMode::FileColours);
  // This version has no colour columns, so the mode shown until now has nothing left to draw from.
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(17)));
  ASSERT_TRUE(WaitForCount(17));
  EXPECT_EQ(window->ColourMode(), lumivex::TColourMode::Height);
  // The entry for the file's colours goes grey and the check moves to the height entry, so menu
  // and picture agree.
  EXPECT_FALSE(Control<QAction>("AcCouleursFichier")->isEnabled());
  EXPECT_TRUE(Control<QAction>("AcSelonHauteur")->isChecked());
  lumivex::TDrawOptions byHeight;
  byHeight.Tracer = lumivex::tmOnePoint;
  byHeight.Colours = lumivex::TColourMode::Height;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), byHeight)), 0);
}

TEST_F(WatchedFileTest, AnOpeningByTheUserEndsTheWatch) {
  WriteAppFile(QStringLiteral("Maya.O3D"), "v 1 2 3\r\nv 2 3 4\r\n");
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(5), "other.xyz"));
  const QString other = QFile::decodeName(FilePath("other.xyz").c_str());
  // Answers in place of the file dialog, which would otherwise hold up the Ctrl+O case.
  window->AskOpenPath = [other] { return other; };
  struct TCase {
    const char* Name;
    std::function<void()> Open;
  };
  const TCase cases[] = {
      {"Ctrl+O", [this] { Control<QAction>("AcOuvrir")->trigger(); }},
      {"a drop",
       [this, other] {
         EXPECT_TRUE(Drop({QUrl::fromLocalFile(other)}, {100, 100}));
       }},
      {"a shape button", [this] { Control<QToolButton>("SpObj3")->click(); }},
      {"a model button", [this] { Control<QToolButton>("SpObjet10")->click(); }},
      {"« Recharger »", [this] { Control<QAction>("AcRecharger")->trigger(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Opens and watches the file afresh, since the case before has ended its watch and changed the
    // table.
    ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(30)));
    c.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
    EXPECT_FALSE(window->IsWatching());
    EXPECT_FALSE(Suivre()->isChecked());
    // Taken after the opening, as the count depends on the case: « Recharger » shows the same 30
    // points again, the others something else.
    const std::uint32_t shown = window->Scene().PointCount;
    // 31 points differ from the 30 a reload shows, so a watch still alive would be seen even
    // there.
    ASSERT_NO_FATAL_FAILURE(Write(Cloud(31)));
    QTest::qWait(3 * TFileWatch::ChangeDelay);
    EXPECT_EQ(window->Scene().PointCount, shown);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WatchedFileTest, AnOpeningCancelsAWatchedReadUnderWay) {
  UseHeldReader();
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(8)));
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(5), "other.xyz"));
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath()));
  // Not set back to true in this test: the held read can leave its loop through the cancel alone,
  // which is what sawCancel then proves.
  release = false;
  Suivre()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return heldReads == 2; }, 5000));
  ASSERT_NO_FATAL_FAILURE(OpenAndWait(FilePath("other.xyz")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return sawCancel.load(); }, 5000));
  EXPECT_FALSE(window->IsWatching());
  EXPECT_EQ(window->Scene().PointCount, 5u);
  EXPECT_EQ(window->windowTitle(), StartCaption + QStringLiteral(" - other.xyz"));
  // Time for a late result of the cancelled read, or a watch left running, to replace the 5 points
  // of the other file.
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(window->Scene().PointCount, 5u);
}

TEST_F(WatchedFileTest, ChoosingTheEntryAgainEndsTheWatchAndItsMark) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(9)));
  const QString title = window->windowTitle();
  // Removing the file brings the mark, so that ending the watch has one to take away.
  ASSERT_EQ(std::remove(FilePath().c_str()), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == title + Incomplete; }, 5000));
  Suivre()->trigger();
  EXPECT_FALSE(window->IsWatching());
  EXPECT_EQ(window->windowTitle(), title);
  // The file is back with 10 points, which a watch still running would show in place of the 9.
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(10)));
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(window->Scene().PointCount, 9u);
  // The entry is still there for the file shown.
  EXPECT_TRUE(Suivre()->isEnabled());
}

TEST_F(WatchedFileTest, TheCommandLinesWatchOpensTheFileAndWatchesItOnceItIsIn) {
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(14)));
  // A single call opens the file and, once its points are in, starts the watch; the menu entry is
  // not triggered here, yet ends up checked.
  window->WatchPointFile(FilePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  EXPECT_EQ(window->Scene().PointCount, 14u);
  EXPECT_TRUE(window->IsWatching());
  EXPECT_TRUE(Suivre()->isChecked());
  ASSERT_NO_FATAL_FAILURE(WriteByRename(Cloud(15)));
  ASSERT_TRUE(WaitForCount(15));

  // A file that cannot be opened is told as any opening tells it, and nothing is watched.
  window->WatchPointFile(FilePath("missing.xyz"));
  // The failed opening ends the watch on points.xyz too, while its 15 points stay in the table.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(window->IsWatching());
  // The file that was missing now exists with 40 points; it must not be picked up after the fact.
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(40), "missing.xyz"));
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(window->Scene().PointCount, 15u);
}

// A save of a big table on a worker reads the table until its end: a new version waits for it.
TEST_F(WatchedFileTest, ANewVersionWaitsForTheSaveOfABigTableThatReadsTheTable) {
  // One point above MaxPoints, the smallest table that is saved on a worker.
  constexpr int Big = static_cast<int>(lumivex::MaxPoints) + 1;
  ASSERT_NO_FATAL_FAILURE(OpenAndWatch(Cloud(Big)));
  // Holds the save at its file operations until Release, so that the new version surely arrives
  // while the save is under way.
  window->SaveOperations = &held;
  Control<QToolButton>("SpSauve")->click();
  ASSERT_TRUE(window->IsSaving());
  const TPoint3D* saved = window->Scene().Points.data();
  ASSERT_NO_FATAL_FAILURE(Write(Cloud(Big + 1)));
  // Four times the delay of the watch: the change has had time to be noticed, so an unchanged
  // table means that it is waiting for the save.
  QTest::qWait(4 * TFileWatch::ChangeDelay);
  EXPECT_EQ(window->Scene().Points.data(), saved);
  EXPECT_EQ(window->Scene().PointCount, static_cast<std::uint32_t>(Big));
  // Once the save ends, the waiting version comes in without another write to the file.
  held.Release = true;
  ASSERT_TRUE(WaitForCount(Big + 1));
  EXPECT_FALSE(window->IsSaving());
  EXPECT_EQ(messages.size(), 1);  // the save's own
}

// As `lumivex3d --watch FILE` runs it: asked before the window shows, the watch starts once the
// file's points have come in over the start curve.
TEST(WatchBeforeShowTest, TheWatchAskedBeforeTheWindowShowsStartsOnceThePointsAreIn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("early.xyz"));
  // Returns nothing because the ASSERT macros return from the function they stand in. The QFile
  // closes at the end of the call, which flushes the content to disk.
  const auto write = [&name](int count) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(Cloud(count)), Cloud(count).size());
  };
  ASSERT_NO_FATAL_FAILURE(write(6));
  // Made here without the fixture, since the test needs a window that has not been shown yet.
  TWdMain window;
  QStringList messages;
  window.ShowMessage = [&messages](const TMessage& message) { messages << message.Text; };
  window.WatchPointFile(QFile::encodeName(name).toStdString());
  EXPECT_FALSE(window.IsWatching());  // nothing to watch before the points are in
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsOpening(); }, 5000));
  EXPECT_EQ(window.Scene().PointCount, 6u);
  EXPECT_TRUE(window.IsWatching());
  EXPECT_EQ(window.windowTitle(), StartCaption + QStringLiteral(" - early.xyz"));
  QTest::qWait(TFileWatch::ChangeDelay + 50);
  ASSERT_NO_FATAL_FAILURE(write(7));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Scene().PointCount == 7; }, 5000));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace
