// The « Informations » dialog: the facts of the set shown, as the core writes them, in a text
// that can be read, selected and scrolled but not changed, and a « Copier » button that puts the
// whole text on the clipboard. « Fermer » and Escape close it.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

class TFactsDialog : public QDialog {
  Q_OBJECT

 public:
  // `facts` one fact a line (pointfiles/point_facts.h, turned into a QString from UTF-8).
  explicit TFactsDialog(const QString& facts, QWidget* parent = nullptr);

  QString Facts() const { return facts_; }

 private:
  void CopyFacts();
  // Wide and tall enough for the longest line and every line, within reason.
  void FitToFacts();

  QString facts_;
  QPlainTextEdit* text_;
};
