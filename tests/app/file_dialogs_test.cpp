// The file dialogs as the window opens them, Qt's own in these tests as for the user: wide
// enough that every column shows whole, and each on a first filter that shows the files it is
// for, every point file for the two dialogs of points.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "last_folder.h"
#include "window_fixture.h"

namespace {

// A folder as a user keeps one: point files of every kind the window reads, the file "Sauve
// Data" writes, a picture, notes, and a folder of its own.
const QStringList PointFiles = {QStringLiteral("Objet.O3D"),
                                QStringLiteral("relevé du portail.o3d"),
                                QStringLiteral("temple.obj"),
                                QStringLiteral("nuage.xyz"),
                                QStringLiteral("mesures.txt"),
                                QStringLiteral("colonnes.csv"),
                                QStringLiteral("scan de la façade.ply"),
                                QStringLiteral("balayage.pcd")};
const QString PictureFile = QStringLiteral("vue.png");
const QString NotesFile = QStringLiteral("notes.md");
const QString SubFolder = QStringLiteral("anciens relevés");

class FileDialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const QString& name : PointFiles + QStringList{PictureFile, NotesFile})
      WriteAppFile(name, "v 1 2 3\n");
    ASSERT_TRUE(QDir(appDir.path()).mkdir(SubFolder));
    RememberFolderOf(appDir.filePath(PointFiles.first()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Triggers `action` and runs `inspect` on the dialog it opens once the dialog lists the
  // `listed` files of its folder, then closes it if `inspect` left it open; false when no file
  // dialog opened or it never listed them.
  bool InDialog(const char* action, int listed, const std::function<void(QFileDialog&)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      seen = QTest::qWaitFor([&] { return ListedFiles(*dialog).size() >= listed; }, 5000);
      // The entries are in; the dialog's own answer to them follows in the same turn of events.
      QCoreApplication::processEvents();
      if (seen) inspect(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    Control<QAction>(action)->trigger();
    return seen;
  }

  static QFileSystemModel* Model(QFileDialog& dialog) {
    return dialog.findChild<QFileSystemModel*>();
  }

  // The files (not the folders) the dialog shows in its folder.
  static QStringList ListedFiles(QFileDialog& dialog) {
    QFileSystemModel* model = Model(dialog);
    auto* view = dialog.findChild<QTreeView*>();
    if (model == nullptr || view == nullptr) return {};
    QStringList names;
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
      const QModelIndex entry = model->index(row, 0, folder);
      if (!model->isDir(entry)) names << model->fileName(entry);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

QStringList Sorted(QStringList names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Where a column is narrower than its title or its widest entry, or the columns together are
// wider than the view; empty when every column shows whole.
QString CutColumns(QTreeView& view) {
  QHeaderView* header = view.header();
  QStringList cut;
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const int needed = std::max(header->sectionSizeHint(i),
                                static_cast<QAbstractItemView&>(view).sizeHintForColumn(i));
    if (header->sectionSize(i) < needed)
      cut << QStringLiteral("column %1 is %2 px for %3")
                 .arg(i)
                 .arg(header->sectionSize(i))
                 .arg(needed);
  }
  if (header->length() > view.viewport()->width())
    cut << QStringLiteral("the columns take %1 px of %2")
               .arg(header->length())
               .arg(view.viewport()->width());
  return cut.join(QStringLiteral("; "));
}

struct TDialogCase {
  const char* Action;
  const char* Title;
  QStringList Listed;  // the files its first filter shows
  const char* Filter;  // that filter
};

std::vector<TDialogCase> DialogCases() {
  return {
      {"AcOuvrir", "Ouvrir un fichier de points", Sorted(PointFiles),
       "Fichiers de points (*.o3d *.O3D *.obj *.xyz *.txt *.csv *.ply *.pcd)"},
      {"AcSauverSous", "Enregistrer les points sous", Sorted(PointFiles),
       "Fichiers de points (*.o3d *.O3D *.obj *.xyz *.txt *.csv *.ply *.pcd)"},
      {"AcEnregistrerImage", "Enregistrer l'image", {PictureFile}, "Images PNG (*.png)"},
  };
}

// Qt keeps the column widths of the last file dialog closed, of any program, for the next one.
void LeaveNarrowColumns(const QString& folder) {
  QFileDialog other(nullptr, QStringLiteral("Another program"), folder);
  other.setOption(QFileDialog::DontUseNativeDialog);
  other.show();
  QHeaderView* header = other.findChild<QTreeView*>()->header();
  for (int i = 0; i < header->count(); ++i) header->resizeSection(i, 12);
}

TEST_F(FileDialogsTest, EachOpensWideEnoughThatItsColumnsShowWhole) {
  LeaveNarrowColumns(appDir.path());
  for (const TDialogCase& c : DialogCases()) {
    QString title, cut = QStringLiteral("no column view");
    QSize size;
    QFileDialog::ViewMode mode = QFileDialog::List;
    const bool seen = InDialog(c.Action, static_cast<int>(c.Listed.size()), [&](QFileDialog& d) {
      title = d.windowTitle();
      size = d.size();
      mode = d.viewMode();
      if (auto* view = d.findChild<QTreeView*>(); view != nullptr && view->isVisible())
        cut = CutColumns(*view);
    });
    ASSERT_TRUE(seen) << c.Action;
    EXPECT_EQ(title, QString::fromUtf8(c.Title)) << c.Action;
    EXPECT_GE(size.width(), 900) << c.Action;
    EXPECT_GE(size.height(), 520) << c.Action;
    EXPECT_EQ(mode, QFileDialog::Detail) << c.Action;
    EXPECT_EQ(cut, QString()) << c.Action;
  }
}

TEST_F(FileDialogsTest, EachOpensOnAFilterThatShowsTheFilesItIsFor) {
  for (const TDialogCase& c : DialogCases()) {
    QString filter;
    QStringList listed;
    const bool seen = InDialog(c.Action, static_cast<int>(c.Listed.size()), [&](QFileDialog& d) {
      filter = d.selectedNameFilter();
      listed = ListedFiles(d);
    });
    ASSERT_TRUE(seen) << c.Action << ": never listed " << c.Listed.join(", ").toStdString();
    EXPECT_EQ(filter, QString::fromUtf8(c.Filter)) << c.Action;
    EXPECT_EQ(listed, c.Listed) << c.Action;
  }
}

// A name typed with no extension, or with one of no point format, is written in the format of
// the filter chosen: the first, on which the dialog opens, is the O3D of "Sauve Data".
TEST_F(FileDialogsTest, SavingPoints_ANameWithoutAPointExtensionTakesTheChosenFiltersFormat) {
  struct TCase {
    const char* Filter;  // empty: the one the dialog opens on
    const char* Typed;
    const char* Written;
    const char* Start;  // how the file's first point line begins
    const char* End;    // and ends
  };
  const TCase cases[] = {
      {"", "sans extension", "sans extension.o3d", "v ", "\r\n"},
      {"", "mesures.dat", "mesures.dat", "v ", "\r\n"},
      {"Points OBJ (*.obj)", "modèle.dat", "modèle.dat", "v ", "\n"},
      {"Points XYZ (*.xyz)", "nuage.dat", "nuage.dat", "", "\n"},
  };
  for (const TCase& c : cases) {
    const bool seen =
        InDialog("AcSauverSous", static_cast<int>(PointFiles.size()), [&](QFileDialog& d) {
          auto* list = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
          auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          if (list == nullptr || name == nullptr) return;
          // Down the list, as the keyboard picks a filter.
          list->setFocus();
          if (*c.Filter != '\0')
            while (list->currentIndex() < list->findText(QString::fromUtf8(c.Filter)))
              QTest::keyClick(list, Qt::Key_Down);
          name->setFocus();
          name->setText(QString::fromUtf8(c.Typed));
          QMetaObject::invokeMethod(&d, "accept");
        });
    ASSERT_TRUE(seen) << c.Typed;
    QFile written(appDir.filePath(QString::fromUtf8(c.Written)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.Typed << ": no " << c.Written;
    const QByteArray line = written.readLine();
    const QByteArray end(c.End);
    EXPECT_TRUE(line.startsWith(c.Start) && line.endsWith(end) &&
                !line.chopped(end.size()).endsWith('\r'))
        << c.Typed << ": " << line.toStdString();
  }
}

}  // namespace
