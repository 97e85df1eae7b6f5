// The program: the toolkit, the one window built from its stored layout, the event loop.
#include <QApplication>
#include <csignal>

#include "lumivex3d_main.h"
#include "objfile/safe_writer.h"

int main(int argc, char* argv[]) {
  // A save that runs past the user's file-size limit must fail with its message, not kill the
  // program: the write then reports the error and the previous file stays.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ended during a save, the program leaves no temporary file behind.
  lumivex::RemoveTemporaryFileOnTermination();
  QApplication application(argc, argv);
  TWdMain WdMain;
  WdMain.show();
  return application.exec();
}
