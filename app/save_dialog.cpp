/*
 * Runs a modal save dialog whose default suffix follows the chosen filter, each filter being found
 * again by its text.
 */
#include "save_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "file_dialog.h"

TSaveDialogChoice AskSaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                  std::span<const TSaveFilter> filters) {
  QFileDialog dialog(parent, title, folder);
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList texts;
  for (const TSaveFilter& f : filters) texts << QString::fromUtf8(f.Text);
  dialog.setNameFilters(texts);
  TSaveDialogChoice choice;
  // Set here for the first filter, since the signal below only tells of later choices.
  if (!filters.empty()) dialog.setDefaultSuffix(QString::fromLatin1(filters.front().Suffix));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
    const qsizetype index = texts.indexOf(chosen);
    if (index < 0) return;
    choice.Filter = static_cast<std::size_t>(index);
    dialog.setDefaultSuffix(QString::fromLatin1(filters[choice.Filter].Suffix));
  });
  // Returns a fresh choice, so a filter picked before cancelling is dropped too.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  choice.Path = dialog.selectedFiles().first();
  // Without a match, the index kept by the handler stands, 0 if it never ran.
  if (const qsizetype index = texts.indexOf(dialog.selectedNameFilter()); index >= 0)
    choice.Filter = static_cast<std::size_t>(index);
  return choice;
}
