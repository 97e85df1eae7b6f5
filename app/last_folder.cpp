#include "last_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "program_name.h"

namespace {
const QString FolderKey = QStringLiteral("LastFolder");

QSettings Settings() { return QSettings(ProgramName(), ProgramName()); }
}  // namespace

QString LastUsedFolder() {
  const QString kept = Settings().value(FolderKey).toString();
  // A folder removed or unmounted since would leave the dialog in a place that is not there.
  if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
  return QDir::homePath();
}

void RememberFolderOf(const QString& filePath) {
  if (filePath.isEmpty()) return;
  Settings().setValue(FolderKey, QFileInfo(filePath).absolutePath());
}
