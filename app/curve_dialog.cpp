/*
 * Runs the curve dialog on the text of its six fields, which is the one place the curve is held:
 * Curve() reads it, SetCurve() writes it, and the check, the drawing and the settings start from
 * it. A change of a field leads to CheckFields, which shows a sample count or a problem and
 * enables or disables the draw button. DrawCurve checks again, stores the texts, then passes the
 * curve to the Draw callback and reports on the result. Within the constructor the widgets must
 * exist before they are laid out, and be filled before their signals are connected.
 */
#include "curve_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "formula/curve_examples.h"
#include "scene/count_text.h"
#include "settings.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A text the parser refuses becomes NaN instead of stopping here, so Curve() can always build a
// whole curve and the check alone decides what to report.
double RangeNumber(const QLineEdit* field) {
  // The fields take a French decimal comma; the core reads points only.
  QString text = field->text();
  // Every comma is replaced, with no notion of thousands: "0,5" is parsed as "0.5" and "1,000" as
  // "1.000".
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<double> value = lumivex::ParseRangeNumber(text.toStdString());
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

QString NumberText(double value) { return FromUtf8(lumivex::RangeNumberText(value)); }

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setAccessibleName(accessibleName);
  return field;
}

}  // namespace

QString SampleCountText(std::uint64_t samples) {
  return FromUtf8(lumivex::CountText(samples)) +
         (samples == 1 ? QStringLiteral(" échantillon") : QStringLiteral(" échantillons"));
}

QString SkippedSamplesText(std::uint64_t skipped) {
  if (skipped == 0) return QStringLiteral("Courbe tracée, aucun échantillon ignoré.");
  const QString count = FromUtf8(lumivex::CountText(skipped));
  if (skipped == 1)
    return QStringLiteral(
        "Courbe tracée, 1 échantillon ignoré : une coordonnée n'y est pas un "
        "nombre fini.");
  return QStringLiteral(
             "Courbe tracée, %1 échantillons ignorés : une coordonnée n'y est pas un "
             "nombre fini.")
      .arg(count);
}

// The settings are read before textChanged is connected, so filling the fields does not set off a
// check for each one; the call at the end checks them once, together.
TCurveDialog::TCurveDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgCourbe"));
  setWindowTitle(QStringLiteral("Courbe paramétrique"));
  MakeFields();
  Lay();
  ReadSettings();
  for (QLineEdit* field : {edX_, edY_, edZ_, edFrom_, edTo_, edStep_})
    connect(field, &QLineEdit::textChanged, this, &TCurveDialog::CheckFields);
  // activated comes from the user's choice alone, and also when the same item is chosen again,
  // which puts an edited example back. The prompt, item 0, arrives in ShowExample as -1 and is
  // ignored there.
  connect(examples_, &QComboBox::activated, this, [this](int item) { ShowExample(item - 1); });
  connect(draw_, &QPushButton::clicked, this, &TCurveDialog::DrawCurve);
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  // PointLimit is still empty during construction, so this check runs with a limit of 0. The owner
  // has to call CheckFields after setting it, or the status line and the button keep this result
  // until a field changes.
  CheckFields();
}

void TCurveDialog::MakeFields() {
  edX_ = MakeField(this, "EdCourbeX", QStringLiteral("x(t)"));
  edY_ = MakeField(this, "EdCourbeY", QStringLiteral("y(t)"));
  edZ_ = MakeField(this, "EdCourbeZ", QStringLiteral("z(t)"));
  edFrom_ = MakeField(this, "EdCourbeDe", QStringLiteral("de"));
  edTo_ = MakeField(this, "EdCourbeA", QStringLiteral("à"));
  edStep_ = MakeField(this, "EdCourbePas", QStringLiteral("pas"));
  examples_ = new QComboBox(this);
  examples_->setObjectName(QStringLiteral("CbExemples"));
  examples_->setAccessibleName(QStringLiteral("Exemples"));
  // The prompt takes item 0, so example k stands at item k + 1; the connection in the constructor
  // takes that 1 off again.
  examples_->addItem(QStringLiteral("Choisir un exemple…"));
  for (const lumivex::TCurveExample& example : lumivex::CurveExamples())
    examples_->addItem(QString::fromUtf8(example.Name));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("LbEtatCourbe"));
  status_->setWordWrap(true);
  drawn_ = new QLabel(this);
  drawn_->setObjectName(QStringLiteral("LbCourbeTracee"));
  drawn_->setWordWrap(true);
  draw_ = new QPushButton(QStringLiteral("Tracer"), this);
  draw_->setObjectName(QStringLiteral("SpTracer"));
  // Makes Enter in a text field press this button, as long as it is enabled.
  draw_->setDefault(true);
  close_ = new QPushButton(QStringLiteral("Fermer"), this);
  close_->setObjectName(QStringLiteral("SpFermerCourbe"));
}

void TCurveDialog::Lay() {
  auto* formulas = new QFormLayout;
  formulas->addRow(QStringLiteral("x(t) ="), edX_);
  formulas->addRow(QStringLiteral("y(t) ="), edY_);
  formulas->addRow(QStringLiteral("z(t) ="), edZ_);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("de"), this));
  range->addWidget(edFrom_);
  range->addWidget(new QLabel(QStringLiteral("à"), this));
  range->addWidget(edTo_);
  range->addWidget(new QLabel(QStringLiteral("pas"), this));
  range->addWidget(edStep_);
  formulas->addRow(QStringLiteral("t :"), range);
  formulas->addRow(QStringLiteral("Exemples :"), examples_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(draw_);
  buttons->addWidget(close_);
  auto* all = new QVBoxLayout(this);
  all->addLayout(formulas);
  all->addWidget(status_);
  all->addWidget(drawn_);
  all->addLayout(buttons);
  // Comes last because the height is asked of the layout, which must already hold its rows.
  resize(560, sizeHint().height());
}

// The braces fill the structure by position: three formulas, then first value, last value and
// step. Two of the same type swapped would still compile.
lumivex::TFormulaCurve TCurveDialog::Curve() const {
  return {edX_->text().toStdString(),
          edY_->text().toStdString(),
          edZ_->text().toStdString(),
          {RangeNumber(edFrom_), RangeNumber(edTo_), RangeNumber(edStep_)}};
}

// Once the signals are connected, each text that really changes runs CheckFields, so the checks in
// between see a mix of the old and new curves. The last change sees the whole new one, and its
// result stays.
void TCurveDialog::SetCurve(const lumivex::TFormulaCurve& curve) {
  edX_->setText(FromUtf8(curve.X));
  edY_->setText(FromUtf8(curve.Y));
  edZ_->setText(FromUtf8(curve.Z));
  edFrom_->setText(NumberText(curve.Range.From));
  edTo_->setText(NumberText(curve.Range.To));
  edStep_->setText(NumberText(curve.Range.Step));
}

void TCurveDialog::ShowExample(int index) {
  const auto& examples = lumivex::CurveExamples();
  if (index < 0 || static_cast<std::size_t>(index) >= examples.size()) return;
  SetCurve(examples[static_cast<std::size_t>(index)].Formulas);
}

QString TCurveDialog::StatusText() const { return status_->text(); }
QString TCurveDialog::DrawnText() const { return drawn_->text(); }

QLineEdit* TCurveDialog::Field(lumivex::TCurveField field) const {
  switch (field) {
    case lumivex::TCurveField::X: return edX_;
    case lumivex::TCurveField::Y: return edY_;
    case lumivex::TCurveField::Z: return edZ_;
    case lumivex::TCurveField::From: return edFrom_;
    case lumivex::TCurveField::To: return edTo_;
    case lumivex::TCurveField::Step: return edStep_;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new one is not handled.
  return edX_;
}

void TCurveDialog::CheckFields() {
  drawn_->clear();
  // With no callback the limit is 0, not "no limit".
  const std::uint32_t limit = PointLimit ? PointLimit() : 0;
  const lumivex::TCheckedCurve checked = lumivex::CheckCurve(Curve(), limit);
  // All six are cleared first, because the problem may have moved to another field since the last
  // check and the old one would keep its description.
  for (QLineEdit* field : {edX_, edY_, edZ_, edFrom_, edTo_, edStep_})
    field->setAccessibleDescription(QString());
  if (checked.Problem.None()) {
    status_->setText(SampleCountText(checked.Samples));
  } else {
    status_->setText(FromUtf8(checked.Problem.Text));
    // A screen reader names the field the error is about.
    Field(checked.Problem.Field)->setAccessibleDescription(status_->text());
  }
  // The enabled state doubles as the verdict that DrawCurve reads back.
  draw_->setEnabled(checked.Problem.None());
}

// Checks anew instead of relying on the button, since the method is public and the limit may have
// changed since the last edit. The settings are written before Draw runs, so the formulas are kept
// even when the drawing reports a problem.
void TCurveDialog::DrawCurve() {
  CheckFields();
  if (!draw_->isEnabled() || !Draw) return;
  WriteSettings();
  const lumivex::TCurveLoad load = Draw(Curve());
  drawn_->setText(load.Loaded() ? SkippedSamplesText(load.Sampled.Skipped)
                                : FromUtf8(load.Problem.Text));
}

// The first example goes in beforehand so that each field's text can serve as the fallback for its
// own key: with only the x formula stored, the other five fields show the example. There must be
// at least one example.
void TCurveDialog::ReadSettings() {
  const lumivex::TFormulaCurve& first = lumivex::CurveExamples().front().Formulas;
  SetCurve(first);
  edX_->setText(ReadString(SettingKey::CurveX, edX_->text()));
  edY_->setText(ReadString(SettingKey::CurveY, edY_->text()));
  edZ_->setText(ReadString(SettingKey::CurveZ, edZ_->text()));
  edFrom_->setText(ReadString(SettingKey::CurveFrom, edFrom_->text()));
  edTo_->setText(ReadString(SettingKey::CurveTo, edTo_->text()));
  edStep_->setText(ReadString(SettingKey::CurveStep, edStep_->text()));
}

// Stores the texts and not the parsed numbers, so a range typed as "0,5" is kept with its comma
// and goes through RangeNumber again when read back.
void TCurveDialog::WriteSettings() const {
  WriteSetting(SettingKey::CurveX, edX_->text());
  WriteSetting(SettingKey::CurveY, edY_->text());
  WriteSetting(SettingKey::CurveZ, edZ_->text());
  WriteSetting(SettingKey::CurveFrom, edFrom_->text());
  WriteSetting(SettingKey::CurveTo, edTo_->text());
  WriteSetting(SettingKey::CurveStep, edStep_->text());
}
