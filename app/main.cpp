// The program: the command line, the toolkit, the one window built from its stored layout, the
// event loop.
#include <QApplication>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>

#include "command_line.h"
#include "display_check.h"
#include "files/safe_writer.h"
#include "lumivex3d_main.h"
#include "qt_french.h"

namespace {

constexpr int UsageError = 2;

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A save that runs past the user's file-size limit must fail with its message, not kill the
  // program: the write then reports the error and the previous file stays.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ended during a save, the program leaves no temporary file behind.
  lumivex::RemoveTemporaryFileOnTermination();

  // Before the toolkit: --help and --version answer without a display.
  const TCommandLine line = ParseCommandLine(argc, argv);
  switch (line.Action) {
    case TCommandLine::TAction::Help: Print(stdout, HelpText()); return 0;
    case TCommandLine::TAction::Version: Print(stdout, VersionText()); return 0;
    case TCommandLine::TAction::Error:
      Print(stderr, QStringLiteral("lumivex3d : ") + line.Error + QLatin1Char('\n'));
      Print(stderr, TryHelpText());
      return UsageError;
    case TCommandLine::TAction::Run: break;
  }

  QApplication::setApplicationName(QStringLiteral("lumivex3d"));
  QApplication::setApplicationVersion(QStringLiteral(LUMIVEX_VERSION));
  HoldToolkitMessages();
  QApplication application(argc, argv);
  ReleaseToolkitMessages();
  QTranslator french;
  InstallQtFrench(french);

  TWdMain WdMain;
  WdMain.show();
  // After the start picture, from the event loop, as any other opening.
  if (line.File)
    QTimer::singleShot(0, &WdMain, [&WdMain, &line] { WdMain.OpenPointFile(*line.File); });
  return application.exec();
}
