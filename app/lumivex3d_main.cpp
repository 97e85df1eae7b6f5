#include "lumivex3d_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <utility>

#include "files/program_folder.h"
#include "messages.h"
#include "model_files.h"
#include "objfile/writer.h"
#include "render/background.h"
#include "render/motion_subset.h"
#include "save_size.h"
#include "scene/colour_steps.h"
#include "scene/view_rules.h"
#include "shapes/cube_layout.h"
#include "shapes/cubes.h"
#include "stepper_pictures.h"

namespace {

const char* const SaveFileName = "Objet.O3D";

constexpr TModelFile Models[] = {MayaModel, C3poModel};

// The file and zoom of a model, in the order of TWdMain::TModel; null for a value that names none.
const TModelFile* ModelFileOf(TWdMain::TModel model) {
  const int index = static_cast<int>(model) - 1;
  if (index < 0 || index >= static_cast<int>(std::size(Models))) return nullptr;
  return &Models[index];
}

}  // namespace

TWdMain::TWdMain(QWidget* parent) : QWidget(parent), generator_(lumivex::MakeCubeGenerator()) {
  ui.setupUi(this);
  ShowMessage = [this](const TMessage& message) { ShowModalMessage(message); };
  SetUpFonts();
  KeepLaidOutSizeAsMinimum();
  SetUpWindowIcon();
  SetUpStepperIcons();
  // The keys' command texts and tooltips are made from the accessible names and descriptions,
  // so these come first; the tooltips with keys then replace those without.
  SetUpAccessibility();
  SetUpKeyboard();
  SetUpFocus();
  // The rotation panels and ticks connect to the timers made here.
  MakeTimers();
  ConnectShapeButtons();
  ConnectSteppers();
  ConnectRotationButtons();
  ConnectOptions();
  ConnectAutoRotation();
  heldKey_ = std::make_unique<THeldKeyWatch>();
  SetUpPointFiles();
  SetUpCurve();
  // The picture's menu lists the point-file commands first.
  SetUpPicture({AcOuvrir, AcSauverSous, AcCourbe});
  SetUpView();
  SetUpWatch();
  SetUpPick();
}

// A save under way reads the table: it ends before the scene goes.
TWdMain::~TWdMain() { pointSaving_.reset(); }

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpFonts() {
  // The layout's sizes were made for narrow 12-pixel fonts: each font asks first for the family
  // the window was drawn with, then for the one of the same widths that the set-up installs
  // (Carlito, Caladea); any other family would cut the captions short. Designer fonts are in
  // points; these sizes are in pixels. (The form itself closes the gap after the tracer
  // indicators, so that "RGB" and "CkTrace" show whole.)
  QFont standard = font();
  standard.setFamilies(
      {QString::fromLatin1(DefaultFamilies[0]), QString::fromLatin1(DefaultFamilies[1])});
  standard.setPixelSize(12);
  // The application's too: menus, tooltips and dialogs are windows of their own, which take the
  // application's font and not their parent's.
  QApplication::setFont(standard);
  setFont(standard);
  // A style sheet fixes the font of its widget when it is applied, and the form applied the
  // tracer captions' before this font was set.
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->styleSheet().isEmpty()) w->setFont(standard);
  const QStringList rotationFamilies{QString::fromLatin1(RotationFamilies[0]),
                                     QString::fromLatin1(RotationFamilies[1])};
  QFont large;
  large.setFamilies(rotationFamilies);
  large.setPixelSize(16);
  large.setFixedPitch(false);
  for (QWidget* w : {static_cast<QWidget*>(ui.SpRotXMoins), static_cast<QWidget*>(ui.SpRotXPlus),
                     static_cast<QWidget*>(ui.SpX90), static_cast<QWidget*>(ui.SpRotYMoins),
                     static_cast<QWidget*>(ui.SpY90), static_cast<QWidget*>(ui.SpRotZMoins),
                     static_cast<QWidget*>(ui.SpZ90), static_cast<QWidget*>(ui.PaAutoXYZ)})
    w->setFont(large);
  QFont small;
  small.setFamilies(rotationFamilies);
  small.setPixelSize(13);
  for (QWidget* w : {ui.PaAutoXMoins, ui.PaAutoYMoins, ui.PaAutoZMoins}) w->setFont(small);
}

// Smaller than laid out, controls would fall out of reach.
void TWdMain::KeepLaidOutSizeAsMinimum() { setMinimumSize(size()); }

void TWdMain::SetUpWindowIcon() {
  Q_INIT_RESOURCE(lumivex3d);
  setWindowIcon(QIcon(QStringLiteral(":/icons/lumivex3d.png")));
}

void TWdMain::SetUpStepperIcons() {
  const QIcon minus(MakeStepperPicture(TStepperSign::Minus));
  const QIcon plus(MakeStepperPicture(TStepperSign::Plus));
  for (QToolButton* b : {ui.SpMoins, ui.SpSatMoins, ui.SpLumMoins}) b->setIcon(minus);
  for (QToolButton* b : {ui.SpPlus, ui.SpSatPlus, ui.SpLumPlus}) b->setIcon(plus);
  for (QToolButton* b :
       {ui.SpMoins, ui.SpSatMoins, ui.SpLumMoins, ui.SpPlus, ui.SpSatPlus, ui.SpLumPlus})
    b->setIconSize(QSize(StepperPictureSize, StepperPictureSize));
}

void TWdMain::ConnectShapeButtons() {
  connect(ui.SpObj1, &QToolButton::clicked, this, &TWdMain::SpObj1Click);
  connect(ui.SpObj2, &QToolButton::clicked, this, &TWdMain::SpObj2Click);
  connect(ui.SpObj3, &QToolButton::clicked, this, &TWdMain::SpObj3Click);
  connect(ui.SpObj4, &QToolButton::clicked, this, &TWdMain::SpObj4Click);
  connect(ui.SpObjet5, &QToolButton::clicked, this, &TWdMain::SpObjet5Click);
  connect(ui.SpObj6, &QToolButton::clicked, this, &TWdMain::SpObj6Click);
  connect(ui.SpObjet7, &QToolButton::clicked, this, &TWdMain::SpObjet7Click);
  connect(ui.SpObjet10, &QToolButton::clicked, this, &TWdMain::SpObjet10Click);
  connect(ui.SpObj11, &QToolButton::clicked, this, &TWdMain::SpObj11Click);
  connect(ui.SpSauve, &QToolButton::clicked, this, &TWdMain::SpSauveClick);
  connect(ui.SpQuitter, &QToolButton::clicked, this, &TWdMain::SpQuitterClick);
}

void TWdMain::ConnectSteppers() {
  connect(ui.SpPlus, &QToolButton::clicked, this, &TWdMain::SpPlusClick);
  connect(ui.SpMoins, &QToolButton::clicked, this, &TWdMain::SpMoinsClick);
  connect(ui.SpSatPlus, &QToolButton::clicked, this, &TWdMain::SpSatPlusClick);
  connect(ui.SpSatMoins, &QToolButton::clicked, this, &TWdMain::SpSatMoinsClick);
  connect(ui.SpLumPlus, &QToolButton::clicked, this, &TWdMain::SpLumPlusClick);
  connect(ui.SpLumMoins, &QToolButton::clicked, this, &TWdMain::SpLumMoinsClick);
}

void TWdMain::ConnectRotationButtons() {
  connect(ui.SpRotXMoins, &QToolButton::clicked, this, &TWdMain::SpRotXMoinsClick);
  connect(ui.SpRotXPlus, &QToolButton::clicked, this, &TWdMain::SpRotXPlusClick);
  connect(ui.SpRotYMoins, &QToolButton::clicked, this, &TWdMain::SpRotYMoinsClick);
  connect(ui.SpRotYPlus, &QToolButton::clicked, this, &TWdMain::SpRotYPlusClick);
  connect(ui.SpRotZMoins, &QToolButton::clicked, this, &TWdMain::SpRotZMoinsClick);
  connect(ui.SpRotZplus, &QToolButton::clicked, this, &TWdMain::SpRotZplusClick);
  connect(ui.SpX90, &QToolButton::clicked, this, &TWdMain::SpX90Click);
  connect(ui.SpY90, &QToolButton::clicked, this, &TWdMain::SpY90Click);
  connect(ui.SpZ90, &QToolButton::clicked, this, &TWdMain::SpZ90Click);
}

void TWdMain::ConnectOptions() {
  // The edit text follows both a choice from the list and typing, so the change is seen either
  // way; a typed text that is no item reads as no selection.
  connect(ui.CbAngle, &QComboBox::editTextChanged, this, &TWdMain::CbAngleChange);
  // toggled also comes from changes the program makes, as the load's unchecking of RGB needs.
  connect(ui.CkRGB, &QCheckBox::toggled, this, &TWdMain::CkRGBChange);
  connect(ui.CkTrace, &QCheckBox::toggled, this, &TWdMain::CkTraceChange);
  connect(ui.RdP, &QRadioButton::toggled, this, &TWdMain::RdPChange);
  connect(ui.Rd4P, &QRadioButton::toggled, this, &TWdMain::Rd4PChange);
  connect(ui.RdR, &QRadioButton::toggled, this, &TWdMain::RdRChange);
}

// ---- Window events ----------------------------------------------------------------------------

void TWdMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A restore from the task bar shows the window again; the start-up belongs to the first show.
  if (shown_) return;
  shown_ = true;
  CentreOnScreen();
  FormShow();
  // An opening started before the window showed (the file named on the command line) swaps its
  // points in only now, over the start curve.
  startDrawn_ = true;
  pointOpening_->HoldHandOver(false);
}

void TWdMain::closeEvent(QCloseEvent* event) {
  // Whoever closes the window wants out: an opening or a save under way stops rather than
  // holding it.
  CancelOpening();
  CancelSave();
  EndWatch();
  FormClose();
  QWidget::closeEvent(event);
}

void TWdMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPanels();
}

void TWdMain::CentreOnScreen() {
  const QScreen* s = screen();
  if (s == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(s->availableGeometry().center());
  move(frame.topLeft());
}

void TWdMain::ShowModalMessage(const TMessage& message) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Lumivex 3D"), message.Text, QMessageBox::Ok,
                  this);
  if (!message.Reason.isEmpty()) box.setInformativeText(message.Reason);
  box.exec();
}

// ---- Start-up and shared routines -------------------------------------------------------------

void TWdMain::FormShow() {
  // From the executable's real path, as bytes: a folder name that is not valid in the locale's
  // encoding would not survive a round trip through QString.
  SetAppDir(lumivex::ProgramFolder());
  InitScene();
  DrawBackground();
  MakeHypotrochoid();
}

void TWdMain::SpQuitterClick() { close(); }

void TWdMain::InitScene() {
  // The bitmap is made here, at the picture's size; a resize makes it anew and sets the geometry
  // again (PictureResized).
  const lumivex::TCanvas& canvas = ui.Img->Canvas();
  lumivex::InitScene(scene_, canvas.Width(), canvas.Height());
  ui.EdSat->setText(QString::number(scene_.Saturation));
  ui.EdLum->setText(QString::number(scene_.Luminance));
}

std::int32_t TWdMain::AngleIndex() const {
  return ui.CbAngle->findText(ui.CbAngle->currentText(), Qt::MatchExactly);
}

void TWdMain::DrawBackground() {
  lumivex::DrawBackground(scene_, ui.Img->Canvas(), AngleIndex());
  ui.Img->update();
}

lumivex::TTracerMode TWdMain::GetTracerMode() const {
  return lumivex::GetTracerMode(ui.RdP->isChecked(), ui.Rd4P->isChecked());
}

void TWdMain::DrawScene() {
  lumivex::TDrawOptions options;
  options.Trace = ui.CkTrace->isChecked();
  options.Rgb = ui.CkRGB->isChecked();
  options.Tracer = GetTracerMode();
  options.AngleIndex = AngleIndex();
  options.Colours = colourMode_;
  options.MotionBudget = MotionBudgetNow();
  QElapsedTimer drawing;
  drawing.start();
  lumivex::DrawScene(scene_, ui.Img->Canvas(), options);
  // A pick reads the picture as this drawing made it.
  lastDrawOptions_ = options;
  if (options.MotionBudget == 0 && scene_.PointCount > lumivex::MaxPoints) {
    lastWholeDrawSeconds_ = static_cast<double>(drawing.nsecsElapsed()) * 1e-9;
    lastWholeDrawPoints_ = scene_.PointCount;
  }
  ui.Img->update();
}

std::uint32_t TWdMain::MotionBudgetNow() const {
  if (!inMotion_ || scene_.PointCount <= lumivex::MaxPoints || ui.CkTrace->isChecked()) return 0;
  if (motionBudgetForTest_ != 0) return motionBudgetForTest_;
  const QScreen* shown = screen();
  const double rate = shown != nullptr && shown->refreshRate() > 0 ? shown->refreshRate() : 60.0;
  const double frameSeconds = 1.0 / rate;
  if (lastWholeDrawSeconds_ <= frameSeconds) return 0;
  return lumivex::MotionBudget(lastWholeDrawPoints_, lastWholeDrawSeconds_, frameSeconds);
}

void TWdMain::EnableControls(bool enabled) {
  ui.GrCoul->setEnabled(enabled);
  ui.GrTr->setEnabled(enabled);
  ui.GrRotations->setEnabled(enabled);
  ApplyAutoRotation({enabled ? TAutoKind::ControlsEnabled : TAutoKind::ControlsDisabled});
}

void TWdMain::SetColourMode(lumivex::TColourMode mode) {
  if (!lumivex::ColourModeAvailable(scene_.Fields, mode)) return;
  // A map reads the coordinates (the height) as the set stands.
  SettleTurns();
  colourMode_ = mode;
  lumivex::ShadeForColourMode(scene_, mode);
  shadedAt_ = scene_.TotalRotation;
  ShowColourModes();
}

void TWdMain::ShowZoom() {
  ui.EdZoom->setText(QString::fromStdString(lumivex::FormatZoom(scene_.Zoom)));
}

void TWdMain::ShowPointCount() { ui.EdPts->setText(QString::number(scene_.PointCount)); }

// ---- Shapes -----------------------------------------------------------------------------------

void TWdMain::ReplaceShape(const std::function<void()>& fill) {
  // A fill that finds no file keeps the table: it must stand as shown.
  SettleTurns();
  // Whatever comes is shown centred, also when it is the same set again.
  scene_.Pan = {};
  // A shape or model made here is no longer the file the title named, nor the one watched;
  // its points are no longer those picked.
  ForgetOpenedFile();
  fileFacts_.reset();
  ForgetPick();
  ShowStartCaption();
  EnableControls(false);
  // Also what removes the previous shape while tracing keeps old pictures.
  DrawBackground();
  // The shapes and the models come in their hues; an opening chooses its own colours.
  SetColourMode(lumivex::TColourMode::Hues);
  fill();
  // The table may carry other fields now: the entries follow them.
  ShowColourModes();
  DrawScene();
  EnableControls(true);
}

void TWdMain::MakeCurve(lumivex::TCurve curve) {
  RecordReload([this, curve] { MakeCurve(curve); });
  ReplaceShape([&] {
    lumivex::FillCurve(scene_, curve);
    SetShapeName(CurveCaption(curve));
    ShowZoom();
    ShowPointCount();
  });
}

void TWdMain::MakeHypotrochoid() { MakeCurve(lumivex::TCurve::Hypotrochoid); }
void TWdMain::MakeSinusoids() { MakeCurve(lumivex::TCurve::Sinusoids); }
void TWdMain::MakeKnot() { MakeCurve(lumivex::TCurve::Knot); }
void TWdMain::MakeSolenoid() { MakeCurve(lumivex::TCurve::Solenoid); }
void TWdMain::MakeAstroid() { MakeCurve(lumivex::TCurve::Astroid); }
void TWdMain::MakeConicalSpiral() { MakeCurve(lumivex::TCurve::ConicalSpiral); }

void TWdMain::MakeCubes() {
  ReplaceShape([&] {
    const lumivex::TCubeLayout layout = lumivex::FillCubesKeepingLayout(scene_, generator_);
    SetShapeName(ui.SpObjet7->text());
    RecordReload([this, layout] { ReloadCubes(layout); });
    ShowZoom();
    ShowPointCount();
  });
}

// ---- Object files -----------------------------------------------------------------------------

void TWdMain::LoadModel(TModel model) {
  const TModelFile* file = ModelFileOf(model);
  if (file == nullptr) return;
  ReplaceShape([&] {
    LoadObjectFile(model, file->Name);
    scene_.ShapeKind = lumivex::skPoints;
    // The single black pixels of a model: « 1 point » at its smallest.
    UsePointSize(1);
    // Each of these redraws through its change handler when it really changes the control.
    ui.CkRGB->setChecked(false);
    ui.RdP->setChecked(true);
  });
}

void TWdMain::SetAppDir(const std::string& dir) {
  appDir_ = dir;
  dataFolders_ = lumivex::FindDataFolders(dir, lumivex::ReadDataEnvironment());
}

// Without the program's folder the models are still looked for in the data folders; saves fail.
std::string TWdMain::ModelFile(const char* name) const {
  return lumivex::FindModelFile(dataFolders_.ModelFolders, name);
}

TWdMain::TSaveFile TWdMain::SaveFile() const {
  // An installed program saves into the user's own data folder, made for them alone if missing.
  const std::string& folder = dataFolders_.SaveFolder;
  if (appDir_.empty() || folder.empty()) return {};
  if (dataFolders_.Installed) {
    if (const lumivex::TFolderMade made = lumivex::MakePrivateFolder(folder); !made.Made())
      return {{}, made.Error};
  }
  return {folder + SaveFileName};
}

void TWdMain::LoadObjectFile(TModel model, const char* fileName) {
  const QString name = QString::fromLatin1(fileName);
  const lumivex::TLoadResult result = lumivex::LoadObjectFile(
      scene_, ModelFile(fileName), ModelFileOf(model)->Zoom, FileOpener, FileReader);
  if (result.Outcome == lumivex::TLoadOutcome::Missing) {
    ShowMessage(MissingFileMessage(name));
    return;
  }
  // A file was there: "Recharger" reads it again, whatever this reading gives.
  RecordReload([this, model] { LoadModel(model); });
  // From here the old points are gone, whatever follows.
  ui.EdPts->clear();
  SetShapeName(name);
  ShowZoom();
  if (result.Outcome == lumivex::TLoadOutcome::NotOpened) {
    ShowMessage({OpenErrorMessage(name), FailureReason(result.Error, TFailureKind::Reading)});
    return;
  }
  if (result.Outcome == lumivex::TLoadOutcome::CutShort) {
    // The only message of such a load, also past the table's capacity.
    ShowPointCount();
    ShowMessage({CutShortReadMessage(name, scene_.PointCount),
                 FailureReason(result.Error, TFailureKind::Reading)});
    return;
  }
  if (result.TooManyVertices())
    ShowMessage(TooManyVerticesMessage(lumivex::MaxPoints, result.VertexLines));
  ShowPointCount();
}

void TWdMain::SaveObjectFile() {
  if (IsSaving()) return;
  // The points as shown, turns and all.
  SettleTurns();
  const TSaveFile file = SaveFile();
  const std::string& path = file.Path;
  // A folder that could not be made is the save's failure, with its reason.
  if (file.Error != 0) {
    ReportDataSave({false, 0, file.Error}, path);
    return;
  }
  if (!SavesOnAWorker()) {
    ReportDataSave(lumivex::SaveObjectFile(scene_, path, *SaveOperations), path);
    return;
  }
  // The lines of "Sauve Data" are those of a save as .o3d.
  const std::span<const lumivex::TPoint3D> points = PointsInUse();
  const auto count = static_cast<std::uint32_t>(points.size());
  SaveOnAWorker(
      path,
      [points](lumivex::TByteSink& sink) {
        return lumivex::WritePointFile(sink, points, lumivex::TPointFormat::O3d);
      },
      EstimatedSaveSize(points, lumivex::TPointFormat::O3d, {}, false),
      [this, path, count](const lumivex::TSafeWriteResult& written) {
        ReportDataSave({written.Written(), written.Written() ? count : 0, written.Error}, path);
      });
}

void TWdMain::ReportDataSave(const lumivex::TSaveResult& result, const std::string& path) {
  if (!result.Saved) {
    ShowMessage({SaveErrorMessage(), FailureReason(result.Error, TFailureKind::Saving)});
  } else if (dataFolders_.Installed) {
    // Away from the program, the message says where the file went.
    ShowMessage(
        SavedMessage(result.LinesWritten, QFile::decodeName(QByteArray::fromStdString(path))));
  } else {
    ShowMessage(SavedMessage(result.LinesWritten));
  }
}

// ---- Rotation ---------------------------------------------------------------------------------

void TWdMain::RotateScene(lumivex::TAxis axis, double angle, lumivex::TMotion motion) {
  lumivex::TurnSet(scene_, axis, angle, motion);
  // A still turn is a set that stands: drawn whole at once.
  if (motion == lumivex::TMotion::Moving)
    MotionStep();
  else
    inMotion_ = false;
  TurnMade();
  DrawScene();
}

void TWdMain::RotateByHand(lumivex::TAxis axis, double angle) {
  // A held key moves the set as a drag does; a click or a single press is one still turn.
  const lumivex::TMotion motion =
      heldKey_->Repeating() ? lumivex::TMotion::Moving : lumivex::TMotion::Still;
  ApplyAutoRotation({TAutoKind::TurnByHand});
  RotateScene(axis, angle, motion);
}

void TWdMain::TurnMade() {
  if (!scene_.PendingRotation.IsIdentity() || inMotion_)
    TiSettle->start();
  else
    TiSettle->stop();
}

void TWdMain::MotionStep() {
  if (scene_.PointCount <= lumivex::MaxPoints) return;
  inMotion_ = true;
  TiSettle->start();
}

bool TWdMain::SettleTurns() {
  TiSettle->stop();
  if (scene_.PendingRotation.IsIdentity()) return false;
  lumivex::SettlePendingRotation(scene_);
  return true;
}

// The set stands again: it takes its turns, and a picture drawn in part is drawn whole.
void TWdMain::SettleAfterMotion() {
  const bool drawnInPart = std::exchange(inMotion_, false);
  if (SettleTurns() || drawnInPart) DrawScene();
}

// ---- Handlers ---------------------------------------------------------------------------------

void TWdMain::SpObj1Click() { MakeHypotrochoid(); }
void TWdMain::SpObj2Click() { MakeKnot(); }
void TWdMain::SpObj3Click() { MakeSolenoid(); }
void TWdMain::SpObj4Click() { MakeSinusoids(); }
void TWdMain::SpObjet5Click() { MakeAstroid(); }
void TWdMain::SpObj6Click() { MakeConicalSpiral(); }
void TWdMain::SpObjet7Click() { MakeCubes(); }
void TWdMain::SpObjet10Click() { LoadModel(TModel::Maya); }
void TWdMain::SpObj11Click() { LoadModel(TModel::C3po); }
void TWdMain::SpSauveClick() { SaveObjectFile(); }

void TWdMain::ZoomIn() {
  scene_.Zoom = lumivex::ZoomStepIn(scene_.Zoom);
  ShowZoom();
  DrawScene();
}

void TWdMain::ZoomOut() {
  const double zoomed = lumivex::ZoomStepOut(scene_.Zoom);
  if (zoomed != scene_.Zoom) {
    scene_.Zoom = zoomed;
    ShowZoom();
  }
  // Redrawn even at the guard.
  DrawScene();
}

void TWdMain::SpPlusClick() { ZoomIn(); }
void TWdMain::SpMoinsClick() { ZoomOut(); }
void TWdMain::ImgMouseWheelUp() {
  MotionStep();
  ZoomIn();
}

void TWdMain::ImgMouseWheelDown() {
  MotionStep();
  ZoomOut();
}

// At a guard the step leaves the value as it is, and nothing is shown or redrawn.
void TWdMain::StepColour(std::int32_t& value, std::int32_t (*step)(std::int32_t),
                         QLineEdit* field) {
  const std::int32_t stepped = step(value);
  if (stepped == value) return;
  value = stepped;
  field->setText(QString::number(value));
  DrawScene();
}

void TWdMain::SpSatPlusClick() { StepColour(scene_.Saturation, lumivex::ColourStepUp, ui.EdSat); }
void TWdMain::SpSatMoinsClick() {
  StepColour(scene_.Saturation, lumivex::ColourStepDown, ui.EdSat);
}
void TWdMain::SpLumPlusClick() { StepColour(scene_.Luminance, lumivex::ColourStepUp, ui.EdLum); }
void TWdMain::SpLumMoinsClick() { StepColour(scene_.Luminance, lumivex::ColourStepDown, ui.EdLum); }

// The buttons marked "-" turn by plus one degree and those marked "+" by minus one degree; the X
// quarter turn goes the other way from those of Y and Z.
void TWdMain::SpRotXMoinsClick() { RotateByHand(lumivex::axX, lumivex::PlusOneDegree); }
void TWdMain::SpRotXPlusClick() { RotateByHand(lumivex::axX, lumivex::MinusOneDegree); }
void TWdMain::SpRotYMoinsClick() { RotateByHand(lumivex::axY, lumivex::PlusOneDegree); }
void TWdMain::SpRotYPlusClick() { RotateByHand(lumivex::axY, lumivex::MinusOneDegree); }
void TWdMain::SpRotZMoinsClick() { RotateByHand(lumivex::axZ, lumivex::PlusOneDegree); }
void TWdMain::SpRotZplusClick() { RotateByHand(lumivex::axZ, lumivex::MinusOneDegree); }
void TWdMain::SpX90Click() { RotateByHand(lumivex::axX, lumivex::PlusQuarterTurn); }
void TWdMain::SpY90Click() { RotateByHand(lumivex::axY, lumivex::MinusQuarterTurn); }
void TWdMain::SpZ90Click() { RotateByHand(lumivex::axZ, lumivex::MinusQuarterTurn); }

void TWdMain::CbAngleChange() { DrawScene(); }
void TWdMain::CkRGBChange() { DrawScene(); }
void TWdMain::CkTraceChange() { DrawScene(); }
void TWdMain::RdPChange() { DrawScene(); }
void TWdMain::Rd4PChange() { DrawScene(); }
void TWdMain::RdRChange() { DrawScene(); }
