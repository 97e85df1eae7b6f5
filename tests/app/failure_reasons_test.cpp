// A failed open or save keeps its first line and says why under it: the errno of the call that
// failed, in the user's words, for the model buttons, the openings, "Sauve Data", the save as and
// the picture export; and the real message box shows that reason as its informative text.
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messages.h"
#include "objfile/reader.h"
#include "window_fixture.h"

namespace {

const QString DiskFull = QStringLiteral("Le disque est plein.");
const QString TooBig = QStringLiteral("Le fichier dépasse la taille permise.");
const QString Refused = QStringLiteral("Accès refusé.");
const QString ReadOnly = QStringLiteral("Le support est en lecture seule.");
const QString AFolder = QStringLiteral("C'est un dossier.");
const QString InputOutput = QStringLiteral("Erreur d'entrée-sortie.");
const QString NoFolder = QStringLiteral("Le dossier n'existe pas.");
const QString SaveError = QStringLiteral("Erreur en sauvegarde des données.");

TEST(FailureReason, NamesWhatTheUserCanActOnAndOnlySavesMissTheirFolder) {
  struct Case {
    int Error;
    QString Reading;
    QString Saving;
  };
  const Case cases[] = {
      {ENOSPC, DiskFull, DiskFull},   {EDQUOT, DiskFull, DiskFull},
      {EFBIG, TooBig, TooBig},        {EACCES, Refused, Refused},
      {EPERM, Refused, Refused},      {EROFS, ReadOnly, ReadOnly},
      {EISDIR, AFolder, AFolder},     {EIO, InputOutput, InputOutput},
      {ENOENT, QString(), NoFolder},  {ENOTDIR, QString(), NoFolder},
      {0, QString(), QString()},      {EINVAL, QString(), QString()},
      {ENOMEM, QString(), QString()}, {ENAMETOOLONG, QString(), QString()},
      {EEXIST, QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.Error));
    EXPECT_EQ(FailureReason(c.Error, TFailureKind::Reading), c.Reading);
    EXPECT_EQ(FailureReason(c.Error, TFailureKind::Saving), c.Saving);
  }
}

// The process's files may not grow past a few bytes while it lives, as a quota or a full disk
// would stop them; a write past the limit then fails with EFBIG instead of ending the process.
class TFileSizeLimit {
 public:
  TFileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    SavedSignal = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{16, Saved.rlim_max};
    Applied = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    ::signal(SIGXFSZ, SavedSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Applied = false;

 private:
  rlimit Saved{};
  void (*SavedSignal)(int) = SIG_DFL;
};

class FailureReasonsTest : public WindowTest {
 protected:
  QString InApp(const char* relative) const {
    return appDir.filePath(QString::fromLatin1(relative));
  }

  // Each way a save goes, writing into the folder `folder` (relative to the application folder):
  // "Sauve Data" as a program beside its models, the save as, the picture export.
  struct TSave {
    const char* Name;
    QString FirstLine;
    std::function<void(FailureReasonsTest&, const QString& folder)> Run;
  };
  static std::vector<TSave> Saves() {
    return {
        {"Sauve Data", SaveError,
         [](FailureReasonsTest& t, const QString& folder) {
           t.window->SetAppDir(QFile::encodeName(folder).toStdString() + '/');
           t.window->SpSauveClick();
         }},
        {"save as", SaveError,
         [](FailureReasonsTest& t, const QString& folder) {
           t.window->AskSavePath = [folder] {
             return TWdMain::TSaveChoice{folder + QStringLiteral("/Objet.O3D"),
                                         lumivex::TPointFormat::O3d};
           };
           t.window->SavePointsAs();
         }},
        {"picture export", QStringLiteral("Erreur en enregistrement de l'image \"Objet.O3D.png\"."),
         [](FailureReasonsTest& t, const QString& folder) {
           t.window->ExportPictureTo(folder + QStringLiteral("/Objet.O3D.png"));
         }},
    };
  }
};

// Every save that fails keeps its first line as it was and gives the reason of the call that
// failed; a save that could not be made for a reason no user can act on gives none.
TEST_F(FailureReasonsTest, EverySaveSaysWhyItFailed) {
  ASSERT_TRUE(QDir(appDir.path()).mkpath("taken/Objet.O3D"));
  ASSERT_TRUE(QDir(appDir.path()).mkpath("taken/Objet.O3D.png"));
  ASSERT_TRUE(QDir(appDir.path()).mkpath("roomy"));
  WriteAppFile("file", "not a folder");
  struct TCause {
    const char* Name;
    const char* Folder;
    QString Reason;
    bool LimitFileSize;
  };
  const TCause causes[] = {
      {"a folder that does not exist", "absent/inner", NoFolder, false},
      {"a file where the folder should be", "file", NoFolder, false},
      {"a folder in the file's place", "taken", AFolder, false},
      {"files may not grow past 16 bytes", "roomy", TooBig, true},
  };
  for (const TSave& save : Saves()) {
    for (const TCause& cause : causes) {
      SCOPED_TRACE(std::string(save.Name) + ", " + cause.Name);
      messages.clear();
      reasons.clear();
      {
        std::optional<TFileSizeLimit> limit;
        if (cause.LimitFileSize) {
          limit.emplace();
          ASSERT_TRUE(limit->Applied) << std::strerror(errno);
        }
        save.Run(*this, InApp(cause.Folder));
      }
      EXPECT_EQ(messages, QStringList{save.FirstLine});
      EXPECT_EQ(reasons, QStringList{cause.Reason});
    }
  }
  EXPECT_EQ(QDir(InApp("roomy")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// An opening keeps its message and adds the reason of its result's errno; a missing file says so
// in its own text, and no reading says that a folder is missing.
TEST_F(FailureReasonsTest, AnOpeningSaysWhyItFailed) {
  WriteAppFile("there.xyz", "1 2 3\n");
  struct Case {
    const char* File;
    lumivex::TOpenOutcome Outcome;
    int Error;
    QString Message;
    QString Reason;
  };
  using lumivex::TOpenOutcome;
  const Case cases[] = {
      {"there.xyz", TOpenOutcome::CannotOpen, EACCES,
       "Erreur en ouverture du fichier \"there.xyz\".", Refused},
      {"absent.xyz", TOpenOutcome::CannotOpen, ENOENT, "Fichier \"absent.xyz\" introuvable.",
       QString()},
      // A path through a file is as missing as one that names nothing: the open says so.
      {"there.xyz", TOpenOutcome::CannotOpen, ENOTDIR, "Fichier \"there.xyz\" introuvable.",
       QString()},
      {"there.xyz", TOpenOutcome::CannotRead, EIO, "Erreur en lecture du fichier \"there.xyz\".",
       InputOutput},
      {"there.xyz", TOpenOutcome::NotRegularFile, EISDIR,
       "Le fichier \"there.xyz\" n'est pas un fichier ordinaire.", AFolder},
      {"there.xyz", TOpenOutcome::NoPoint, 0, "Le fichier \"there.xyz\" ne contient aucun point.",
       QString()},
      // No table could be had for the points: the reason says so, from the outcome itself.
      {"there.xyz", TOpenOutcome::NoMemory, ENOMEM, "Erreur en ouverture du fichier \"there.xyz\".",
       QStringLiteral("Mémoire insuffisante.")},
      {"there.xyz", TOpenOutcome::NoMemory, 0, "Erreur en ouverture du fichier \"there.xyz\".",
       QStringLiteral("Mémoire insuffisante.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + ", " + std::strerror(c.Error));
    messages.clear();
    reasons.clear();
    window->SetPointFileReader(
        [&c](const std::string&, lumivex::TPointTable, const lumivex::TOpenControl&) {
          lumivex::TOpenResult result;
          result.Outcome = c.Outcome;
          result.Error = c.Error;
          return result;
        });
    window->OpenPointFile(QFile::encodeName(InApp(c.File)).toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList{c.Message});
    EXPECT_EQ(reasons, QStringList{c.Reason});
  }
}

// A model whose open fails with EIO says so under its open message; a missing model has no reason.
TEST_F(FailureReasonsTest, AModelButtonSaysWhyItsFileDidNotOpen) {
  WriteAppFile("Maya.O3D", "v 1 2 3\r\n");
  window->FileOpener = [](const std::string&) {
    errno = EIO;
    return -1;
  };
  window->SpObjet10Click();
  EXPECT_EQ(messages, QStringList{"Erreur en ouverture du fichier \"Maya.O3D\"."});
  EXPECT_EQ(reasons, QStringList{InputOutput});

  messages.clear();
  reasons.clear();
  window->FileOpener = lumivex::OpenForReading;
  window->SpObj11Click();  // "C3PO.O3D" is not there
  EXPECT_EQ(messages, QStringList{"Fichier \"C3PO.O3D\" introuvable."});
  EXPECT_EQ(reasons, QStringList{QString()});
}

// The real box: its text is the first line, and the reason, when there is one, is its
// informative text.
TEST_F(FailureReasonsTest, TheMessageBoxShowsTheReasonUnderItsText) {
  struct Case {
    const char* Name;
    const char* Folder;  // where "Sauve Data" writes, in the application folder
    QString Text;
    QString Informative;
  };
  ASSERT_TRUE(QDir(appDir.path()).mkpath("roomy"));
  const Case cases[] = {
      {"a failed save", "absent", SaveError, NoFolder},
      {"a save done", "roomy",
       QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"Objet.O3D\""), QString()},
  };
  window->ShowMessage = realMessageBox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    window->SetAppDir(QFile::encodeName(InApp(c.Folder)).toStdString() + '/');
    QString text;
    QString informative;
    bool seen = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen = true;
      text = box->text();
      informative = box->informativeText();
      box->accept();
    });
    closer.start();
    window->SpSauveClick();
    closer.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(text.startsWith(c.Text)) << text.toStdString();
    EXPECT_EQ(informative, c.Informative);
  }
}

}  // namespace
