// The folder the point-file dialogs start in, kept in the settings of the scratch home.
#include "last_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(LastFolder, KeepsTheFolderOfTheLastFileAndFallsBackHomeWhenItIsGone) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("points")));
  const QString folder = scratch.filePath(QStringLiteral("points"));

  RememberFolderOf(folder + QStringLiteral("/scan.xyz"));
  EXPECT_EQ(LastUsedFolder(), folder);
  // One key in the file the user can find.
  const QSettings settings(QDir::homePath() + QStringLiteral("/.config/lumivex3d/lumivex3d.conf"),
                           QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("LastFolder")).toString(), folder);

  ASSERT_TRUE(QDir(folder).removeRecursively());
  EXPECT_EQ(LastUsedFolder(), QDir::homePath());
  RememberFolderOf(QString());  // nothing chosen: the kept folder stays
  EXPECT_EQ(QSettings(QStringLiteral("lumivex3d"), QStringLiteral("lumivex3d"))
                .value(QStringLiteral("LastFolder"))
                .toString(),
            folder);
}

}  // namespace
