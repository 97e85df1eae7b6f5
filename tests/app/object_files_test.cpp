// The two model buttons and "Sauve Data", against files in a temporary application folder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <cerrno>
#include <new>

#include "objfile/writer.h"
#include "scene/geometry.h"
#include "tests/support/failing_reads.h"
#include "window_fixture.h"

namespace {

// Exercises loading the two models and saving the table, with files written to a temporary
// application folder. A typical test prepares a file with WriteAppFile, presses a button or calls
// its handler, then checks the messages, the fields, the scene's table and sometimes the picture
// against a drawing by the core. VertexLines builds files around the table's capacity, at 8 bytes
// a line, and ReadAppFile reads back what a save wrote. Failures are produced by absent files, by
// folders bearing a file's name, and by replacing the window's FileOpener and FileReader.
QByteArray VertexLines(int count) {
  QByteArray content;
  content.reserve(count * 8);
  for (int i = 0; i < count; ++i) content += "v 1 2 3\n";
  return content;
}

TEST_F(WindowTest, Load_ReadsTheModelBesideTheProgramAndDrawsItBlackInSinglePixels) {
  // Mixes CRLF and LF endings with a comment and an "f" line; just the three "v" lines may become
  // points.
  WriteAppFile("Maya.O3D", "v 0.5 -0.25 1\r\n# not a vertex\r\nv 1 2 3\r\nf 1 2\r\nv -1 -1 -1\r\n");
  // A running rotation, so that ExpectIdle below shows that loading stops it.
  window->PaAutoXMoinsClick();
  Control<QToolButton>("SpObjet10")->click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Text("EdPts"), "3");
  EXPECT_EQ(Text("EdZoom"), "250.00");
  const lumivex::TScene& scene = window->Scene();
  ASSERT_EQ(scene.PointCount, 3u);
  EXPECT_EQ(scene.Points[0].X, 0.5);
  EXPECT_EQ(scene.Points[0].Y, -0.25);
  EXPECT_EQ(scene.Points[2].Z, -1.0);
  // The third vertex stands on the fifth line but has hue 2, its position among the points:
  // skipped lines don't count.
  EXPECT_EQ(scene.Points[2].Hue, 2);
  EXPECT_FALSE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("RdP")->isChecked());
  ExpectIdle();
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
  // The expected picture is drawn by the core from the window's own scene, with colour off and one
  // pixel per point, and must match pixel for pixel.
  lumivex::TDrawOptions blackPixels;
  blackPixels.Rgb = false;
  blackPixels.Tracer = lumivex::tmOnePoint;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, blackPixels)), 0);
}

TEST_F(WindowTest, Load_SecondModelHasItsOwnZoom) {
  WriteAppFile("C3PO.O3D", "v 1 1 1\n");
  window->SpObj11Click();
  EXPECT_EQ(Text("EdZoom"), "11.00");
  EXPECT_EQ(Text("EdPts"), "1");
  EXPECT_TRUE(messages.isEmpty());
}

// A value that names no model is no load: no file is read, and nothing is stopped or redrawn.
TEST_F(WindowTest, Load_ValueNamingNoModelDoesNothing) {
  // Both files exist, so a load started by mistake would succeed and show in the table and the
  // fields.
  WriteAppFile("Maya.O3D", "v 1 1 1\n");
  WriteAppFile("C3PO.O3D", "v 1 1 1\n");
  window->PaAutoYPlusClick();
  const lumivex::TScene before = window->Scene();
  const QString points = Text("EdPts");
  // A redraw would wipe the mark, which reveals a drawing even when its result would look the
  // same.
  MarkCorner();
  for (int value : {0, 3, -1}) window->LoadModel(static_cast<TWdMain::TModel>(value));
  EXPECT_TRUE(SameTable(window->Scene(), before));
  EXPECT_EQ(Text("EdPts"), points);
  EXPECT_TRUE(CornerStillMarked());
  EXPECT_TRUE(messages.isEmpty());
  // Timer 4 belongs to PaAutoYPlus, started above, and must still run.
  EXPECT_EQ(RunningTimer(), 4);
}

TEST_F(WindowTest, Load_MissingFileNamesOnlyTheFileAndKeepsTheScene) {
  // A folder of that name is no model file either.
  ASSERT_TRUE(QDir(appDir.path()).mkdir("C3PO.O3D"));
  const lumivex::TScene before = window->Scene();
  // The order matters: messages are cleared in each round, so after the loop the list holds the
  // one for C3PO.O3D. The Maya.O3D button is pressed again below to read its text.
  for (auto load : {&TWdMain::SpObjet10Click, &TWdMain::SpObj11Click}) {
    messages.clear();
    (window.get()->*load)();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(SameTable(window->Scene(), before));
    EXPECT_EQ(Text("EdPts"), "6284");
    EXPECT_EQ(Text("EdZoom"), "200.00");
  }
  EXPECT_EQ(messages[0], QStringLiteral("Fichier \"C3PO.O3D\" introuvable."));
  messages.clear();
  window->SpObjet10Click();
  EXPECT_EQ(messages[0], QStringLiteral("Fichier \"Maya.O3D\" introuvable."));
  // The points and fields stay, yet the failed load still switches the drawing to black single
  // pixels.
  lumivex::TDrawOptions blackPixels;
  blackPixels.Rgb = false;
  blackPixels.Tracer = lumivex::tmOnePoint;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), blackPixels)), 0);
}

// A file that cannot be opened, and memory running short while opening or reading it, which no
// file may turn into the end of the program.
TEST_F(WindowTest, Load_OpenErrorEmptiesTheSceneAndSaysSo) {
  WriteAppFile("Maya.O3D", "v 1 2 3\nv 4 5 6\n");
  // Three ways to fail: the opener returns -1 with errno set, as POSIX open does; the opener
  // throws; the file opens but reading it throws.
  const struct {
    lumivex::TFileOpener Open;
    lumivex::TFileReader Read;
  } seams[] = {
      {[](const std::string&) {
         errno = EACCES;
         return -1;
       },
       lumivex::ReadFileAt},
      {[](const std::string&) -> int { throw std::bad_alloc(); }, lumivex::ReadFileAt},
      {lumivex::OpenForReading,
       lumivex::test_support::FailingReads(8, 8, [] { throw std::bad_alloc(); })},
  };
  for (const auto& seam : seams) {
    // Fills the table before each failure, so that the emptied scene below can't be left over from
    // the round before.
    window->SpObj6Click();
    messages.clear();
    window->FileOpener = seam.Open;
    window->FileReader = seam.Read;
    window->SpObjet10Click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Erreur en ouverture du fichier \"Maya.O3D\".")});
    // The points field is blank rather than "0", and the zoom falls back to 1.00.
    EXPECT_EQ(Text("EdPts"), "");
    EXPECT_EQ(Text("EdZoom"), "1.00");
    EXPECT_EQ(window->Scene().PointCount, 0u);
    for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
      EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
  }
}

TEST_F(WindowTest, Load_WarnsOnlyAboveTheTableCapacity) {
  struct Case {
    int lines;
    QStringList expectedMessages;
  };
  // The boundary on both sides: 120000 lines fit without a word, while 120001 load the first
  // 120000 and warn with both counts.
  const Case cases[] = {
      {120000, {}},
      {120001, {QStringLiteral("Avertissement : 120000 / 120001 ont été chargés...")}},
  };
  for (const Case& c : cases) {
    messages.clear();
    WriteAppFile("Maya.O3D", VertexLines(c.lines));
    window->SpObjet10Click();
    EXPECT_EQ(messages, c.expectedMessages) << c.lines;
    EXPECT_EQ(Text("EdPts"), "120000") << c.lines;
    EXPECT_EQ(Text("EdZoom"), "250.00") << c.lines;
  }
}

QByteArray ReadAppFile(const QTemporaryDir& dir, const QString& name) {
  QFile file(dir.filePath(name));
  // The marker text keeps a file that can't be opened apart from an empty one, which the test of
  // the empty table expects.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(WindowTest, Save_WritesTheTurnedTableAndReportsTheCount) {
  window->SpObj6Click();
  // A copy taken before the button is pressed. The core turns it by minus one degree about X, the
  // turn the button is expected to make, so the file must hold the turned points and not the
  // original ones.
  lumivex::TScene expected = window->Scene();
  lumivex::RotateTable(expected, lumivex::axX, lumivex::MinusOneDegree);
  window->SpRotXPlusClick();
  window->SpSauveClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0],
            QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"Objet.O3D\"\n\r"
                           "Le fichier propriétaire (.03D) est du type \"Texte\".\n\r"
                           "Format ligne : \"v x y z\" sans la couleur.\n\r"
                           "629 lignes sauvegardées."));
  std::string content;
  for (std::uint32_t i = 0; i < expected.PointCount; ++i)
    content += lumivex::FormatVertexLine(expected.Points[i]);
  EXPECT_EQ(ReadAppFile(appDir, "Objet.O3D").toStdString(), content);
}

TEST_F(WindowTest, Save_EmptyTableGivesAnEmptyFileAndZeroLines) {
  WriteAppFile("Maya.O3D", "");
  window->SpObjet10Click();
  window->SpSauveClick();
  // One message in all, so loading the empty file said nothing and the save reported its zero
  // lines.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\n\r0 lignes sauvegardées.")));
  EXPECT_EQ(ReadAppFile(appDir, "Objet.O3D"), QByteArray());
}

TEST_F(WindowTest, Save_FailureSaysSoAndLeavesTheFolderAsItWas) {
  // A folder already bears the name of the file to write, so the save can't put its file there.
  ASSERT_TRUE(QDir(appDir.path()).mkdir("Objet.O3D"));
  window->SpSauveClick();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en sauvegarde des données.")});
  // The folder is the sole entry left, so a failed save leaves no partial or temporary file
  // behind.
  EXPECT_EQ(QDir(appDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"Objet.O3D"});
}

TEST_F(WindowTest, Save_DoesNotStopARunningRotation) {
  window->PaAutoYMoinsClick();
  const lumivex::TScene before = window->Scene();
  window->SpSauveClick();
  EXPECT_EQ(RunningTimer(), 3);
  // Bit 3 alone is set: the panel at position 3 is still lit, in step with its timer.
  EXPECT_EQ(LimePanels(), 1u << 3);
  EXPECT_TRUE(SameTable(window->Scene(), before));
}

}  // namespace
