// The program: the toolkit, the one window built from its stored layout, the event loop.
#include <QApplication>

#include "lumivex3d_main.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  TWdMain WdMain;
  WdMain.show();
  return application.exec();
}
