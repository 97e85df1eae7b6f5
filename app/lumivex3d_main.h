// TWdMain: the one window of the viewer, and only its wiring. It reads its controls, calls the
// core and shows what the core produced: the picture, the texts of the four read-only fields and
// the message boxes. The rules are the core's (which rotation runs, the fit, the view steps, the
// formats, how a moving set takes its turns); the opening of a file is a TPointFileOpening of its
// own, and the save of a big table a TPointFileSaving.
//
// It owns the scene and the cube generator. The handlers of the laid-out controls are named after
// their control and event; the commands that came later (keys, menus, drops) after what they do.
// Each runs to its end on the window's thread; the only events that can come in between are the
// timer ticks that a modal message box lets through (the settling of a moving set's turns among
// them), and the end of an opening's read or of a save on a worker.
#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "file_watch.h"
#include "files/data_folders.h"
#include "files/memory_limit.h"
#include "formula/formula_curve.h"
#include "held_key.h"
#include "messages.h"
#include "objfile/reader.h"
#include "objfile/writer.h"
#include "point_file_loader.h"
#include "point_file_opening.h"
#include "point_file_saving.h"
#include "pointfiles/point_facts.h"
#include "pointfiles/point_files.h"
#include "render/renderer.h"
#include "scene/auto_rotation.h"
#include "scene/click_or_drag.h"
#include "scene/geometry.h"
#include "scene/pan.h"
#include "scene/scene_state.h"
#include "scene/set_rotation.h"
#include "scene/standard_views.h"
#include "scene/view_rules.h"
#include "shapes/cube_layout.h"
#include "shapes/curves.h"
#include "ui_lumivex3d_main.h"

class QAction;
class QAbstractButton;
class QMenu;
class QTimer;
class TCurveDialog;

class TWdMain : public QWidget {
  Q_OBJECT

 public:
  // The automatic rotations: the combined one, then X-, X+, Y-, Y+, Z-, Z+.
  static constexpr std::size_t AutoRotationCount = lumivex::AutoRotationCount;

  explicit TWdMain(QWidget* parent = nullptr);
  ~TWdMain() override;

  // Shows a text in a box with an OK button, the failure's reason under it when there is one, and
  // returns when it is closed; by default a modal QMessageBox whose nested event loop lets
  // running timers tick behind it. Tests replace it.
  std::function<void(const TMessage&)> ShowMessage;
  // Open and read a model file; tests replace them to make an open or a read fail.
  lumivex::TFileOpener FileOpener = lumivex::OpenForReading;
  lumivex::TFileReader FileReader = lumivex::ReadFileAt;
  // The file calls of every save of points ("Sauve Data", the save as); tests replace them to
  // make a save slow or fail. Never null.
  lumivex::TFileOperations* SaveOperations = &lumivex::SystemFileOperations();

  // The executable's folder as the file system spells it (bytes, shown through QString only),
  // with its closing "/"; empty before FormShow and where it cannot be known (the models are
  // then looked up in the data folders alone, and "Sauve Data" has nowhere to write). SetAppDir
  // is for tests; it also decides, from the folder and the environment, where the models are
  // looked up and where "Sauve Data" writes.
  const std::string& AppDir() const { return appDir_; }
  void SetAppDir(const std::string& dir);

  lumivex::TScene& Scene() { return scene_; }
  const lumivex::TScene& Scene() const { return scene_; }

  // Start-up and the routines the handlers share.
  void FormShow();
  void FormClose();
  void InitScene();
  void DrawBackground();
  void DrawScene();
  lumivex::TTracerMode GetTracerMode() const;
  lumivex::TColourMode ColourMode() const { return colourMode_; }
  // Tests: the budget of a moving big table's drawing, in place of the one its drawing times
  // give (0: from the times, as the window measures them).
  void SetMotionBudgetForTest(std::uint32_t budget) { motionBudgetForTest_ = budget; }
  // Colours the points so from now on (shading them when it is a map), and checks its entry in
  // the « Couleurs » submenu; a mode the points cannot take changes nothing. Draws nothing: the
  // caller redraws.
  void SetColourMode(lumivex::TColourMode mode);
  // The flags follow one order: XYZ, X-, X+, Y-, Y+, Z-, Z+.
  void SetTimers(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                 bool zPlus);
  void SetAutoPanels(bool xyz, bool xMoins, bool xPlus, bool yMoins, bool yPlus, bool zMoins,
                     bool zPlus);
  void EnableControls(bool enabled);

  // Shapes, models and the save.
  void MakeHypotrochoid();
  void MakeSinusoids();
  void MakeKnot();
  void MakeSolenoid();
  void MakeAstroid();
  void MakeConicalSpiral();
  void MakeCubes();
  // The models of the program's folder that the two model buttons load.
  enum class TModel { Maya = 1, C3po };  // "Maya.O3D" at zoom 250, "C3PO.O3D" at zoom 11
  void LoadModel(TModel model);          // a value that names neither does nothing
  void SaveObjectFile();

  // Turns the set about the axis by the angle (radians) and redraws once, also when the table is
  // empty. A moving turn (an automatic rotation's step) of a table past MaxPoints points only
  // waits in the pending rotation, settled once the set has stood still for SettleDelay.
  void RotateScene(lumivex::TAxis axis, double angle,
                   lumivex::TMotion motion = lumivex::TMotion::Still);
  // Turns the table by its pending rotation now, before anything reads its coordinates; false,
  // and nothing done, when nothing was pending (as for every table of MaxPoints points or
  // fewer). Draws nothing: the picture shows the set as it already stood.
  bool SettleTurns();
  // Starts that axis's rotation alone, or stops all rotation when it already runs. A value
  // outside X- .. Z+ does nothing.
  void ToggleAutoRotation(lumivex::TAutoAxis axis);

  // Handlers of the controls.
  void SpQuitterClick();
  void SpObj1Click();
  void SpObj2Click();
  void SpObj3Click();
  void SpObj4Click();
  void SpObjet5Click();
  void SpObj6Click();
  void SpObjet7Click();
  void SpObjet10Click();
  void SpObj11Click();
  void SpSauveClick();
  void SpPlusClick();
  void SpMoinsClick();
  void ImgMouseWheelUp();
  void ImgMouseWheelDown();
  void SpSatPlusClick();
  void SpSatMoinsClick();
  void SpLumPlusClick();
  void SpLumMoinsClick();
  void SpRotXMoinsClick();
  void SpRotXPlusClick();
  void SpRotYMoinsClick();
  void SpRotYPlusClick();
  void SpRotZMoinsClick();
  void SpRotZplusClick();
  void SpX90Click();
  void SpY90Click();
  void SpZ90Click();
  void CbAngleChange();
  void CkRGBChange();
  void CkTraceChange();
  void RdPChange();
  void Rd4PChange();
  void RdRChange();

  // Automatic rotation: the panels and the timer ticks.
  void PaAutoXMoinsClick();
  void PaAutoXPlusClick();
  void PaAutoYMoinsClick();
  void PaAutoYPlusClick();
  void PaAutoZMoinsClick();
  void PaAutoZPlusClick();
  void PaAutoXYZClick();
  void TiRotXYZTimer();
  void TiRotXMoinsTimer();
  void TiRotXPlusTimer();
  void TiRotYMoinsTimer();
  void TiRotYPlusTimer();
  void TiRotZMoinsTimer();
  void TiRotZPlusTimer();

  // ---- Point files: opening (command line, drop, Ctrl+O) and saving as (Ctrl+Shift+S) -------
  // An opening reads the file on a worker; from its start until the swap the window takes no
  // input, goes on drawing (a running rotation goes on too) and, past half a second, shows a
  // progress dialog whose "Annuler" gives everything back as it was.

  // Opens the point file at `path` (bytes, as the file system spells it): read, then swapped in
  // centred and fitted, drawn as the model buttons draw. Does nothing while an opening runs. The
  // file brings at most the smallest of HardPointCap, the count asked for (SetMaxPoints, else the
  // settings' MaxPoints) and what half the memory available holds beside the table shown
  // (files/memory_limit.h); past it, its points are sampled. With no room for even one point the
  // opening is refused before anything is read. Before the window shows, the read starts at once
  // but its points (or its failure's message) wait until FormShow has drawn the start curve.
  void OpenPointFile(const std::string& path);
  // The same for the points of standard input ("lumivex3d -"): copied whole into memory on the
  // worker, the copy's bytes taken from the table's room, then read as a ".txt" file. Its dialog
  // shows a busy bar; the title names "(entrée standard)", and "Recharger" has nothing to read
  // again.
  void OpenStandardInput();
  // The command line's --max-points: from now on it wins over the settings.
  void SetMaxPoints(std::uint32_t points) { maxPointsAsked_ = points; }
  // Where the memory available is read from; tests replace it.
  lumivex::TMemorySources MemorySources;
  bool IsOpening() const { return pointOpening_->IsRunning(); }
  // What "Annuler" of the progress dialog does, also before the dialog shows: the opening under
  // way leaves everything as it was, even when its read has just ended. Nothing while no opening
  // runs.
  void CancelOpening();
  // The commands, for the menus that list them.
  QAction* OpenAction() const { return AcOuvrir; }
  QAction* SaveAsAction() const { return AcSauverSous; }
  // Ctrl+O: the open dialog, then the opening of the file chosen.
  void ChooseAndOpenPointFile();
  // Ctrl+Shift+S: the save dialog, then the current points in the chosen format.
  void SavePointsAs();
  // "Sauve Data" and the save as of a table past MaxPoints points write on a worker: from the
  // start until the end the window takes no input and its table does not change (a running
  // rotation waits, then goes on), and past half a second a progress dialog offers "Annuler",
  // which leaves the file as it was and says nothing. Smaller tables save on the window's
  // thread. The messages after a save are the same either way.
  bool IsSaving() const { return pointSaving_->IsRunning(); }
  // What "Annuler" of the save's dialog does, also before the dialog shows. Nothing while no
  // save runs.
  void CancelSave() { pointSaving_->Cancel(); }

  // What a dialog gave back: a path (empty when cancelled) and, for a save, the format of the
  // chosen filter. The defaults are Qt's file dialogs; tests replace them.
  struct TSaveChoice {
    QString Path;
    lumivex::TPointFormat Format = lumivex::TPointFormat::O3d;
  };
  std::function<QString()> AskOpenPath;
  std::function<TSaveChoice()> AskSavePath;
  // What reads files on the worker, ReadPointFile unless tests give one that is slow or fails.
  // Taken only while no opening runs; otherwise the running one keeps its reader and this does
  // nothing. The watched file's reads take it too, unless a watch goes on, which keeps its own.
  void SetPointFileReader(TPointFileLoader::TReader reader);
  // For tests alone, while openings cannot bring a table past MaxPoints points: `tables` become
  // the table, their first `count` points in use, as a filling of the table replaces it (the
  // controls off and on, the picture wiped and drawn), with nothing fitted and no file named.
  void SetPointTablesForTest(lumivex::TPointTables tables, std::uint32_t count);

  // ---- A curve from formulas (lumivex3d_main_curve.cpp) ------------------------------------
  // Ctrl+K: the curve dialog, made at its first showing and kept, non-modal.
  void ShowCurveDialog();
  // « Tracer » of the dialog: the table filled with the curve's samples as an opened file fills
  // it (centred and fitted, the centre kept for the save as, « RGB », « Rectangle », « Teintes »,
  // the curve named in the title), and "Recharger" evaluates it again. Nothing while an opening
  // or a save runs; on a problem the table stays, and the outcome says why.
  lumivex::TCurveLoad DrawFormulaCurve(const lumivex::TFormulaCurve& curve);
  // --curve: the curve drawn as « Tracer » draws it, a problem (no memory left) in its message.
  void DrawCommandLineCurve(const lumivex::TFormulaCurve& curve);
  QAction* CurveAction() const { return AcCourbe; }

  // ---- The picture by hand: drag to turn, proportional zoom, fit, reset, export, copy -------
  // (lumivex3d_main_picture.cpp). Each command is a QAction; those without a button are listed
  // in the picture's context menu with their keys.

  // Keeps what "Recharger" runs again: the last source that filled the table (a shape or model
  // button, an opened file). A load that found no file does not call it.
  void RecordReload(std::function<void()> reload);
  // "Recharger" (F5): the kept source again, which gives the unturned set back.
  void Reload();
  // "Ajuster à la fenêtre" (F, picture focused): centres the set and fits it to the picture.
  void FitToWindow();
  // Ctrl + "+"/"-": the zoom times or divided by 1.1, never below 0.01, about the picture's
  // centre (the point there stays there). Ctrl + wheel does the same about the pointer.
  void ZoomInProportionally();
  void ZoomOutProportionally();
  // "Enregistrer l'image…" (Ctrl+E): the picture as PNG, JPEG or BMP by the chosen extension.
  void ExportPicture();
  // Writes the picture to `path`, that very name, as PNG when its extension names no other
  // format; false, after its message, when it could not be written.
  bool ExportPictureTo(const QString& path);
  // Ctrl+C outside text fields: a copy of the picture on the clipboard.
  void CopyPicture();
  // The path an export writes to (empty when cancelled); by default Qt's dialog. Tests replace it.
  std::function<QString()> AskImagePath;
  // The picture's context menu, made once.
  QMenu* PictureMenu() const { return pictureMenu_; }

  // ---- The view (lumivex3d_main_view.cpp) -----------------------------------------------------
  // The picture's size follows the window; a pan; the zoom about the pointer; perspective, the
  // depth test, the standard views, the point size and the two guides. Each is a command of the
  // picture's menu; those kept in the settings are read when the window is made.

  // The set seen from the front, from above or from the side: a running automatic rotation stops
  // as at a rotation button, the zoom stays, the pan goes.
  void ShowStandardView(lumivex::TStandardView view);
  // « Perspective » on or off, with the depth test kept for that view.
  void SetPerspective(bool on);
  // « Masquer les points cachés », kept for the view shown.
  void SetHideHidden(bool on);
  // The "1 point" tracer's square, clamped to 1 .. 9 pixels, kept; then one redraw.
  void SetPointSize(std::int32_t size);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SetUpFonts();
  void KeepLaidOutSizeAsMinimum();
  void SetUpWindowIcon();
  void SetUpStepperIcons();
  void MakeTimers();
  void ConnectShapeButtons();
  void ConnectSteppers();
  void ConnectRotationButtons();
  void ConnectOptions();
  void ConnectAutoRotation();

  std::array<QTimer*, AutoRotationCount> Timers() const;
  std::array<TClickPanel*, AutoRotationCount> AutoPanels() const;
  using TAutoKind = lumivex::TAutoRotationEvent::TKind;
  // The flags of the timers (running) and panels (lime), in the order of SetTimers.
  lumivex::TAutoRotation AutoRotation() const;
  // The core's rule for `event` on those flags, written back through SetTimers and SetAutoPanels.
  void ApplyAutoRotation(const lumivex::TAutoRotationEvent& event);
  void RotateByHand(lumivex::TAxis axis, double angle);
  void AutoStep(lumivex::TAxis axis, double angle);
  // Every turn of the set ends here: a pending rotation is settled SettleDelay after the last.
  void TurnMade();
  // A step of a set that moves (a drag, a held key, an automatic step, a wheel zoom): a big
  // table is drawn in part from now until SettleDelay after the last such step.
  void MotionStep();
  // The budget of points a drawing now has: 0 (every point) unless a big table moves and its
  // last whole drawing took longer than a frame of the screen.
  std::uint32_t MotionBudgetNow() const;
  std::uint32_t motionBudgetForTest_ = 0;
  // The set has stood still for SettleDelay: its table takes the turns, and the full picture.
  void SettleAfterMotion();
  QTimer* TiSettle = nullptr;  // single shot, SettleDelay; restarted at every moving turn
  std::unique_ptr<THeldKeyWatch> heldKey_;
  std::int32_t AngleIndex() const;

  // The bracket of every command that replaces the shape: the controls off (which stops any
  // rotation), the picture wiped even while tracing, `fill`, one redraw, the controls on again.
  void ReplaceShape(const std::function<void()>& fill);
  void MakeCurve(lumivex::TCurve curve);
  std::string ModelFile(const char* name) const;
  // The file "Sauve Data" writes, its folder made when the program runs installed; Error is the
  // errno of that folder's making, 0 when it is there.
  struct TSaveFile {
    std::string Path;
    int Error = 0;
  };
  TSaveFile SaveFile() const;
  void ReportDataSave(const lumivex::TSaveResult& result, const std::string& path);
  void ReportPointsSave(const QString& path, std::uint32_t points,
                        const lumivex::TSafeWriteResult& result);
  // The points in use, as every save writes them.
  std::span<const lumivex::TPoint3D> PointsInUse() const;
  // Whether a save writes on a worker: a table past MaxPoints points, while no opening runs
  // (whose swap would change the table under the worker).
  bool SavesOnAWorker() const;
  using TSaveReport = std::function<void(const lumivex::TSafeWriteResult&)>;
  // Writes `content` to `path` on the worker; `report` tells its end unless the user said no.
  // Where no worker can start, the window writes it itself.
  void SaveOnAWorker(const std::string& path, const TPointFileSaving::TContent& content,
                     std::uint64_t expectedBytes, TSaveReport report);
  void SaveEnded(const lumivex::TSafeWriteResult& result, bool cancelled);
  std::unique_ptr<TPointFileSaving> pointSaving_;
  TSaveReport saveReport_;
  // The automatic rotation waits while a save on a worker reads the table.
  void PauseAutoRotation();
  void ResumeAutoRotation();
  lumivex::TAutoFlags pausedRotation_{};
  void LoadObjectFile(TModel model, const char* fileName);
  void ShowZoom();
  void ShowPointCount();
  void ZoomIn();
  void ZoomOut();
  void StepColour(std::int32_t& value, std::int32_t (*step)(std::int32_t), QLineEdit* field);

  void CentreOnScreen();
  void ShowModalMessage(const TMessage& message);

  // The seven rotation timers, interval 100 ms, created stopped; tests find them by their object
  // names.
  QTimer* TiRotXYZ = nullptr;
  QTimer* TiRotXMoins = nullptr;
  QTimer* TiRotXPlus = nullptr;
  QTimer* TiRotYMoins = nullptr;
  QTimer* TiRotYPlus = nullptr;
  QTimer* TiRotZMoins = nullptr;
  QTimer* TiRotZPlus = nullptr;

  // Point files.
  void SetUpPointFiles();
  QString AskOpenPathInDialog();
  TSaveChoice AskSavePathInDialog();
  void MakePointFileOpening(TPointFileLoader::TReader reader);
  void SwapInOpenedPoints(const std::string& path, const lumivex::TOpenResult& result,
                          lumivex::TPointTables& tables);
  void ShowStartCaption();
  QAction* AcOuvrir = nullptr;
  QAction* AcSauverSous = nullptr;
  std::unique_ptr<TPointFileOpening> pointOpening_;
  QString startCaption_;
  std::optional<std::uint32_t> maxPointsAsked_;
  // The most points the next opening may bring, as OpenPointFile says.
  std::uint32_t OpeningPointLimit() const;
  // ---- A watched file (lumivex3d_main_watch.cpp) ----------------------------------------------
 public:
  // « Suivre le fichier » (checkable, enabled while the table holds an opened file): the file is
  // read again in the background after each change of it (file_watch.h), and each good read
  // takes the old points' place where they stood, nothing centred or fitted (the zoom, the pan,
  // the colour mode, the tracer, « RGB », the picture's size and a running rotation stay). A read
  // that does not load leaves the old points and adds « (lecture incomplète) » to the title until
  // the next good one. An opening by the user (Ctrl+O, a drop, a shape or model button,
  // « Recharger ») cancels a watched read under way and ends the watch.
  //
  // The command line's --watch: opens the file as OpenPointFile does and watches it once its
  // points are in; an opening that fails watches nothing.
  void WatchPointFile(const std::string& path);
  bool IsWatching() const { return fileWatch_->IsWatching(); }
  QAction* WatchAction() const { return AcSuivre; }

 private:
  void SetUpWatch();
  void MakeFileWatch(TPointFileLoader::TReader reader);
  // What choosing « Suivre le fichier » does, by the check it now has.
  void ChooseWatch();
  void StartWatch(const std::string& path);
  void EndWatch();
  // The table now holds the points of the file at `path`, opened, or no opened file's.
  void KeepOpenedFile(const std::string& path);
  void ForgetOpenedFile();
  void SwapInWatchedPoints(const lumivex::TOpenResult& result, lumivex::TPointTables& tables);
  void ShowWatchedTitle(bool incomplete);
  QAction* AcSuivre = nullptr;
  std::unique_ptr<TFileWatch> fileWatch_;
  std::string openedFile_;         // what the table holds, empty for anything else
  std::string watchAfterOpening_;  // the file the command line asked to watch
  QString watchedTitle_;           // the title without its « (lecture incomplète) »
  bool watchReadAfterSave_ = false;
  // The set's TotalRotation when the colour mode was last chosen: a new read's height is taken
  // as it was then.
  lumivex::TRotation shadedAt_;

  void SetUpCurve();
  QAction* AcCourbe = nullptr;
  TCurveDialog* curveDialog_ = nullptr;
  // ---- Keyboard, focus and assistive tools (lumivex3d_main_keys.cpp) ---------------------------
 public:
  // Where the keys of a command work: while the picture has the focus (so that the angle list
  // keeps its own arrow keys and digits), or anywhere in the window.
  enum class TKeyScope { Picture, Window };
  // The font families the window asks for, in order: the family it was laid out with, then the
  // one of the same widths that the set-up installs. The default font, and the rotation block's.
  static constexpr std::array<const char*, 2> DefaultFamilies{"Segoe UI", "Carlito"};
  static constexpr std::array<const char*, 2> RotationFamilies{"Cambria", "Caladea"};
  // A command of the window: a QAction owned by the window, with its French text, its keys (the
  // first is the one that tooltips and menus show) and its one handler, added to the picture or
  // to the window according to `scope`. The returned action can also go into a menu.
  QAction* AddCommand(TKeyScope scope, const QString& text, const QList<QKeySequence>& keys,
                      std::function<void()> handler);
  // How tooltips and the README name a key, in French: "Ctrl+S", "Flèche droite", "Échap".
  static QString KeyName(const QKeySequence& key);
  // "what it does (keys)", the tooltip of a control whose command has keys in `scope`.
  static QString ToolTipWithKeys(const QString& what, TKeyScope scope,
                                 const QList<QKeySequence>& keys);
  // The name of what the picture shows, as its button or file names it; with the number of
  // points and the zoom it makes the picture's accessible description.
  void SetShapeName(const QString& name);
  QString PictureDescription() const;

 private:
  void SetUpKeyboard();
  void SetUpFocus();
  void SetUpAccessibility();
  // The keys of a button: its command runs the button's handler while the button is enabled.
  void AddButtonKeys(QAbstractButton* button, TKeyScope scope, const QList<QKeySequence>& keys,
                     void (TWdMain::*handler)());
  void StopRunningRotation();
  // The caption of the button that makes the curve.
  QString CurveCaption(lumivex::TCurve curve) const;

  QString shapeName_;
  // ---- end of keyboard, focus and assistive tools ----------------------------------------------

  // The picture by hand. Its context menu lists `fileCommands` first.
  void SetUpPicture(const QList<QAction*>& fileCommands);
  // The groups of the picture's context menu, in their order, a line between two: the files
  // (open, save, export, copy), the view (fit, reload, zoom), the look (the colours).
  enum class TMenuGroup { Files, View, Look };
  void MakePictureMenu();
  // `action` at the end of its group.
  void AddToPictureMenu(TMenuGroup group, QAction* action);
  // A command of AddCommand, named for tests and listed in that group of the picture's menu.
  QAction* AddPictureAction(TMenuGroup group, const QString& name, TKeyScope scope,
                            const QString& text, const QList<QKeySequence>& keys,
                            void (TWdMain::*handler)());
  void ReloadCubes(const lumivex::TCubeLayout& layout);
  QString AskImagePathInDialog();
  void ImgDragStarted(QPoint position);
  void ImgDragMoved(QPoint position, Qt::KeyboardModifiers modifiers);
  void ImgDragEnded(QPoint position, Qt::KeyboardModifiers modifiers);
  // The end of the left button's gesture, by its release or because something else took the
  // pointer: the drag's last step turned, and whether it was a click.
  lumivex::TRelease FinishDrag(QPoint position, Qt::KeyboardModifiers modifiers);
  void TakeInDragMove(QPoint position, Qt::KeyboardModifiers modifiers);
  // The next step of a drag, turn or pan, within a frame of the screen after the last.
  void ScheduleDragStep();
  void ApplyDragStep();
  void ShowPictureMenu(QPoint globalPosition);
  std::function<void()> reload_;
  QMenu* pictureMenu_ = nullptr;
  // The line that ends each group but the last.
  std::array<QAction*, 2> pictureMenuGroupEnds_{};
  QTimer* dragStep_ = nullptr;  // fires the next coalesced turn
  bool dragging_ = false;
  QPoint dragLast_;                    // where the pointer was at the last move taken in
  lumivex::TClickOrDrag clickOrDrag_;  // whether the left button's gesture is a click yet
  lumivex::TDragMotion dragMotion_;    // movement not yet turned
  QElapsedTimer sinceDragStep_;
  bool inMotion_ = false;              // a big table moves: see MotionStep
  double lastWholeDrawSeconds_ = 0.0;  // of the last drawing of every point of a big table
  std::uint32_t lastWholeDrawPoints_ = 0;

  // ---- The view (lumivex3d_main_view.cpp) -----------------------------------------------------
  void SetUpView();
  void AddViewOptions();
  void AddStandardViews();
  void AddPointSizes();
  // The panels for the window's size: Pa2 at the top right, Pa1 the rest, the picture inside it.
  void LayOutPanels();
  // The bitmap was made at the picture's new size: the geometry follows, then a whole drawing.
  void PictureResized();
  // A checkable command of the picture's menu, named for tests; its handler reads its state.
  QAction* AddViewToggle(TMenuGroup group, const QString& name, const QString& text,
                         const QList<QKeySequence>& keys, void (TWdMain::*handler)());
  void PerspectiveChosen();
  void HideHiddenChosen();
  void AxesChosen();
  void BoxChosen();
  void ProportionalWheelChosen();
  // The zoom becomes newZoom about that pixel of the picture, which keeps its point.
  void ZoomAbout(double newZoom, lumivex::TPixel at);
  void ImgWheel(QPoint at, bool up, bool scaled);
  void ImgPanStarted(QPoint position);
  void ImgPanMoved(QPoint position);
  void ImgPanEnded(QPoint position);
  // The "1 point" tracer's square (clamped to 1 .. 9), its entry checked and the size kept;
  // nothing drawn.
  void UsePointSize(std::int32_t size);
  struct TViewActions {
    QAction* ProportionalWheel = nullptr;
    QAction* Perspective = nullptr;
    QAction* HideHidden = nullptr;
    QAction* Axes = nullptr;
    QAction* Box = nullptr;
    std::array<QAction*, 9> Sizes{};  // 1 .. 9 pixels
  };
  TViewActions viewActions_;
  bool proportionalWheel_ = false;
  bool panning_ = false;
  QPoint panMotion_;  // pan not yet drawn, in pixels

  // ---- Picking, measuring and the facts (lumivex3d_main_pick.cpp) ----------------------------
 public:
  // A click on the picture picks the point there (PickPoint over the last drawing), a
  // Shift+click a second one; a click where no point is near clears the pick, as every filling
  // of the table does. The picked points are marked and labelled over the picture, never in it.
  std::optional<std::uint32_t> FirstPick() const { return firstPick_; }
  std::optional<std::uint32_t> SecondPick() const { return secondPick_; }
  // The label of the picked points (PickLabel), lines joined by "\n"; empty with none.
  const QString& PickText() const { return pickText_; }
  // Ctrl+Shift+C: the label's text on the clipboard; nothing with no point picked.
  void CopyPickText();
  // « Informations… » (Ctrl+I): the facts of the set shown in their dialog, the table settled
  // first, for an opened file as its opening found them.
  void ShowFacts();
  // The facts as that dialog shows them (FileFactsText or ShapeFactsText).
  QString FactsText();

 private:
  void SetUpPick();
  void PickAt(QPoint position, bool second);
  // No point picked any more: the table was replaced, or a click found none.
  void ForgetPick();
  void ShowPick();
  // Where the picked points are shown now, and their label.
  TPictureMarks PickMarks();
  // The name and facts of an opened file, kept from its opening for « Informations… ».
  void KeepFileFacts(const std::string& path, const lumivex::TOpenResult& result);
  std::optional<std::uint32_t> firstPick_;
  std::optional<std::uint32_t> secondPick_;
  QString pickText_;
  std::optional<lumivex::TDrawOptions> lastDrawOptions_;  // of the last drawing of the scene
  std::optional<lumivex::TFileFacts> fileFacts_;          // the opened file's, while it is shown

  // ---- The « Couleurs » submenu (lumivex3d_main_colours.cpp) ---------------------------------
  // One entry per colour mode, one checked at a time: always colourMode_. Each is enabled when
  // the points can take it, as the last filling of the table left them.
  void SetUpColourMenu();
  // What choosing an entry does: the mode (shaded anew for a map, from the points as they stand),
  // then one redraw, as a change of "RGB" redraws.
  void ChooseColourMode(lumivex::TColourMode mode);
  // The entries as the scene stands: checked by colourMode_, enabled by scene_.Fields.
  void ShowColourModes();
  QMenu* colourMenu_ = nullptr;
  std::array<QAction*, 4> colourActions_{};  // in the order of lumivex::TColourMode

  Ui::TWdMain ui;
  lumivex::TScene scene_;
  lumivex::TColourMode colourMode_ = lumivex::TColourMode::Hues;
  std::mt19937 generator_;
  std::string appDir_;
  lumivex::TDataFolders dataFolders_;
  bool shown_ = false;
  bool startDrawn_ = false;  // FormShow has drawn the start curve: openings may hand over
};
