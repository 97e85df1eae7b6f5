// One QApplication for every window test, on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window keeps its last folder in the user's settings: the tests' go to a scratch home,
  // set before anything reads the settings' location.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
  // Models are looked up in the data folders too; the tests' hold none.
  qunsetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_DIRS", (home.path() + QStringLiteral("/share")).toLocal8Bit());
  QApplication application(argc, argv);
  // Tests close windows; the application must outlive them, and no nested loop may be ended.
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
