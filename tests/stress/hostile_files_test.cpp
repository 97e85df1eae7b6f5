// Model files made to break the reader, loaded through the real window's "Maya (03D)" button:
// random bytes, NUL bytes, a 50 MB line, a gigabyte of NUL bytes on a vertex line, CR-only line
// ends, numbers of 300 digits, two million vertex lines, names that are no regular file (a
// directory, a pipe, an endless device), files that cannot be opened and a device that fails
// part-way. Each must end in the reader's outcome with its message, the window
// usable and drawing what it holds; never a crash, and no hang (ctest's timeout catches one).
// The big files are made here and removed once read.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "memory_use.h"
#include "scene/geometry.h"
#include "test_files.h"
#include "tests/support/failing_reads.h"
#include "window_fixture.h"

namespace {

using namespace std::string_literals;
using lumivex::TXYZ;
using lumivex::stress::CountVertexLines;
using lumivex::stress::StreamToFile;

constexpr std::size_t Megabyte = 1024 * 1024;

// `before`, then `count` times `c`, then `after`.
std::string Repeated(const char* before, std::size_t count, char c, const char* after = "") {
  std::string text(before);
  text.append(count, c);
  text += after;
  return text;
}

class Hostile : public WindowTest {
 protected:
  std::string AppFile(const char* name) const { return appDir.filePath(name).toStdString(); }

  void WriteMaya(const std::string& content) const {
    WriteAppFile("Maya.O3D", QByteArray(content.data(), static_cast<qsizetype>(content.size())));
  }

  // Streams `pieces` pieces, each made by `piece`, into "Maya.O3D" and returns the file size.
  std::uint64_t StreamMaya(std::uint64_t pieces,
                           const std::function<std::string(std::uint64_t)>& piece) const {
    std::uint64_t next = 0;
    std::uint64_t size = 0;
    const bool written = StreamToFile(AppFile("Maya.O3D"), [&](std::string& out) {
      if (next == pieces) return false;
      out = piece(next++);
      size += out.size();
      return true;
    });
    EXPECT_TRUE(written);
    return size;
  }

  void RemoveMaya() const { std::filesystem::remove(AppFile("Maya.O3D")); }

  void LoadMaya() {
    messages.clear();
    Control<QToolButton>("SpObjet10")->click();
  }

  // After any load: the rotations stopped, the groups usable, colour off and the one-point
  // tracer on, and the picture exactly what the core draws for the scene with those options.
  void ExpectWindowUsable() const {
    ExpectIdle();
    for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
      EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
    EXPECT_FALSE(Control<QCheckBox>("CkRGB")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("RdP")->isChecked());
    lumivex::TDrawOptions blackPixels;
    blackPixels.Rgb = false;
    blackPixels.Tracer = lumivex::tmOnePoint;
    EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), blackPixels)), 0);
  }

  // A "Maya.O3D" that exists but could not be opened: its message, the table emptied at zoom 1,
  // and a window that still works.
  void ExpectOpenErrorOfMaya() const {
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Erreur en ouverture du fichier \"Maya.O3D\".")});
    EXPECT_EQ(Text("EdPts"), "");
    EXPECT_EQ(Text("EdZoom"), "1.00");
    EXPECT_EQ(window->Scene().PointCount, 0u);
    ExpectWindowUsable();
  }

  // A file that was read: its points stored, Maya's zoom, and the warning only above capacity.
  void ExpectRead(std::uint64_t vertexLines) const {
    const std::uint32_t stored =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(vertexLines, lumivex::MaxPoints));
    EXPECT_EQ(window->Scene().PointCount, stored);
    EXPECT_EQ(Text("EdPts"), QString::number(stored));
    EXPECT_EQ(Text("EdZoom"), "250.00");
    const QStringList warning = {
        QStringLiteral("Avertissement : 120000 / %1 ont été chargés...").arg(vertexLines)};
    EXPECT_EQ(messages, vertexLines > lumivex::MaxPoints ? warning : QStringList());
    ExpectWindowUsable();
  }

  void ExpectPoints(const std::vector<TXYZ>& expected) const {
    const lumivex::TScene& scene = window->Scene();
    ASSERT_EQ(scene.PointCount, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(scene.Points[i].X, expected[i].X) << "point " << i;
      EXPECT_EQ(scene.Points[i].Y, expected[i].Y) << "point " << i;
      EXPECT_EQ(scene.Points[i].Z, expected[i].Z) << "point " << i;
    }
  }

  // The growth of the process's peak memory while `load` runs.
  std::uint64_t PeakGrowth(const std::function<void()>& load) {
    lumivex::stress::ResetPeakMemory();
    const auto before = lumivex::stress::ReadMemoryUse();
    load();
    const auto after = lumivex::stress::ReadMemoryUse();
    if (!before || !after) return 0;
    return after->PeakBytes > before->PeakBytes ? after->PeakBytes - before->PeakBytes : 0;
  }
};

TEST_F(Hostile, RandomBytesLoadAsTheirVertexLinesWithFiniteValues) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"uniform bytes", lumivex::stress::RandomBytes(4 * Megabyte, 7)},
      {"bytes the reader looks at", lumivex::stress::ReaderAlphabetBytes(4 * Megabyte, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMaya(c.content);
    LoadMaya();
    ExpectRead(CountVertexLines(c.content));
    const lumivex::TScene& scene = window->Scene();
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
      const lumivex::TPoint3D& p = scene.Points[i];
      ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) << "point " << i;
      ASSERT_EQ(p.Hue, static_cast<std::int32_t>(i % 361)) << "point " << i;
    }
  }
}

TEST_F(Hostile, NulBytesSeparateTokensAndEndNoLine) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<TXYZ> points;
  };
  const Case cases[] = {
      // Split where a digit follows a NUL, which would otherwise read as one octal escape.
      {"inside vertex lines",
       "v 1\0"s
       "2 3\n"s
       "\0v 4 5 6\n"s  // a NUL first: no vertex line
       "v\0\0\0-7\0.5\0"s
       "9\r\n"s
       "v 1 2 3\0\0\0"s,
       {{1, 2, 3}, {-7, 0.5, 9}, {1, 2, 3}}},
      {"nothing but NULs", std::string(Megabyte, '\0'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMaya(c.content);
    LoadMaya();
    ExpectRead(c.points.size());
    ExpectPoints(c.points);
  }
}

// One line of 50 MB: no line costs the reader memory, whatever it is, and a 50 MB number converts
// from its first 255 characters.
TEST_F(Hostile, FiftyMegabyteSingleLine) {
  constexpr std::uint64_t Pieces = 50;
  struct Case {
    const char* name;
    std::function<std::string(std::uint64_t)> piece;
    std::vector<TXYZ> points;
  };
  const Case cases[] = {
      {"comment line",
       [](std::uint64_t i) {
         return (i == 0 ? "#"s : ""s) + std::string(Megabyte, 'x') + (i + 1 == Pieces ? "\n" : "");
       },
       {}},
      {"vertex line with a long tail, no line end",
       [](std::uint64_t i) {
         std::string piece = i == 0 ? "v 1.5 -2 3" : "";
         for (std::size_t k = 0; k < Megabyte / 2; ++k) piece += " 4";
         return piece;
       },
       {{1.5, -2, 3}}},
      {"one number of 50 MB",
       [](std::uint64_t i) {
         return (i == 0 ? "v 1"s : ""s) + std::string(Megabyte, '0') +
                (i + 1 == Pieces ? " 2 3\n" : "");
       },
       {{1e254, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t size = StreamMaya(Pieces, c.piece);
    const std::uint64_t growth = PeakGrowth([this] { LoadMaya(); });
    RemoveMaya();
    ExpectRead(c.points.size());
    ExpectPoints(c.points);
    // A few megabytes stand for the reader's block and what the drawing touches for the first time.
    EXPECT_LT(growth, 8 * Megabyte) << "file of " << size << " bytes";
    RecordProperty(std::string(c.name) + " peak growth", std::to_string(growth));
  }
}

// "v 1 2 3 " and then a gigabyte of NUL bytes on the same line, in a sparse file that costs no
// disk: the load keeps its memory, reads the point and shows it.
TEST_F(Hostile, GigabyteOfNulBytesOnAVertexLineCostsNoMemory) {
  constexpr std::uint64_t Gigabyte = 1024 * Megabyte;
  const std::string start = "v 1 2 3 ";
  WriteMaya(start);
  std::filesystem::resize_file(AppFile("Maya.O3D"), start.size() + Gigabyte);
  const std::uint64_t growth = PeakGrowth([this] { LoadMaya(); });
  RemoveMaya();
  ExpectRead(1);
  ExpectPoints({{1, 2, 3}});
  EXPECT_LT(growth, 8 * Megabyte);
  RecordProperty("peak growth", std::to_string(growth));
}

TEST_F(Hostile, CarriageReturnOnlyLineEnds) {
  WriteMaya("v 1 2 3\rv -4.5 5 6\r# note\r\rv 7 8 9");
  LoadMaya();
  ExpectRead(3);
  ExpectPoints({{1, 2, 3}, {-4.5, 5, 6}, {7, 8, 9}});

  // Far over the table and across many read blocks.
  constexpr int Lines = 150000;
  std::string many;
  for (int i = 0; i < Lines; ++i)
    many += "v " + std::to_string(i) + " 0.5 -" + std::to_string(i) + "\r";
  WriteMaya(many);
  LoadMaya();
  ExpectRead(Lines);
  EXPECT_EQ(messages,
            QStringList{QStringLiteral("Avertissement : 120000 / 150000 ont été chargés...")});
  std::vector<TXYZ> expected;
  for (std::uint32_t i = 0; i < lumivex::MaxPoints; ++i)
    expected.push_back({double(i), 0.5, -double(i)});
  ExpectPoints(expected);
}

TEST_F(Hostile, ThreeHundredDigitNumbersUseTheirFirst255Characters) {
  const std::string ones255(255, '1');
  struct Case {
    std::string token;
    double value;
  };
  const Case cases[] = {
      {Repeated("1", 299, '0'), 1e254},
      {Repeated("-1", 299, '0'), -1e253},  // the sign is one of the 255
      {Repeated("", 300, '9'), 1e255},
      {Repeated("0.", 297, '0', "1"), 0.0},
      {Repeated(".5", 298, '0'), 0.5},
      // No point among the first 255, so the C library's conversion serves as a check.
      {Repeated("", 280, '1', ".1111111111111111111"), std::strtod(ones255.c_str(), nullptr)},
      {Repeated("", 150, '1', "e11111"), 0.0},  // an exponent is no number
      {Repeated("", 299, '1', "-"), 0.0},       // nor a sign last
  };
  std::string content;
  std::vector<TXYZ> expected;
  for (const Case& c : cases) {
    content += "v " + c.token + " " + c.token + " -7\n";
    expected.push_back({c.value, c.value, -7});
  }
  WriteMaya(content);
  LoadMaya();
  ExpectRead(expected.size());
  ExpectPoints(expected);
}

TEST_F(Hostile, TwoMillionVertexLinesKeepMemoryBounded) {
  constexpr std::uint64_t Lines = 2000000;
  constexpr std::uint64_t LinesPerPiece = 10000;
  const std::string line = "v 1.000000 -2.500000 0.000000\r\n";
  std::string piece;
  for (std::uint64_t i = 0; i < LinesPerPiece; ++i) piece += line;
  const std::uint64_t size =
      StreamMaya(Lines / LinesPerPiece, [&](std::uint64_t) { return piece; });
  const std::uint64_t growth = PeakGrowth([this] { LoadMaya(); });
  RemoveMaya();
  ExpectRead(Lines);
  const lumivex::TScene& scene = window->Scene();
  for (const std::uint32_t i : {0u, 360u, 361u, lumivex::MaxPoints - 1}) {
    EXPECT_EQ(scene.Points[i].X, 1.0);
    EXPECT_EQ(scene.Points[i].Y, -2.5);
    EXPECT_EQ(scene.Points[i].Z, 0.0);
    EXPECT_EQ(scene.Points[i].Hue, static_cast<std::int32_t>(i % 361));
  }
  // Only the current block and line are held, whatever the file's size.
  EXPECT_LT(growth, size / 8) << "file of " << size << " bytes";
  RecordProperty("peak growth", std::to_string(growth));
}

// Only a regular file is a model: a directory is missing, and so is whatever would block or
// never end if it were read (a pipe without a writer, an endless device) or lead nowhere.
TEST_F(Hostile, NamesThatAreNoRegularFileAreMissing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
  };
  const Case cases[] = {
      {"directory",
       [](const std::string& path) { return fs::create_directories(fs::path(path) / "inner"); }},
      {"named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
      {"link to an endless device",
       [](const std::string& path) {
         std::error_code error;
         fs::create_symlink("/dev/zero", path, error);
         return !error;
       }},
      {"link to nothing",
       [](const std::string& path) {
         std::error_code error;
         fs::create_symlink(path + ".gone", path, error);
         return !error;
       }},
  };
  const std::pair<const char*, const char*> models[] = {{"SpObjet10", "Maya.O3D"},
                                                        {"SpObj11", "C3PO.O3D"}};
  for (const Case& c : cases) {
    for (const auto& [button, name] : models) {
      SCOPED_TRACE(std::string(c.name) + " as " + name);
      const std::string path = AppFile(name);
      ASSERT_TRUE(c.make(path));
      const lumivex::TScene before = window->Scene();
      messages.clear();
      Control<QToolButton>(button)->click();
      EXPECT_EQ(messages, QStringList{QStringLiteral("Fichier \"%1\" introuvable.").arg(name)});
      EXPECT_TRUE(SameTable(window->Scene(), before));
      EXPECT_EQ(window->Scene().Zoom, before.Zoom);
      EXPECT_EQ(Text("EdPts"), "6284");
      EXPECT_EQ(Text("EdZoom"), "200.00");
      ExpectWindowUsable();
      fs::remove_all(path);
    }
  }
}

TEST_F(Hostile, UnreadableFileIsAnOpenError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
  WriteMaya("v 1 2 3\n");
  ASSERT_EQ(::chmod(AppFile("Maya.O3D").c_str(), 0), 0);
  LoadMaya();
  ExpectOpenErrorOfMaya();
}

// Where permissions cannot make an open fail, the opener can; after the failure the other model
// and the save work as if it had not happened.
TEST_F(Hostile, OpenFailureIsReportedAndLeavesLaterFilesWorking) {
  WriteMaya("v 1 2 3\n");
  WriteAppFile("C3PO.O3D", "v 4 5 6\nv 7 8 9\n");
  window->FileOpener = [](const std::string& path) {
    if (std::filesystem::path(path).filename() != "Maya.O3D") return lumivex::OpenForReading(path);
    errno = EACCES;
    return -1;
  };
  LoadMaya();
  ExpectOpenErrorOfMaya();

  messages.clear();
  Control<QToolButton>("SpObj11")->click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Text("EdPts"), "2");
  EXPECT_EQ(Text("EdZoom"), "11.00");
  ExpectPoints({{4, 5, 6}, {7, 8, 9}});
  ExpectWindowUsable();

  messages.clear();
  Control<QToolButton>("SpSauve")->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\n\r2 lignes sauvegardées.")))
      << messages[0].toStdString();
  QFile saved(appDir.filePath("Objet.O3D"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(),
            QByteArray("v 4.000000 5.000000 6.000000\r\nv 7.000000 8.000000 9.000000\r\n"));
}

// The read ends where the device failed: every whole line before it stays, the window says how
// many points were read, shows the model's zoom and draws what it holds. Past the table's
// capacity, this is still the only message.
TEST_F(Hostile, DeviceFailurePartWayKeepsEveryWholeLineAndSaysSo) {
  struct Case {
    const char* button;
    const char* name;
    const char* zoom;
    int lines;
    std::size_t failAt;
    std::uint32_t kept;
  };
  const std::string line = "v 1 2 3\n";
  const Case cases[] = {
      {"SpObjet10", "Maya.O3D", "250.00", 10001, 80000, 10000},
      {"SpObj11", "C3PO.O3D", "11.00", 10001, 80004, 10000},
      {"SpObjet10", "Maya.O3D", "250.00", 130000, 128000 * 8, lumivex::MaxPoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " failing at " + std::to_string(c.failAt));
    std::string content;
    for (int i = 0; i < c.lines; ++i) content += line;
    WriteAppFile(c.name, QByteArray::fromStdString(content));
    window->FileReader = lumivex::test_support::FailingReads(c.failAt);
    messages.clear();
    Control<QToolButton>(c.button)->click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Erreur de lecture du fichier \"%1\" : seuls les "
                                         "%2 premiers points ont été lus.")
                              .arg(c.name)
                              .arg(c.kept)});
    EXPECT_EQ(window->Scene().PointCount, c.kept);
    EXPECT_EQ(Text("EdPts"), QString::number(c.kept));
    EXPECT_EQ(Text("EdZoom"), c.zoom);
    const lumivex::TScene& scene = window->Scene();
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
      const lumivex::TPoint3D& p = scene.Points[i];
      ASSERT_TRUE(p.X == 1.0 && p.Y == 2.0 && p.Z == 3.0) << "point " << i << " is torn";
    }
    ExpectWindowUsable();
  }
}

}  // namespace
