// The file dialog of a save: Qt's own dialog, opened as every file dialog is (file_dialog.h), whose
// default suffix follows the chosen filter, so that a name typed without extension gets the
// filter's before the dialog asks whether to replace a file: the question is then about the file
// that is written, and the name is never changed after the dialog.
#pragma once

#include <QString>
#include <span>

class QWidget;

// One filter of the dialog: its text ("Images PNG (*.png)") and the suffix it gives ("png").
struct TSaveFilter {
  const char* Text;
  const char* Suffix;
};

struct TSaveDialogChoice {
  QString Path;            // empty when the dialog was cancelled
  std::size_t Filter = 0;  // the index of the filter chosen last
};

// Asks for a file to write, starting in `folder` with the first filter chosen.
TSaveDialogChoice AskSaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                  std::span<const TSaveFilter> filters);
