// The keyboard, the focus and the assistive tools of TWdMain: every command as a QAction with its
// keys, the Tab chain through every button and panel, the tooltips that name the keys, and the
// accessible names, descriptions and states that a screen reader or a voice control reads.
//
// Keys meant "at the picture" belong to the picture (a widget shortcut context), so that the angle
// list keeps its own arrow keys and the digits typed into it; Ctrl+S and Ctrl+Q work anywhere in
// the window. Each key runs exactly the handler of the control it stands for.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "lumivex3d_main.h"

namespace {

using TKeyScope = TWdMain::TKeyScope;

// Return and Enter press a focused button, as Space does by itself.
class TPressOnReturn : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled()) return false;
    if (!key->isAutoRepeat()) button->click();
    return true;
  }
};

// A flat button shows no focus of its own in this style: a dotted frame inside its edge marks
// it, drawn over what the button paints, so that without the focus it looks exactly as before.
class TFocusMark : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* button = static_cast<QWidget*>(watched);
    if (!button->hasFocus()) return false;
    static_cast<QObject*>(button)->event(event);  // the button's own painting first
    QPainter painter(button);
    painter.setPen(QPen(button->palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(button->rect().adjusted(2, 2, -3, -3));
    return true;
  }
};

// The picture's own pixels are the drawing: its focus shows on the bevel of the panel around it.
class TPictureFocusMark : public QObject {
 public:
  TPictureFocusMark(TImage* picture, QObject* parent) : QObject(parent), picture_(picture) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !picture_->HasKeyboardFocus() || !picture_->hasFocus())
      return false;
    auto* frame = static_cast<QWidget*>(watched);
    static_cast<QObject*>(frame)->event(event);
    QPainter painter(frame);
    painter.setPen(QPen(frame->palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(picture_->geometry()).adjusted(-1, -1, 1, 1));
    return true;
  }

 private:
  TImage* picture_;
};

// The accessible side of an automatic-rotation panel: a check box (the role that the desktop bus
// shows with its checked state) that can be pressed, checked while its rotation runs.
class TPanelAccessible : public QAccessibleWidget {
 public:
  explicit TPanelAccessible(TClickPanel* panel) : QAccessibleWidget(panel, QAccessible::CheckBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Panel()->text();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Panel()->IsChecked();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != pressAction() && action != toggleAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (widget()->isEnabled()) Panel()->Click();
  }

 private:
  TClickPanel* Panel() const { return static_cast<TClickPanel*>(widget()); }
};

// The picture: a graphic whose description says what it shows at the moment it is asked.
class TPictureAccessible : public QAccessibleWidget {
 public:
  explicit TPictureAccessible(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

  QString text(QAccessible::Text kind) const override {
    const auto* image = static_cast<const TImage*>(widget());
    if (kind == QAccessible::Description && image->Describe) return image->Describe();
    return QAccessibleWidget::text(kind);
  }
};

// A list with a name of its own: on this platform Qt names a combo box by its value and leaves
// its label to a relation, which voice control does not read; here the name is the label's and
// the value stays the value. Its children are those a combo box has: first the drop-down list,
// whose items a screen reader reads even while it is closed, then the edit field that holds the
// text. The drop-down's own interface is Qt's, which already gives the list as its parent.
class TNamedListAccessible : public QAccessibleWidget {
 public:
  explicit TNamedListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return List()->currentText();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = List()->isEditable();
    s.expandable = true;
    s.expanded = List()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }
  int childCount() const override { return List()->lineEdit() != nullptr ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
    if (index == 1 && List()->lineEdit() != nullptr)
      return QAccessible::queryAccessibleInterface(List()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == List()->view()) return 0;
    if (List()->lineEdit() != nullptr && child->object() == List()->lineEdit()) return 1;
    return -1;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (List()->view()->isVisible())
        List()->hidePopup();
      else
        List()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("TClickPanel"))
    return new TPanelAccessible(static_cast<TClickPanel*>(object));
  if (className == QLatin1String("TImage"))
    return new TPictureAccessible(static_cast<TImage*>(object));
  if (className == QLatin1String("TAngleList"))
    return new TNamedListAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}

// Installed with the program, before any window: Qt makes a control's interface as soon as the
// form sets it up, and keeps it.
const bool AccessibleFactoryInstalled = [] {
  QAccessible::installFactory(MakeAccessible);
  return true;
}();

// French names of the keys that tooltips show; the others keep Qt's portable name ("F5", "+").
QString FrenchKey(Qt::Key key) {
  switch (key) {
    case Qt::Key_Left: return QStringLiteral("Flèche gauche");
    case Qt::Key_Right: return QStringLiteral("Flèche droite");
    case Qt::Key_Up: return QStringLiteral("Flèche haut");
    case Qt::Key_Down: return QStringLiteral("Flèche bas");
    case Qt::Key_PageUp: return QStringLiteral("Page précédente");
    case Qt::Key_PageDown: return QStringLiteral("Page suivante");
    case Qt::Key_Escape: return QStringLiteral("Échap");
    case Qt::Key_Delete: return QStringLiteral("Suppr");
    case Qt::Key_Space: return QStringLiteral("Espace");
    case Qt::Key_Return: return QStringLiteral("Entrée");
    default: return QKeySequence(key).toString(QKeySequence::PortableText);
  }
}

}  // namespace

// ---- Commands ---------------------------------------------------------------------------------

QAction* TWdMain::AddCommand(TKeyScope scope, const QString& text, const QList<QKeySequence>& keys,
                             std::function<void()> handler) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  QWidget* owner = this;
  if (scope == TKeyScope::Picture) {
    owner = ui.Img;
    action->setShortcutContext(Qt::WidgetShortcut);
  } else {
    action->setShortcutContext(Qt::WindowShortcut);
  }
  owner->addAction(action);
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  return action;
}

QString TWdMain::KeyName(const QKeySequence& key) {
  if (key.isEmpty()) return QString();
  const QKeyCombination combination = key[0];
  QString name;
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if (modifiers & Qt::ControlModifier) name += QStringLiteral("Ctrl+");
  if (modifiers & Qt::AltModifier) name += QStringLiteral("Alt+");
  if (modifiers & Qt::ShiftModifier) name += QStringLiteral("Maj+");
  return name + FrenchKey(combination.key());
}

QString TWdMain::ToolTipWithKeys(const QString& what, TKeyScope scope,
                                 const QList<QKeySequence>& keys) {
  if (keys.isEmpty()) return what;
  QStringList names;
  for (const QKeySequence& key : keys) {
    const QString name = KeyName(key);
    if (!names.contains(name)) names << name;
  }
  const QString where = scope == TKeyScope::Picture ? QStringLiteral(", image active") : QString();
  return QStringLiteral("%1 (touche %2%3)").arg(what, names.join(QStringLiteral(" ou ")), where);
}

void TWdMain::AddButtonKeys(QAbstractButton* button, TKeyScope scope,
                            const QList<QKeySequence>& keys, void (TWdMain::*handler)()) {
  AddCommand(scope, button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
             keys, [this, button, handler] {
               // A button of a disabled group does nothing, whatever reaches it.
               if (button->isEnabled()) (this->*handler)();
             });
  button->setToolTip(ToolTipWithKeys(button->accessibleDescription(), scope, keys));
}

void TWdMain::StopRunningRotation() {
  // Escape stands for a click on the running rotation's panel: a panel that cannot be clicked, in
  // a group that is off, keeps its rotation.
  const std::optional<std::size_t> running = lumivex::RunningAutoRotation(AutoRotation().Timers);
  if (running && AutoPanels()[*running]->isEnabled()) ApplyAutoRotation({TAutoKind::StopRunning});
}

void TWdMain::SetUpKeyboard() {
  using K = QKeySequence;
  const auto picture = TKeyScope::Picture;
  // The arrows turn as the picture seems to move under them: Right and Left about Y, Up and
  // Down about X; the page keys about Z.
  AddButtonKeys(ui.SpRotYPlus, picture, {K(Qt::Key_Right)}, &TWdMain::SpRotYPlusClick);
  AddButtonKeys(ui.SpRotYMoins, picture, {K(Qt::Key_Left)}, &TWdMain::SpRotYMoinsClick);
  AddButtonKeys(ui.SpRotXMoins, picture, {K(Qt::Key_Up)}, &TWdMain::SpRotXMoinsClick);
  AddButtonKeys(ui.SpRotXPlus, picture, {K(Qt::Key_Down)}, &TWdMain::SpRotXPlusClick);
  AddButtonKeys(ui.SpRotZMoins, picture, {K(Qt::Key_PageUp)}, &TWdMain::SpRotZMoinsClick);
  AddButtonKeys(ui.SpRotZplus, picture, {K(Qt::Key_PageDown)}, &TWdMain::SpRotZplusClick);
  // "=" is "+" without Shift on many keyboards; the keypad's keys match these too.
  AddButtonKeys(ui.SpPlus, picture, {K(Qt::Key_Plus), K(Qt::Key_Equal)}, &TWdMain::SpPlusClick);
  AddButtonKeys(ui.SpMoins, picture, {K(Qt::Key_Minus)}, &TWdMain::SpMoinsClick);

  // The digits follow the shape buttons as they are laid out, left to right and row by row.
  const std::pair<QAbstractButton*, void (TWdMain::*)()> shapes[] = {
      {ui.SpObj1, &TWdMain::SpObj1Click},     {ui.SpObj2, &TWdMain::SpObj2Click},
      {ui.SpObj3, &TWdMain::SpObj3Click},     {ui.SpObj4, &TWdMain::SpObj4Click},
      {ui.SpObjet5, &TWdMain::SpObjet5Click}, {ui.SpObjet7, &TWdMain::SpObjet7Click},
      {ui.SpObj6, &TWdMain::SpObj6Click},     {ui.SpObjet10, &TWdMain::SpObjet10Click},
      {ui.SpObj11, &TWdMain::SpObj11Click}};
  int digit = Qt::Key_1;
  for (const auto& [button, handler] : shapes)
    AddButtonKeys(button, picture, {K(static_cast<Qt::Key>(digit++))}, handler);

  AddCommand(picture, QStringLiteral("Arrêter la rotation automatique"), {K(Qt::Key_Escape)},
             [this] { StopRunningRotation(); });

  AddButtonKeys(ui.SpSauve, TKeyScope::Window, {K(Qt::CTRL | Qt::Key_S)}, &TWdMain::SpSauveClick);
  AddButtonKeys(ui.SpQuitter, TKeyScope::Window, {K(Qt::CTRL | Qt::Key_Q)},
                &TWdMain::SpQuitterClick);
}

// ---- Focus ------------------------------------------------------------------------------------

void TWdMain::SetUpFocus() {
  auto* pressOnReturn = new TPressOnReturn(this);
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    button->installEventFilter(pressOnReturn);
  ui.Pa1->installEventFilter(new TPictureFocusMark(ui.Img, this));
  auto* focusMark = new TFocusMark(this);
  for (QToolButton* button : findChildren<QToolButton*>()) button->installEventFilter(focusMark);
  // The typed text is what the list reads: no completion may add to it.
  ui.CbAngle->setCompleter(nullptr);
}

// ---- Assistive tools --------------------------------------------------------------------------

void TWdMain::SetShapeName(const QString& name) { shapeName_ = name; }

QString TWdMain::CurveCaption(lumivex::TCurve curve) const {
  switch (curve) {
    case lumivex::TCurve::Hypotrochoid: return ui.SpObj1->text();
    case lumivex::TCurve::Knot: return ui.SpObj2->text();
    case lumivex::TCurve::Solenoid: return ui.SpObj3->text();
    case lumivex::TCurve::Sinusoids: return ui.SpObj4->text();
    case lumivex::TCurve::Astroid: return ui.SpObjet5->text();
    case lumivex::TCurve::ConicalSpiral: return ui.SpObj6->text();
  }
  return QString();
}

QString TWdMain::PictureDescription() const {
  const QString shown =
      QStringLiteral("%1, %2 points, zoom %3")
          .arg(shapeName_.isEmpty() ? QStringLiteral("Aucune forme") : shapeName_,
               ui.EdPts->text().isEmpty() ? QStringLiteral("0") : ui.EdPts->text(),
               ui.EdZoom->text());
  // The picked points' label, which the eye reads beside them, on the lines after.
  return pickText_.isEmpty() ? shown : shown + QLatin1Char('\n') + pickText_;
}

void TWdMain::SetUpAccessibility() {
  struct TEntry {
    QWidget* Control;
    const char* Name;  // nullptr: the caption alone names the control
    const char* Description;
  };
  const TEntry entries[] = {
      {ui.CbAngle, "Angle de scène", "Angle, en degrés, sous lequel l'axe Z fuit sur l'image"},
      {ui.EdPts, nullptr, "Nombre de points de la forme"},
      {ui.EdZoom, nullptr, "Zoom, en pixels par unité du modèle"},
      {ui.EdSat, nullptr, "Saturation des couleurs, en pour cent"},
      {ui.EdLum, nullptr, "Lumière des couleurs, en pour cent"},
      {ui.SpSatMoins, "Saturation −", "Diminue la saturation de 5"},
      {ui.SpSatPlus, "Saturation +", "Augmente la saturation de 5"},
      {ui.SpLumMoins, "Lumière −", "Diminue la lumière de 5"},
      {ui.SpLumPlus, "Lumière +", "Augmente la lumière de 5"},
      {ui.SpMoins, "Zoom −", "Diminue le zoom d'un cran"},
      {ui.SpPlus, "Zoom +", "Augmente le zoom d'un cran"},
      {ui.RdP, nullptr, "Dessine chaque point d'un pixel"},
      {ui.Rd4P, nullptr, "Dessine chaque point de quatre pixels"},
      {ui.RdR, nullptr, "Dessine chaque point d'un petit carré"},
      {ui.CkRGB, nullptr, "Dessine en couleurs de teinte, sinon en noir"},
      {ui.CkTrace, nullptr, "Garde les images précédentes : la forme laisse sa trace"},
      {ui.SpRotXMoins, nullptr, "Tourne d'un degré autour de X, sens négatif"},
      {ui.SpRotXPlus, nullptr, "Tourne d'un degré autour de X, sens positif"},
      {ui.SpX90, "90° X", "Tourne d'un quart de tour autour de X"},
      {ui.PaAutoXMoins, "Auto - X", "Rotation automatique autour de X, sens négatif"},
      {ui.PaAutoXPlus, "Auto+ X", "Rotation automatique autour de X, sens positif"},
      {ui.SpRotYMoins, nullptr, "Tourne d'un degré autour de Y, sens négatif"},
      {ui.SpRotYPlus, nullptr, "Tourne d'un degré autour de Y, sens positif"},
      {ui.SpY90, "90° Y", "Tourne d'un quart de tour autour de Y"},
      {ui.PaAutoYMoins, "Auto - Y", "Rotation automatique autour de Y, sens négatif"},
      {ui.PaAutoYPlus, "Auto+ Y", "Rotation automatique autour de Y, sens positif"},
      {ui.SpRotZMoins, nullptr, "Tourne d'un degré autour de Z, sens négatif"},
      {ui.SpRotZplus, nullptr, "Tourne d'un degré autour de Z, sens positif"},
      {ui.SpZ90, "90° Z", "Tourne d'un quart de tour autour de Z"},
      {ui.PaAutoZMoins, "Auto - Z", "Rotation automatique autour de Z, sens négatif"},
      {ui.PaAutoZPlus, "Auto+ Z", "Rotation automatique autour de Z, sens positif"},
      {ui.PaAutoXYZ, nullptr, "Rotation automatique autour de X, Y et Z à la fois"},
      {ui.SpObj1, nullptr, "Dessine l'hypotrochoïde"},
      {ui.SpObj2, nullptr, "Dessine le noeud"},
      {ui.SpObj3, nullptr, "Dessine le solénoïde"},
      {ui.SpObj4, nullptr, "Dessine les sinusoïdes"},
      {ui.SpObjet5, nullptr, "Dessine l'astroïde"},
      {ui.SpObjet7, nullptr, "Disperse cent petits cubes au hasard"},
      {ui.SpObj6, nullptr, "Dessine la spirale conique"},
      {ui.SpObjet10, nullptr, "Charge le modèle Maya.O3D du dossier du programme"},
      {ui.SpObj11, nullptr, "Charge le modèle C3PO.O3D du dossier du programme"},
      {ui.SpSauve, nullptr, "Enregistre les points, tels que tournés, dans Objet.O3D"},
      {ui.SpQuitter, nullptr, "Ferme la fenêtre et quitte le programme"},
  };
  for (const TEntry& e : entries) {
    if (e.Name != nullptr) e.Control->setAccessibleName(QString::fromUtf8(e.Name));
    e.Control->setAccessibleDescription(QString::fromUtf8(e.Description));
    e.Control->setToolTip(e.Control->accessibleDescription());
  }
  // A panel starts or stops its rotation by a click, Space or Return; Escape at the picture stops
  // the one that runs.
  for (TClickPanel* panel : AutoPanels())
    panel->setToolTip(panel->accessibleDescription() +
                      QStringLiteral(" ; un second clic l'arrête (touche Échap, image active)"));

  ui.Img->setAccessibleName(QStringLiteral("Image de la scène"));
  ui.Img->Describe = [this] { return PictureDescription(); };
}
