// « Courbe paramétrique… »: the dialog where the user types the three formulas x(t), y(t), z(t)
// and the range of t (« de », « à », « pas »), sees at once how many samples that makes or the
// first error, and has the curve drawn with « Tracer », after which it says how many samples were
// skipped. It offers the six built-in curves as examples and keeps the last formulas drawn in the
// settings (Curve/X, Curve/Y, Curve/Z, Curve/From, Curve/To, Curve/Step).
//
// The dialog draws nothing itself: « Tracer » hands the curve to Draw, which the window gives.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "formula/formula_curve.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCurveDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts with the formulas kept in the settings, or the first example where none are kept.
  explicit TCurveDialog(QWidget* parent = nullptr);

  // The most points a curve may have now (the table's limit of an opened file); without it
  // every count is refused as beyond the table.
  std::function<std::uint32_t()> PointLimit;
  // What « Tracer » does with a curve that checked out: fill the window's table with it. Without
  // it « Tracer » does nothing.
  std::function<lumivex::TCurveLoad(const lumivex::TFormulaCurve&)> Draw;

  // The fields as they stand. A range field that is no number reads as NaN, which the check
  // refuses as not finite; "," stands for "." as a French hand types it.
  lumivex::TFormulaCurve Curve() const;
  // Fills the fields with `curve`, its numbers as their shortest text.
  void SetCurve(const lumivex::TFormulaCurve& curve);
  // Fills the fields with example `index` of lumivex::CurveExamples(); another index does nothing.
  void ShowExample(int index);
  // The line under the fields: the count of samples, or the first problem of the curve.
  QString StatusText() const;
  // The line after « Tracer »: how many samples were skipped; empty until then, and again once a
  // field changes.
  QString DrawnText() const;
  // « Tracer » itself: the settings take the fields, then Draw runs.
  void DrawCurve();
  // The check of the fields again, as after every change of one: its line, and « Tracer »
  // enabled only for a curve that checks out. For a limit that has changed.
  void CheckFields();

 private:
  void MakeFields();
  void Lay();
  void ReadSettings();
  void WriteSettings() const;
  QLineEdit* Field(lumivex::TCurveField field) const;

  QLineEdit* edX_ = nullptr;
  QLineEdit* edY_ = nullptr;
  QLineEdit* edZ_ = nullptr;
  QLineEdit* edFrom_ = nullptr;
  QLineEdit* edTo_ = nullptr;
  QLineEdit* edStep_ = nullptr;
  QComboBox* examples_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* drawn_ = nullptr;
  QPushButton* draw_ = nullptr;
  QPushButton* close_ = nullptr;
};

// « N échantillons », the count of a curve that checks out, in French ("1 échantillon").
QString SampleCountText(std::uint64_t samples);
// What the dialog says after « Tracer »: no sample skipped, or how many, and why.
QString SkippedSamplesText(std::uint64_t skipped);
