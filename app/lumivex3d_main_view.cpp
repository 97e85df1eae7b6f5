// The view of TWdMain: the picture's size that follows the window, the pan by a drag, the zoom
// about the pointer, and the commands of the picture's menu that choose how the set is seen
// (perspective, hidden points, the standard views, the point size, the axes and the box). The
// rules are the core's (picture_size, pan, standard_views); these handlers set the scene's view
// and redraw.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

#include "lumivex3d_main.h"
#include "scene/picture_size.h"
#include "scene/point_mark.h"
#include "settings.h"

namespace {

// At startup the stored settings fill scene_.View, then the menu entries are built and take their
// check marks from it, so the settings must be read before the entries are made. The picture's
// menu must already exist, since the entries are inserted into it. Later each command changes the
// scene or a window member, and those that alter what is seen end in a redraw. A pan shares its
// timer and last pointer position with the drag that turns: its moves add up in panMotion_ until
// ApplyDragStep puts them into scene_.Pan.
constexpr int OptionPanelWidth = 174;  // Pa2 keeps its size whatever the window's

using TKeyScope = TWdMain::TKeyScope;

// Each kind of view keeps its own choice about hidden points, so changing it in perspective leaves
// the oblique choice as it was.
const char* HideKeyOf(lumivex::TViewKind kind) {
  return kind == lumivex::TViewKind::Perspective ? SettingKey::HidePerspective
                                                 : SettingKey::HideOblique;
}

// A set in perspective is a mass of points unless the near ones hide the far: on at first start.
bool HideByDefault(lumivex::TViewKind kind) { return kind == lumivex::TViewKind::Perspective; }

// Name becomes the action's object name through fromLatin1, so it must stay plain ASCII; Text goes
// through fromUtf8 and may carry accents.
struct TStandardViewEntry {
  lumivex::TStandardView View;
  const char* Name;
  const char* Text;  // UTF-8
  Qt::Key Key;       // with Ctrl, on the main row or the keypad
};

constexpr TStandardViewEntry StandardViews[] = {
    {lumivex::TStandardView::Front, "AcDeFace", "De face", Qt::Key_1},
    {lumivex::TStandardView::Top, "AcDeDessus", "De dessus", Qt::Key_7},
    {lumivex::TStandardView::Side, "AcDeCote", "De côté", Qt::Key_3},
};

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpView() {
  // What was kept, before the first drawing; a fresh file gives the view as it always was.
  proportionalWheel_ = ReadBool(SettingKey::ProportionalWheel, false);
  scene_.View.Kind = ReadBool(SettingKey::Perspective, false) ? lumivex::TViewKind::Perspective
                                                              : lumivex::TViewKind::Oblique;
  // Kind must be set first, because it selects both the key and the default. With nothing stored
  // the kind is oblique, so HideOblique is read with a default of false.
  scene_.View.HideHidden = ReadBool(HideKeyOf(scene_.View.Kind), HideByDefault(scene_.View.Kind));
  // The range matters beyond the drawing: AddPointSizes uses PointSize - 1 as an index into the
  // size entries.
  scene_.View.PointSize = ReadInteger(SettingKey::PointSize, lumivex::SmallestPointSize,
                                      lumivex::LargestPointSize, lumivex::SmallestPointSize);
  connect(ui.Img, &TImage::BitmapResized, this, &TWdMain::PictureResized);
  // The two flags are the direction (true for up) and whether the zoom must be proportional
  // whatever the menu's setting.
  connect(ui.Img, &TImage::MouseWheelUp, this, [this](QPoint at) { ImgWheel(at, true, false); });
  connect(ui.Img, &TImage::MouseWheelDown, this, [this](QPoint at) { ImgWheel(at, false, false); });
  connect(ui.Img, &TImage::MouseWheelScaleUp, this,
          [this](QPoint at) { ImgWheel(at, true, true); });
  connect(ui.Img, &TImage::MouseWheelScaleDown, this,
          [this](QPoint at) { ImgWheel(at, false, true); });
  connect(ui.Img, &TImage::PanStarted, this, &TWdMain::ImgPanStarted);
  connect(ui.Img, &TImage::PanMoved, this, &TWdMain::ImgPanMoved);
  connect(ui.Img, &TImage::PanEnded, this, &TWdMain::ImgPanEnded);
  AddViewOptions();
  AddStandardViews();
  AddPointSizes();
}

// The entry acts only at the picture, through TKeyScope::Picture. Being checkable, it holds the
// new state itself, and its handler reads that state back instead of receiving it.
QAction* TWdMain::AddViewToggle(TMenuGroup group, const QString& name, const QString& text,
                                const QList<QKeySequence>& keys, void (TWdMain::*handler)()) {
  QAction* action = AddPictureAction(group, name, TKeyScope::Picture, text, keys, handler);
  action->setCheckable(true);
  return action;
}

void TWdMain::AddViewOptions() {
  using K = QKeySequence;
  const auto view = TMenuGroup::View;
  TViewActions& a = viewActions_;
  a.ProportionalWheel = AddViewToggle(view, QStringLiteral("AcMoletteProportionnelle"),
                                      QStringLiteral("Molette proportionnelle"), {},
                                      &TWdMain::ProportionalWheelChosen);
  a.Perspective =
      AddViewToggle(view, QStringLiteral("AcPerspective"), QStringLiteral("Perspective"),
                    {K(Qt::Key_P)}, &TWdMain::PerspectiveChosen);
  a.HideHidden = AddViewToggle(view, QStringLiteral("AcMasquerCaches"),
                               QStringLiteral("Masquer les points cachés"), {K(Qt::Key_H)},
                               &TWdMain::HideHiddenChosen);
  a.Axes = AddViewToggle(view, QStringLiteral("AcAxes"), QStringLiteral("Axes"), {K(Qt::Key_A)},
                         &TWdMain::AxesChosen);
  a.Box = AddViewToggle(view, QStringLiteral("AcBoite"), QStringLiteral("Boîte englobante"),
                        {K(Qt::Key_B)}, &TWdMain::BoxChosen);
  // Axes and Box get no check here: a new checkable action starts unchecked, and neither choice is
  // read from the settings.
  a.ProportionalWheel->setChecked(proportionalWheel_);
  a.Perspective->setChecked(scene_.View.Kind == lumivex::TViewKind::Perspective);
  a.HideHidden->setChecked(scene_.View.HideHidden);
}

void TWdMain::AddStandardViews() {
  auto* menu = new QMenu(QStringLiteral("Vues"), pictureMenu_);
  menu->setObjectName(QStringLiteral("MnVues"));
  menu->menuAction()->setObjectName(QStringLiteral("AcVues"));
  for (const TStandardViewEntry& entry : StandardViews) {
    const QString text = QString::fromUtf8(entry.Text);
    // Qt marks a keypad digit with KeypadModifier, which makes it a different key sequence. The
    // front view therefore gets two: Ctrl+1 and Ctrl+keypad 1.
    const QList<QKeySequence> keys{
        QKeySequence(Qt::CTRL | entry.Key),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, entry.Key))};
    // The view is copied into the lambda, which outlives the loop's reference to the entry.
    QAction* action = AddCommand(TKeyScope::Window, text, keys,
                                 [this, view = entry.View] { ShowStandardView(view); });
    action->setObjectName(QString::fromLatin1(entry.Name));
    action->setToolTip(ToolTipWithKeys(text, TKeyScope::Window, keys));
    action->setShortcutVisibleInContextMenu(true);
    menu->addAction(action);
  }
  AddToPictureMenu(TMenuGroup::View, menu->menuAction());
}

void TWdMain::AddPointSizes() {
  auto* menu = new QMenu(QStringLiteral("Taille des points"), pictureMenu_);
  menu->setObjectName(QStringLiteral("MnTaillePoints"));
  menu->menuAction()->setObjectName(QStringLiteral("AcTaillePoints"));
  // In an exclusive group, checking one size unchecks the previous one, so UsePointSize only has
  // to check the new entry.
  auto* group = new QActionGroup(menu);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (std::int32_t size = lumivex::SmallestPointSize; size <= lumivex::LargestPointSize; ++size) {
    QAction* action = menu->addAction(size == 1 ? QStringLiteral("1 pixel")
                                                : QStringLiteral("%1 pixels").arg(size));
    action->setObjectName(QStringLiteral("AcTaille%1").arg(size));
    action->setCheckable(true);
    group->addAction(action);
    // triggered comes from a choice in the menu and not from setChecked, so UsePointSize can check
    // an entry without coming back here.
    connect(action, &QAction::triggered, this, [this, size] { SetPointSize(size); });
    // Size n sits in slot n - 1: 1 pixel is slot 0. UsePointSize relies on the same rule.
    viewActions_.Sizes[static_cast<std::size_t>(size - 1)] = action;
  }
  menu->addSeparator();
  // One key each without AltGr on French and US keyboards.
  const std::pair<const char*, std::int32_t> steps[] = {{"Points plus petits", -1},
                                                        {"Points plus gros", +1}};
  for (const auto& [text, step] : steps) {
    const QKeySequence key(step < 0 ? Qt::Key_Less : Qt::Key_Greater);
    // The current size is read when the key is pressed, not when the action is made. A step past
    // either end is brought back by the clamp in UsePointSize.
    QAction* action = AddCommand(TKeyScope::Picture, QString::fromUtf8(text), {key},
                                 [this, step] { SetPointSize(scene_.View.PointSize + step); });
    action->setObjectName(step < 0 ? QStringLiteral("AcPointsPlusPetits")
                                   : QStringLiteral("AcPointsPlusGros"));
    action->setToolTip(ToolTipWithKeys(action->text(), TKeyScope::Picture, {key}));
    action->setShortcutVisibleInContextMenu(true);
    menu->addAction(action);
  }
  AddToPictureMenu(TMenuGroup::Look, menu->menuAction());
  // Only possible once the loop above has filled Sizes.
  viewActions_.Sizes[static_cast<std::size_t>(scene_.View.PointSize - 1)]->setChecked(true);
}

// ---- The picture's size -----------------------------------------------------------------------

void TWdMain::LayOutPanels() {
  // Pa2 keeps its size at the top right; Pa1 takes the rest, the picture inside its bevel.
  const int panelLeft = std::max(0, width() - OptionPanelWidth);
  // For a window 1000 pixels wide, Pa2 starts at 1000 - 174 = 826 and Pa1 is 826 wide. In a window
  // narrower than 174, panelLeft stays at 0 and Pa1 has no width.
  ui.Pa2->setGeometry(panelLeft, 0, OptionPanelWidth, ui.Pa2->height());
  ui.Pa1->setGeometry(0, 0, panelLeft, height());
  const lumivex::TPictureSize picture = lumivex::PictureSize(panelLeft, height());
  ui.Img->setGeometry(lumivex::PanelBevel, lumivex::PanelBevel, picture.Width, picture.Height);
}

void TWdMain::PictureResized() {
  const lumivex::TCanvas& canvas = ui.Img->Canvas();
  // The size comes from the canvas itself, and the scene takes it before anything is drawn on the
  // new bitmap.
  lumivex::SetPictureGeometry(scene_, {canvas.Width(), canvas.Height()});
  // The new bitmap is white: the background first, so that trails go even while tracing.
  DrawBackground();
  DrawScene();
}

// ---- Pan and zoom about the pointer -----------------------------------------------------------

void TWdMain::ZoomAbout(double newZoom, lumivex::TPixel at) {
  // The new pan is worked out from the old zoom and the old pan, so scene_.Zoom may change only
  // after this call.
  scene_.Pan =
      lumivex::ZoomAboutPoint(scene_.Zoom, newZoom, scene_.Pan, at, lumivex::PictureCentre(scene_));
  scene_.Zoom = newZoom;
  ShowZoom();
  MotionStep();
  DrawScene();
}

// A scaled event, or the menu's proportional setting, zooms about the pointer. Otherwise the plain
// wheel handlers run, and they are not given the pointer's position.
void TWdMain::ImgWheel(QPoint at, bool up, bool scaled) {
  if (scaled || proportionalWheel_) {
    const double zoom =
        up ? lumivex::ZoomScaledIn(scene_.Zoom) : lumivex::ZoomScaledOut(scene_.Zoom);
    ZoomAbout(zoom, {at.x(), at.y()});
  } else if (up) {
    ImgMouseWheelUp();
  } else {
    ImgMouseWheelDown();
  }
}

// A pan does not start during a turning drag, as both keep their last position in dragLast_.
// Unlike ImgDragStarted, this sends no event to the automatic rotation.
void TWdMain::ImgPanStarted(QPoint position) {
  // While a shape is made the picture takes no drag, as for a turn.
  if (!ui.GrRotations->isEnabled() || dragging_) return;
  panning_ = true;
  dragLast_ = position;
  panMotion_ = {};
  ui.Img->setCursor(Qt::SizeAllCursor);
}

void TWdMain::ImgPanMoved(QPoint position) {
  if (!panning_) return;
  // Differences add up until the next step: moves from x = 10 to 13, then to 18, leave 3 + 5 = 8
  // to apply at once.
  panMotion_ += position - dragLast_;
  dragLast_ = position;
  ScheduleDragStep();
}

// Also called by ShowPictureMenu with dragLast_ as the position, which adds nothing and just
// applies what was gathered.
void TWdMain::ImgPanEnded(QPoint position) {
  if (!panning_) return;
  panMotion_ += position - dragLast_;
  // The remainder is applied now instead of at the timer's next timeout, so the picture ends where
  // the pointer does.
  dragStep_->stop();
  ApplyDragStep();
  panning_ = false;
  ui.Img->unsetCursor();
}

// ---- How the set is seen ----------------------------------------------------------------------

void TWdMain::ShowStandardView(lumivex::TStandardView view) {
  // This comes before the turn: if it stops a running rotation, ApplyAutoRotation settles the set
  // first, and the standard view is then taken from settled coordinates.
  ApplyAutoRotation({TAutoKind::TurnByHand});
  lumivex::TurnToStandardView(scene_, view);
  // The pan goes back to zero, but the zoom is kept.
  scene_.Pan = {};
  inMotion_ = false;
  TurnMade();
  DrawScene();
}

// The hidden-points choice is read for the new kind, not carried over. With hiding on in
// perspective and off in oblique, switching there and back gives off, then on again. Only the
// perspective setting is written.
void TWdMain::SetPerspective(bool on) {
  scene_.View.Kind = on ? lumivex::TViewKind::Perspective : lumivex::TViewKind::Oblique;
  scene_.View.HideHidden = ReadBool(HideKeyOf(scene_.View.Kind), HideByDefault(scene_.View.Kind));
  viewActions_.Perspective->setChecked(on);
  viewActions_.HideHidden->setChecked(scene_.View.HideHidden);
  WriteSetting(SettingKey::Perspective, on);
  DrawScene();
}

void TWdMain::SetHideHidden(bool on) {
  scene_.View.HideHidden = on;
  viewActions_.HideHidden->setChecked(on);
  // Stored under the current kind's key, where SetPerspective finds it when that kind comes back.
  WriteSetting(HideKeyOf(scene_.View.Kind), on);
  DrawScene();
}

// Sets, checks and stores the size without drawing, which is left to the caller. The clamp also
// protects the index: an unclamped size of 0 would give -1, a huge value once cast to size_t.
void TWdMain::UsePointSize(std::int32_t size) {
  scene_.View.PointSize = std::clamp(size, lumivex::SmallestPointSize, lumivex::LargestPointSize);
  viewActions_.Sizes[static_cast<std::size_t>(scene_.View.PointSize - 1)]->setChecked(true);
  WriteSetting(SettingKey::PointSize, scene_.View.PointSize);
}

void TWdMain::SetPointSize(std::int32_t size) {
  UsePointSize(size);
  DrawScene();
}

// Qt flips a checkable action before it emits triggered, so isChecked() already gives the state
// just chosen.
void TWdMain::PerspectiveChosen() { SetPerspective(viewActions_.Perspective->isChecked()); }
void TWdMain::HideHiddenChosen() { SetHideHidden(viewActions_.HideHidden->isChecked()); }

// The axes, like the box below, last only for the session: nothing is written to the settings.
void TWdMain::AxesChosen() {
  scene_.View.Axes = viewActions_.Axes->isChecked();
  DrawScene();
}

void TWdMain::BoxChosen() {
  scene_.View.Box = viewActions_.Box->isChecked();
  DrawScene();
}

// No redraw is needed, since this changes only what ImgWheel does at the next turn of the wheel.
void TWdMain::ProportionalWheelChosen() {
  proportionalWheel_ = viewActions_.ProportionalWheel->isChecked();
  WriteSetting(SettingKey::ProportionalWheel, proportionalWheel_);
}
