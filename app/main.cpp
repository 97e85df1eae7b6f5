// The program: the command line, a picture written without a window, the check that a display
// answers and that the platform has its plugin, the toolkit, the one window built from its stored
// layout, the event loop.
#include <QApplication>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "display_check.h"
#include "files/memory_limit.h"
#include "files/safe_writer.h"
#include "formula/curve_argument.h"
#include "lumivex3d_main.h"
#include "picture_export.h"
#include "program_name.h"
#include "qt_french.h"
#include "scene/worker_threads.h"

namespace {

constexpr int UsageError = 2;
constexpr int NoDisplay = 1;
constexpr int UnavailablePlatformStatus = 1;

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
}

constexpr int CurveNotDrawn = 1;

lumivex::TFormulaCurve FormulaCurveOf(const TCurveArgument& curve) {
  return {curve.X, curve.Y, curve.Z, {curve.From, curve.To, curve.Step}};
}

// --curve in the window: its formulas and range are checked before the window comes, as the
// export checks them, and a curve refused says why on standard error.
bool CurveIsDrawable(const TCurveArgument& curve) {
  const lumivex::TCheckedCurve checked =
      lumivex::CheckCurve(FormulaCurveOf(curve), lumivex::HardPointCap);
  if (checked.Problem.None()) return true;
  Print(stderr, ProgramName() + QStringLiteral(" : ") +
                    QString::fromStdString(lumivex::CurveProblemText(checked.Problem)) +
                    QLatin1Char('\n'));
  return false;
}

// --shape in the window: the shape's button, once the start curve is drawn.
void MakeShape(TWdMain& window, TShapeArgument shape) {
  switch (shape) {
    case TShapeArgument::Hypotrochoid: window.MakeHypotrochoid(); return;
    case TShapeArgument::Knot: window.MakeKnot(); return;
    case TShapeArgument::Solenoid: window.MakeSolenoid(); return;
    case TShapeArgument::Sinusoids: window.MakeSinusoids(); return;
    case TShapeArgument::Astroid: window.MakeAstroid(); return;
    case TShapeArgument::ConicalSpiral: window.MakeConicalSpiral(); return;
    case TShapeArgument::Cubes: window.MakeCubes(); return;
    case TShapeArgument::Maya: window.LoadModel(TWdMain::TModel::Maya); return;
    case TShapeArgument::C3po: window.LoadModel(TWdMain::TModel::C3po); return;
  }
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
      Print(stderr, ProgramName() + QStringLiteral(" : ") + line.Error + QLatin1Char('\n'));
      Print(stderr, TryHelpText());
      return UsageError;
    case TCommandLine::TAction::Run: break;
  }

  // Before any table takes the address space, so that a tight limit cannot stop a thread later.
  lumivex::StartWorkerThreads();

  // A picture needs no window: no display is asked for, and the toolkit is not started.
  if (line.Export) return ExportPictureFromCommandLine(line);

  if (line.Curve && !CurveIsDrawable(*line.Curve)) return CurveNotDrawn;
  const TSessionEnvironment session = CurrentSessionEnvironment();
  if (!DisplayAnswers(line, session)) {
    Print(stderr, NoDisplayMessage() + QLatin1Char('\n'));
    return NoDisplay;
  }
  // Without its plugin the toolkit would abort with its own English text.
  if (const std::optional<std::string> platform = UnavailablePlatform(line, session)) {
    Print(stderr, UnavailablePlatformMessage(*platform) + QLatin1Char('\n'));
    return UnavailablePlatformStatus;
  }

  QApplication::setApplicationName(ProgramName());
  QApplication::setApplicationVersion(QStringLiteral(LUMIVEX_VERSION));
  // The toolkit keeps these for as long as the application object lives.
  std::vector<std::string> toolkitArguments = line.ToolkitArguments;
  std::vector<char*> toolkitArgv;
  for (std::string& argument : toolkitArguments) toolkitArgv.push_back(argument.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(toolkitArguments.size());
  QApplication application(toolkitArgc, toolkitArgv.data());
  QTranslator french;
  InstallQtFrench(french);

  TWdMain WdMain;
  if (line.MaxPoints) WdMain.SetMaxPoints(*line.MaxPoints);
  // Read while the window comes up; the points are swapped in over the start picture, from the
  // event loop, as those of any other opening.
  if (line.File && line.Watch) {
    WdMain.WatchPointFile(*line.File);
  } else if (line.File) {
    WdMain.OpenPointFile(*line.File);
  }
  if (line.StandardInput) WdMain.OpenStandardInput();
  WdMain.show();
  if (line.Shape) MakeShape(WdMain, *line.Shape);
  if (line.Curve) WdMain.DrawCommandLineCurve(FormulaCurveOf(*line.Curve));
  return application.exec();
}
