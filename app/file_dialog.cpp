#include "file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

namespace {

// Every column as wide as its title and the entries shown need, the name taking what is left of
// the view besides. Qt keeps the widths a user last gave its dialogs, in any program, and those
// may cut a column: they are fitted anew each time a folder's entries are in.
void FitColumns(QTreeView& view) {
  QHeaderView* header = view.header();
  header->resizeSections(QHeaderView::ResizeToContents);
  int others = 0;
  for (int i = 1; i < header->count(); ++i)
    if (!header->isSectionHidden(i)) others += header->sectionSize(i);
  header->resizeSection(0, std::max(header->sectionSize(0), view.viewport()->width() - others));
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The layout's own minimum may be larger in a big font: never smaller than it.
  const QSize least = dialog.minimumSizeHint();
  dialog.resize(std::max(FileDialogSize.width(), least.width()),
                std::max(FileDialogSize.height(), least.height()));
  auto* view = dialog.findChild<QTreeView*>();
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (view == nullptr || model == nullptr) return;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] { FitColumns(*view); });
}

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filters) {
  QFileDialog dialog(parent, title, folder, filters);
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
