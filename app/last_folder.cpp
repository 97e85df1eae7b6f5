#include "last_folder.h"

#include <QDir>
#include <QFileInfo>

#include "settings.h"

QString LastUsedFolder() {
  const QString kept = ReadString(SettingKey::LastFolder);
  // A folder removed or unmounted since would leave the dialog in a place that is not there.
  if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
  return QDir::homePath();
}

void RememberFolderOf(const QString& filePath) {
  if (filePath.isEmpty()) return;
  WriteSetting(SettingKey::LastFolder, QFileInfo(filePath).absolutePath());
}
