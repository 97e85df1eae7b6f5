// The picture by hand: turning it by dragging, the proportional zoom, fitting it to the window,
// reloading the last source, exporting the picture, copying it, and the picture's context menu.
//
// A drag turns the set as the rotation buttons do, once the pointer has gone more than
// ClickSlack pixels from the press: a press and release nearer than that is a click, which
// picks a point (lumivex3d_main_pick.cpp). A table past MaxPoints points takes a drag's
// turns once the set has stood still, or before anything reads its coordinates (a save, a fit),
// so a save writes what is shown. Pointer moves are gathered and turned at most once per frame of
// the screen: a redraw never waits behind another, whatever the pointer's rate.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <array>

#include "files/safe_writer.h"
#include "image_file.h"
#include "last_folder.h"
#include "lumivex3d_main.h"
#include "messages.h"
#include "save_dialog.h"
#include "scene/fit.h"
#include "scene/pan.h"

namespace {

constexpr int FallbackFrameInterval = 16;  // ms, when the screen does not say its rate

constexpr std::array<TSaveFilter, 3> ImageFilters = {{
    {"Images PNG (*.png)", "png"},
    {"Images JPEG (*.jpg *.jpeg)", "jpg"},
    {"Images BMP (*.bmp)", "bmp"},
}};

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpPicture(const QList<QAction*>& fileCommands) {
  AskImagePath = [this] { return AskImagePathInDialog(); };
  dragStep_ = new QTimer(this);
  dragStep_->setSingleShot(true);
  dragStep_->setTimerType(Qt::PreciseTimer);
  connect(dragStep_, &QTimer::timeout, this, &TWdMain::ApplyDragStep);
  connect(ui.Img, &TImage::DragStarted, this, &TWdMain::ImgDragStarted);
  connect(ui.Img, &TImage::DragMoved, this, &TWdMain::ImgDragMoved);
  connect(ui.Img, &TImage::DragEnded, this, &TWdMain::ImgDragEnded);
  connect(ui.Img, &TImage::ContextMenuRequested, this, &TWdMain::ShowPictureMenu);

  // Every command without a button, in the menu with its keys. Keys meant at the picture act
  // while it has the focus; the others anywhere in the window.
  MakePictureMenu();
  for (QAction* files : fileCommands) {
    files->setShortcutVisibleInContextMenu(true);
    AddToPictureMenu(TMenuGroup::Files, files);
  }
  AddPictureAction(TMenuGroup::Files, QStringLiteral("AcEnregistrerImage"), TKeyScope::Window,
                   QStringLiteral("Enregistrer l'image…"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                   &TWdMain::ExportPicture);
  AddPictureAction(TMenuGroup::Files, QStringLiteral("AcCopierImage"), TKeyScope::Window,
                   QStringLiteral("Copier l'image"), {QKeySequence::Copy}, &TWdMain::CopyPicture);
  AddPictureAction(TMenuGroup::View, QStringLiteral("AcAjuster"), TKeyScope::Picture,
                   QStringLiteral("Ajuster à la fenêtre"), {QKeySequence(Qt::Key_F)},
                   &TWdMain::FitToWindow);
  AddPictureAction(TMenuGroup::View, QStringLiteral("AcRecharger"), TKeyScope::Window,
                   QStringLiteral("Recharger"), {QKeySequence(Qt::Key_F5)}, &TWdMain::Reload);
  AddPictureAction(TMenuGroup::View, QStringLiteral("AcZoomAvant"), TKeyScope::Window,
                   QStringLiteral("Zoom avant"),
                   {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                   &TWdMain::ZoomInProportionally);
  AddPictureAction(TMenuGroup::View, QStringLiteral("AcZoomArriere"), TKeyScope::Window,
                   QStringLiteral("Zoom arrière"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                   &TWdMain::ZoomOutProportionally);
  SetUpColourMenu();

  // Shift+F10 opens the menu from the keyboard as the Menu key does.
  auto* menuKey = new QAction(this);
  menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  menuKey->setShortcutContext(Qt::WidgetShortcut);
  connect(menuKey, &QAction::triggered, this,
          [this] { ShowPictureMenu(ui.Img->mapToGlobal(ui.Img->rect().center())); });
  ui.Img->addAction(menuKey);
}

void TWdMain::MakePictureMenu() {
  pictureMenu_ = new QMenu(this);
  pictureMenu_->setObjectName(QStringLiteral("MenuImage"));
  // The lines first: each group's entries then go in before the line that ends it, whatever
  // order the set-up adds them in.
  for (QAction*& end : pictureMenuGroupEnds_) end = pictureMenu_->addSeparator();
}

void TWdMain::AddToPictureMenu(TMenuGroup group, QAction* action) {
  const auto index = static_cast<std::size_t>(group);
  // The last group has no line after it: its entries go at the end.
  QAction* before = index < pictureMenuGroupEnds_.size() ? pictureMenuGroupEnds_[index] : nullptr;
  pictureMenu_->insertAction(before, action);
}

QAction* TWdMain::AddPictureAction(TMenuGroup group, const QString& name, TKeyScope scope,
                                   const QString& text, const QList<QKeySequence>& keys,
                                   void (TWdMain::*handler)()) {
  QAction* action = AddCommand(scope, text, keys, [this, handler] { (this->*handler)(); });
  action->setObjectName(name);
  action->setToolTip(ToolTipWithKeys(text, scope, keys));
  action->setShortcutVisibleInContextMenu(true);
  AddToPictureMenu(group, action);
  return action;
}

void TWdMain::ShowPictureMenu(QPoint globalPosition) {
  // The menu takes the pointer: a drag under way ends here, not at a release it will never see.
  if (dragging_) FinishDrag(dragLast_, Qt::NoModifier);
  if (panning_) ImgPanEnded(dragLast_);
  pictureMenu_->popup(globalPosition);
}

// ---- Drag to turn -----------------------------------------------------------------------------

void TWdMain::ImgDragStarted(QPoint position) {
  // While a shape is made the rotation buttons cannot be used; neither can the picture.
  if (!ui.GrRotations->isEnabled()) return;
  ApplyAutoRotation({TAutoKind::DragStarted});
  dragging_ = true;
  dragLast_ = position;
  dragMotion_ = {};
  // Ctrl at the press makes a pan, never a drag that turns.
  clickOrDrag_.Press({position.x(), position.y()}, false);
  ui.Img->setCursor(Qt::ClosedHandCursor);
}

void TWdMain::ImgDragMoved(QPoint position, Qt::KeyboardModifiers modifiers) {
  if (!dragging_) return;
  TakeInDragMove(position, modifiers);
  ScheduleDragStep();
}

void TWdMain::ScheduleDragStep() {
  if (dragStep_->isActive()) return;
  // One step per frame of the screen at most: the moves in between are gathered into it.
  const QScreen* s = screen();
  const double rate = s != nullptr ? s->refreshRate() : 0.0;
  const int frame = rate >= 1.0 ? static_cast<int>(1000.0 / rate) : FallbackFrameInterval;
  const qint64 since = sinceDragStep_.isValid() ? sinceDragStep_.elapsed() : frame;
  dragStep_->start(static_cast<int>(std::max<qint64>(0, frame - since)));
}

void TWdMain::ImgDragEnded(QPoint position, Qt::KeyboardModifiers modifiers) {
  if (!dragging_) return;
  if (FinishDrag(position, modifiers).Click)
    PickAt(position, modifiers.testFlag(Qt::ShiftModifier));
}

lumivex::TRelease TWdMain::FinishDrag(QPoint position, Qt::KeyboardModifiers modifiers) {
  const lumivex::TRelease release =
      clickOrDrag_.Release({position.x(), position.y()}, modifiers.testFlag(Qt::ControlModifier));
  lumivex::AddDragMove(dragMotion_, release.Step.Dx, release.Step.Dy,
                       modifiers.testFlag(Qt::ShiftModifier));
  dragLast_ = position;
  dragStep_->stop();
  ApplyDragStep();
  dragging_ = false;
  ui.Img->unsetCursor();
  return release;
}

void TWdMain::TakeInDragMove(QPoint position, Qt::KeyboardModifiers modifiers) {
  // Nothing turns until the pointer is past the click's slack; then the whole way at once.
  const lumivex::TDragStep step = clickOrDrag_.Move({position.x(), position.y()});
  lumivex::AddDragMove(dragMotion_, step.Dx, step.Dy, modifiers.testFlag(Qt::ShiftModifier));
  dragLast_ = position;
}

void TWdMain::ApplyDragStep() {
  if (dragMotion_.Empty() && panMotion_.isNull()) return;
  if (!dragMotion_.Empty())
    lumivex::TurnSetByDrag(scene_, lumivex::DragTurn(dragMotion_), lumivex::TMotion::Moving);
  scene_.Pan = lumivex::DragPan(scene_.Pan, panMotion_.x(), panMotion_.y());
  MotionStep();
  TurnMade();
  dragMotion_ = {};
  panMotion_ = {};
  DrawScene();
  sinceDragStep_.start();
}

// ---- Zoom, fit and reload ---------------------------------------------------------------------

// The keys zoom about the middle of the picture: a centred set stays centred.
void TWdMain::ZoomInProportionally() {
  ZoomAbout(lumivex::ZoomScaledIn(scene_.Zoom), lumivex::PictureCentre(scene_));
}

void TWdMain::ZoomOutProportionally() {
  ZoomAbout(lumivex::ZoomScaledOut(scene_.Zoom), lumivex::PictureCentre(scene_));
}

void TWdMain::FitToWindow() {
  if (scene_.PointCount == 0) return;
  SettleTurns();
  lumivex::CentreAndFit(scene_, AngleIndex());
  scene_.Pan = {};
  ShowZoom();
  // Like a rotation, a fit draws over old pictures while tracing.
  DrawScene();
}

void TWdMain::RecordReload(std::function<void()> reload) {
  reload_ = std::move(reload);
  // Standard input records none: "Recharger" has nothing to run then.
  if (auto* action = findChild<QAction*>(QStringLiteral("AcRecharger")))
    action->setEnabled(static_cast<bool>(reload_));
}

void TWdMain::Reload() {
  if (!reload_) return;
  SettleTurns();
  // Running the source records it anew: run a copy, not the function being replaced.
  const std::function<void()> reload = reload_;
  reload();
}

void TWdMain::ReloadCubes(const lumivex::TCubeLayout& layout) {
  ReplaceShape([&] {
    lumivex::RefillCubes(scene_, layout);
    ShowZoom();
    ShowPointCount();
  });
}

// ---- Export and clipboard ---------------------------------------------------------------------

QString TWdMain::AskImagePathInDialog() {
  return AskSaveFileName(this, QStringLiteral("Enregistrer l'image"), LastUsedFolder(),
                         ImageFilters)
      .Path;
}

void TWdMain::ExportPicture() {
  const QString path = AskImagePath();
  if (path.isEmpty()) return;
  RememberFolderOf(path);
  (void)ExportPictureTo(path);
}

bool TWdMain::ExportPictureTo(const QString& path) {
  const char* format = ImageFormatOf(path);
  // The bitmap keeps changing as the core draws; the encoder reads it in one go, on this thread.
  const QByteArray bytes = EncodeImage(ui.Img->Image(), format);
  const auto writeBytes = [&](lumivex::TByteSink& sink) {
    return sink.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  };
  // A picture that could not be encoded failed in no call, and its message gives no reason.
  const lumivex::TSafeWriteResult result =
      bytes.isEmpty() ? lumivex::TSafeWriteResult{}
                      : lumivex::WriteFileSafely(QFile::encodeName(path).toStdString(), writeBytes);
  if (!result.Written()) {
    ShowMessage({ImageSaveErrorMessage(QFileInfo(path).fileName()),
                 FailureReason(result.Error, TFailureKind::Saving)});
  }
  return result.Written();
}

void TWdMain::CopyPicture() {
  // In a text field the key copies its text, as everywhere else.
  QWidget* focus = QApplication::focusWidget();
  if (auto* list = qobject_cast<QComboBox*>(focus); list != nullptr && list->isEditable())
    focus = list->lineEdit();
  if (auto* field = qobject_cast<QLineEdit*>(focus)) {
    field->copy();
    return;
  }
  if (ui.Img->Image().isNull()) return;
  // A copy: the bitmap itself goes on changing with every redraw.
  QApplication::clipboard()->setImage(ui.Img->Image().copy());
}
