// Picking and the facts of TWdMain: a click on the picture picks a point and Shift+click a
// second, their label and marks painted over the picture; Ctrl+Shift+C copies the label; and
// « Informations… » (Ctrl+I) shows the facts of the set. The rules are the core's (pick.h,
// pick_label.h, point_facts.h); these handlers keep what was picked and show it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>

#include "facts_dialog.h"
#include "lumivex3d_main.h"
#include "render/pick.h"
#include "scene/pick_label.h"

// ---- Construction -----------------------------------------------------------------------------

void TWdMain::SetUpPick() {
  AddPictureAction(TMenuGroup::Files, QStringLiteral("AcInformations"), TKeyScope::Window,
                   QStringLiteral("Informations…"), {QKeySequence(Qt::CTRL | Qt::Key_I)},
                   &TWdMain::ShowFacts);
  QAction* copy =
      AddCommand(TKeyScope::Window, QStringLiteral("Copier les coordonnées"),
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { CopyPickText(); });
  copy->setObjectName(QStringLiteral("AcCopierCoordonnees"));
  ui.Img->Marks = [this] { return PickMarks(); };
}

// ---- A pick -----------------------------------------------------------------------------------

void TWdMain::PickAt(QPoint position, bool second) {
  // Before the first drawing there is no picture to pick from.
  if (!lastDrawOptions_) return;
  // The coordinates are read as the set is shown, and the pick reads the screen entries of a
  // whole drawing: a picture drawn in part while the set moved is drawn whole first.
  SettleAfterMotion();
  const std::optional<std::uint32_t> picked =
      lumivex::PickPoint(scene_, *lastDrawOptions_, {position.x(), position.y()});
  if (!picked) {
    ForgetPick();
    return;
  }
  if (second && firstPick_) {
    secondPick_ = picked;
  } else {
    firstPick_ = picked;
    secondPick_.reset();
  }
  // Computed once: the point's own coordinates do not change as it turns, and a label that
  // followed the rounding of each turn would flicker in its last digits.
  pickText_ = QString::fromStdString(lumivex::PickLabel(scene_, *firstPick_, secondPick_));
  ShowPick();
}

void TWdMain::ForgetPick() {
  if (!firstPick_) return;
  firstPick_.reset();
  secondPick_.reset();
  pickText_.clear();
  ShowPick();
}

void TWdMain::ShowPick() {
  ui.Img->update();
  QAccessibleEvent changed(ui.Img, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

TPictureMarks TWdMain::PickMarks() {
  TPictureMarks marks;
  if (!firstPick_) return marks;
  for (const std::optional<std::uint32_t>& pick : {firstPick_, secondPick_}) {
    if (!pick) continue;
    if (const std::optional<lumivex::TPixel> pixel = lumivex::PickMarkPixel(scene_, *pick))
      marks.Points << QPoint(static_cast<int>(pixel->Column), static_cast<int>(pixel->Row));
  }
  // Where no point shows, nothing says which one the label is of.
  if (!marks.Points.isEmpty()) marks.Label = pickText_;
  return marks;
}

void TWdMain::CopyPickText() {
  if (pickText_.isEmpty()) return;
  QApplication::clipboard()->setText(pickText_);
}

// ---- The facts --------------------------------------------------------------------------------

void TWdMain::KeepFileFacts(const std::string& path, const lumivex::TOpenResult& result) {
  fileFacts_ = lumivex::FileFactsOf(path, result);
}

QString TWdMain::FactsText() {
  // The box is read from the table as it stands.
  SettleTurns();
  if (fileFacts_) return QString::fromStdString(lumivex::FileFactsText(scene_, *fileFacts_));
  return QString::fromStdString(lumivex::ShapeFactsText(scene_, shapeName_.toStdString()));
}

void TWdMain::ShowFacts() {
  auto* dialog = new TFactsDialog(FactsText(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}
