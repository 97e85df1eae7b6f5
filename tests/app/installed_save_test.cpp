// An installed program (its models in ../share/lumivex3d) reads them there and saves into the
// user's data folder, naming the file; the package's folders are never written.
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "window_fixture.h"

namespace {

class InstalledWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const QDir root(appDir.path());
    ASSERT_TRUE(root.mkpath("usr/bin") && root.mkpath("usr/share/lumivex3d"));
    QFile model(root.filePath("usr/share/lumivex3d/Maya.O3D"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("v 1 2 3\r\nv -0.5 0 4\r\n");
    model.close();
    savedHome = qgetenv("HOME");
    hadDataDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    savedDataDirs = qgetenv("XDG_DATA_DIRS");
  }
  void TearDown() override {
    qputenv("HOME", savedHome);
    qunsetenv("XDG_DATA_HOME");
    if (hadDataDirs) {
      qputenv("XDG_DATA_DIRS", savedDataDirs);
    } else {
      qunsetenv("XDG_DATA_DIRS");
    }
    WindowTest::TearDown();
  }
  std::string Path(const char* relative) const {
    return QFile::encodeName(QDir(appDir.path()).filePath(QString::fromLatin1(relative)))
        .toStdString();
  }
  void RunInstalled() { window->SetAppDir(Path("usr/bin") + "/"); }

  QByteArray savedHome;
  bool hadDataDirs = false;
  QByteArray savedDataDirs;
};

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777u;
}

TEST_F(InstalledWindowTest, Save_GoesToTheUserDataFolderMadeForThemAloneAndTheMessageNamesIt) {
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Path("data")));
  RunInstalled();
  window->SpObjet10Click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Text("EdPts"), "2");

  window->SpSauveClick();
  const std::string saved = Path("data/lumivex3d/Objet.O3D");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(
      messages.front(),
      QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"") +
          QString::fromStdString(saved) +
          QStringLiteral("\"\n\rLe fichier propriétaire (.03D) est du type \"Texte\".\n\r"
                         "Format ligne : \"v x y z\" sans la couleur.\n\r2 lignes sauvegardées."));
  QFile file(QString::fromStdString(saved));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            QByteArray("v 1.000000 2.000000 3.000000\r\nv -0.500000 0.000000 4.000000\r\n"));
  EXPECT_EQ(ModeOf(Path("data")), 0700u);
  EXPECT_EQ(ModeOf(Path("data/lumivex3d")), 0700u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("usr/bin/Objet.O3D"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("usr/share/lumivex3d/Objet.O3D"))));
}

TEST_F(InstalledWindowTest, Save_WithoutAnyHomeIsTheSaveErrorAndWritesNothing) {
  qunsetenv("HOME");
  RunInstalled();
  window->SpSauveClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front(), QStringLiteral("Erreur en sauvegarde des données."));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("usr/bin/Objet.O3D"))));
}

// The folder's own failure is the save's reason, not that of a save to nowhere (which would say
// that the folder is missing): a file standing where the folder should be is ENOTDIR, a name
// longer than the system allows ENAMETOOLONG, of which the user is told nothing more.
TEST_F(InstalledWindowTest, Save_IntoAUserFolderThatCannotBeMadeGivesThatFoldersReason) {
  ASSERT_TRUE(QDir(appDir.path()).mkpath("data"));
  WriteAppFile("data/lumivex3d", "a file, not a folder");
  struct Case {
    const char* Name;
    std::string DataHome;
    QString Reason;
  };
  const Case cases[] = {
      {"a file in the way", Path("data"), QStringLiteral("Le dossier n'existe pas.")},
      {"a name too long", Path("data/") + std::string(300, 'n'), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    messages.clear();
    reasons.clear();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(c.DataHome));
    RunInstalled();
    window->SpSauveClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en sauvegarde des données.")});
    EXPECT_EQ(reasons, QStringList{c.Reason});
  }
  QFile file(QString::fromStdString(Path("data/lumivex3d")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a file, not a folder"));
}

TEST_F(WindowTest, Save_FromAFolderOfItsOwnStaysBesideTheProgramWithTheShortMessage) {
  window->SpSauveClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith(
      QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"Objet.O3D\"\n\r")));
  EXPECT_TRUE(QFile::exists(QDir(appDir.path()).filePath("Objet.O3D")));
}

// With its own folder unknown, the program still finds the models in the data folders the README
// lists: Maya in $XDG_DATA_HOME/lumivex3d, C3PO in a $XDG_DATA_DIRS folder. It has no folder to
// save into, so "Sauve Data" fails as before and writes nowhere.
TEST_F(InstalledWindowTest, UnknownProgramFolder_ModelsComeFromTheDataFoldersAndSaveStillFails) {
  const QDir root(appDir.path());
  ASSERT_TRUE(root.mkpath("data/lumivex3d"));
  for (const auto& [relative, content] :
       {std::pair<const char*, QByteArray>{"data/lumivex3d/Maya.O3D", "v 7 8 9\r\n"},
        std::pair<const char*, QByteArray>{"usr/share/lumivex3d/C3PO.O3D",
                                           "v 1 0 0\r\nv 0 1 0\r\nv 0 0 1\r\n"}}) {
    QFile model(root.filePath(QString::fromLatin1(relative)));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write(content);
  }
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Path("data")));
  qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(Path("usr/share")));
  window->SetAppDir("");

  window->SpObjet10Click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Text("EdPts"), "1");
  window->SpObj11Click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Text("EdPts"), "3");

  window->SpSauveClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front(), QStringLiteral("Erreur en sauvegarde des données."));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("data/lumivex3d/Objet.O3D"))));
}

}  // namespace
