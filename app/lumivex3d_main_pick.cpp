// Picking and the facts of TWdMain: a click on the picture picks a point and Shift+click a
// second, their label and marks painted over the picture; Ctrl+Shift+C copies the label; and
// « Informations… » (Ctrl+I) shows the facts of the set. The rules are the core's (pick.h,
// pick_label.h, point_facts.h); these handlers keep what was picked and show it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <cstdint>
#include <limits>

#include "facts_dialog.h"
#include "lumivex3d_main.h"
#include "render/pick.h"
#include "render/point_projection.h"
#include "scene/pan.h"
#include "scene/pick_label.h"

namespace {

// Farther off the picture than this a mark would only be clipped away, and its pixel might not
// fit a QPoint.
constexpr std::int64_t FarthestMark = std::int64_t{1} << 20;

bool NearEnoughToMark(lumivex::TPixel pixel) {
  return pixel.Column >= -FarthestMark && pixel.Column <= FarthestMark &&
         pixel.Row >= -FarthestMark && pixel.Row <= FarthestMark;
}

}  // namespace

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
  const lumivex::TPixel centre = lumivex::PictureCentre(scene_);
  lumivex::WithProjection(scene_, false, [&](const auto& projection) {
    for (const std::optional<std::uint32_t>& pick : {firstPick_, secondPick_}) {
      if (!pick || *pick >= scene_.PointCount || *pick >= scene_.Points.size()) continue;
      const lumivex::TScreenPoint screen = projection(scene_.Points[*pick]).Screen;
      // A point the perspective does not draw has no place to be marked.
      if (!lumivex::IsDrawn(screen)) continue;
      const lumivex::TPixel pixel = lumivex::PannedPixel(screen, centre, scene_.Pan);
      if (!NearEnoughToMark(pixel)) continue;
      marks.Points << QPoint(static_cast<int>(pixel.Column), static_cast<int>(pixel.Row));
    }
  });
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
