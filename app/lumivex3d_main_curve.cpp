// The formula curve of TWdMain: « Courbe paramétrique… » (Ctrl+K) opens its dialog, whose
// « Tracer » fills the table as an opened file fills it.

#include <QAction>

#include "curve_dialog.h"
#include "formula/curve_title.h"
#include "lumivex3d_main.h"

void TWdMain::SetUpCurve() {
  AcCourbe = new QAction(QStringLiteral("Courbe paramétrique…"), this);
  AcCourbe->setObjectName(QStringLiteral("AcCourbe"));
  AcCourbe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  AcCourbe->setToolTip(
      QStringLiteral("Trace une courbe x(t), y(t), z(t) donnée par ses formules (Ctrl+K)"));
  connect(AcCourbe, &QAction::triggered, this, &TWdMain::ShowCurveDialog);
  addAction(AcCourbe);
}

void TWdMain::ShowCurveDialog() {
  if (curveDialog_ == nullptr) {
    curveDialog_ = new TCurveDialog(this);
    curveDialog_->PointLimit = [this] { return OpeningPointLimit(); };
    curveDialog_->Draw = [this](const lumivex::TFormulaCurve& curve) {
      return DrawFormulaCurve(curve);
    };
  }
  // The memory available may have changed since the last showing.
  curveDialog_->CheckFields();
  curveDialog_->show();
  curveDialog_->raise();
  curveDialog_->activateWindow();
}

lumivex::TCurveLoad TWdMain::DrawFormulaCurve(const lumivex::TFormulaCurve& curve) {
  // The table is the worker's until the opening or the save ends.
  if (IsOpening() || IsSaving())
    return {{"Une ouverture ou un enregistrement est en cours.", lumivex::TCurveField::X}, {}};
  lumivex::TCurveLoad load;
  ReplaceShape([&] {
    load = lumivex::LoadFormulaCurve(scene_, curve, OpeningPointLimit(), AngleIndex());
    if (!load.Loaded()) return;
    SetShapeName(QStringLiteral("Courbe paramétrique"));
    ShowZoom();
    ShowPointCount();
    setWindowTitle(startCaption_ + QStringLiteral(" - ") +
                   QString::fromStdString(lumivex::CurveTitle(curve)));
    SetColourMode(lumivex::TColourMode::Hues);
    ui.CkRGB->setChecked(true);
    ui.RdR->setChecked(true);
  });
  if (load.Loaded()) {
    RecordReload([this, curve] {
      const lumivex::TCurveLoad again = DrawFormulaCurve(curve);
      if (!again.Loaded()) ShowMessage({QString::fromStdString(again.Problem.Text)});
    });
  }
  return load;
}

void TWdMain::DrawCommandLineCurve(const lumivex::TFormulaCurve& curve) {
  const lumivex::TCurveLoad load = DrawFormulaCurve(curve);
  if (!load.Loaded()) ShowMessage({QString::fromStdString(load.Problem.Text)});
}
